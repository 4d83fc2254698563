// A bound on the nodes that libxml2's HTML parser makes for one parse, so that a page of
// millions of elements cannot take the memory of the process: every element and attribute,
// comment, processing instruction and run of text counts one; the parser is stopped before the
// node that passes the bound, and the tree ends there.
#pragma once

#include <libxml/HTMLparser.h>

#include <cstddef>

namespace platform {

class HtmlNodeCountC {
public:
    // Counts the nodes of the parses that `context` runs on this thread while the count lives.
    HtmlNodeCountC(htmlParserCtxt& context, size_t maxNodes);
    ~HtmlNodeCountC();
    HtmlNodeCountC(const HtmlNodeCountC&) = delete;
    HtmlNodeCountC& operator=(const HtmlNodeCountC&) = delete;

    // Whether the parser was stopped at the bound.
    bool IsCut() const { return cut_; }

private:
    static HtmlNodeCountC* Current(void* context);
    // Counts `nodes` more; false, stopping the parser, when that passes the bound.
    bool Take(void* context, size_t nodes);
    // Counts a run of text when the parser starts one.
    bool TakeText(void* context);

    static void StartElement(void* context, const xmlChar* name, const xmlChar** attributes);
    static void EndElement(void* context, const xmlChar* name);
    static void Characters(void* context, const xmlChar* text, int length);
    static void CdataBlock(void* context, const xmlChar* text, int length);
    static void IgnorableWhitespace(void* context, const xmlChar* text, int length);
    static void Comment(void* context, const xmlChar* text);
    static void ProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data);

    htmlParserCtxt& context_;
    const xmlSAXHandler original_;
    HtmlNodeCountC* const outer_;
    const size_t maxNodes_;
    size_t nodes_ = 0;
    bool inText_ = false;
    bool cut_ = false;
};

}  // namespace platform
