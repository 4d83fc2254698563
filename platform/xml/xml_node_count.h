// Bounds on the nodes that libxml2 makes on one thread, so that a document or a transformation
// from outside cannot take the memory of the process.
// - ParseNodeCountC bounds one parse, of XML or of HTML (libxml2's HTML parser runs the same
//   context and callbacks): every element, attribute, namespace declaration, comment, processing
//   instruction, CDATA block, entity reference and run of text counts one; the parser is stopped
//   before the node that passes the bound, and the tree ends there.
// - XmlMadeNodeCountC bounds everything made while it lives (a transformation's result and the
//   trees it builds on the way): past the bound it calls its stop function once.
#pragma once

#include <libxml/parser.h>

#include <cstddef>
#include <functional>

namespace platform {

class ParseNodeCountC {
public:
    // Counts the nodes of the parse that `context` runs on this thread while the count lives.
    ParseNodeCountC(xmlParserCtxt& context, size_t maxNodes);
    ~ParseNodeCountC();
    ParseNodeCountC(const ParseNodeCountC&) = delete;
    ParseNodeCountC& operator=(const ParseNodeCountC&) = delete;

    // Whether the parser was stopped at the bound.
    bool IsCut() const { return cut_; }

private:
    static ParseNodeCountC* Current(void* context);
    // Counts `nodes` more; false, stopping the parser, when that passes the bound.
    bool Take(void* context, size_t nodes);
    // Counts a run of text when the parser starts one.
    bool TakeText(void* context);

    // The element callbacks of both forms: the HTML parser makes elements through the first,
    // the XML parser through the second.
    static void StartElement(void* context, const xmlChar* name, const xmlChar** attributes);
    static void EndElement(void* context, const xmlChar* name);
    static void StartElementNs(void* context, const xmlChar* name, const xmlChar* prefix,
                               const xmlChar* uri, int namespaces, const xmlChar** declarations,
                               int attributes, int defaulted, const xmlChar** values);
    static void EndElementNs(void* context, const xmlChar* name, const xmlChar* prefix,
                             const xmlChar* uri);
    static void Characters(void* context, const xmlChar* text, int length);
    static void CdataBlock(void* context, const xmlChar* text, int length);
    static void IgnorableWhitespace(void* context, const xmlChar* text, int length);
    static void Comment(void* context, const xmlChar* text);
    static void ProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data);
    static void Reference(void* context, const xmlChar* name);

    xmlParserCtxt& context_;
    const xmlSAXHandler original_;
    ParseNodeCountC* const outer_;
    const size_t maxNodes_;
    size_t nodes_ = 0;
    bool inText_ = false;
    bool cut_ = false;
};

class XmlMadeNodeCountC {
public:
    // Counts the nodes and attributes that libxml2 makes on this thread while the count lives;
    // `stop` runs once, when one more than `maxNodes` has been made.
    XmlMadeNodeCountC(size_t maxNodes, std::function<void()> stop);
    ~XmlMadeNodeCountC();
    XmlMadeNodeCountC(const XmlMadeNodeCountC&) = delete;
    XmlMadeNodeCountC& operator=(const XmlMadeNodeCountC&) = delete;

private:
    static void OnNodeMade(xmlNodePtr node);

    const size_t maxNodes_;
    const std::function<void()> stop_;
    XmlMadeNodeCountC* const outer_;
    const xmlRegisterNodeFunc outerHook_;
    size_t nodes_ = 0;
    bool passed_ = false;
};

}  // namespace platform
