// A bound on the work that libxml2's HTML parser spends on how deep a page nests its elements.
//
// The parser keeps its open elements on a stack. An end tag that closes none of them at once, and
// a body tag where a body is open, make it look through that stack, which costs as many steps as
// elements are open; it reports each such tag as an error. A page that opens many elements
// without closing them and then brings many such tags would cost its depth for every tag: the
// square of its length. The bound counts, for every such error, the elements open at the time,
// and stops the parser once the count passes it; the tree ends there. Other work on the stack is
// paid for by the elements it closes.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstddef>
#include <cstdint>

namespace platform {

// The most steps that the parse of one page may spend looking through its open elements: far
// more than a page of sloppy tags nested thousands deep takes, and a fraction of a second.
inline constexpr uint64_t kMaxHtmlParseStackWork = uint64_t{1} << 26;

class HtmlParseWorkBoundC {
public:
    // Counts the work of the HTML parse that `context` runs on this thread while the bound
    // lives. The parser's errors reach the bound through the thread's structured error
    // function, which it replaces meanwhile; it hands on the errors of anything else.
    HtmlParseWorkBoundC(xmlParserCtxt& context, uint64_t maxWork);
    ~HtmlParseWorkBoundC();
    HtmlParseWorkBoundC(const HtmlParseWorkBoundC&) = delete;
    HtmlParseWorkBoundC& operator=(const HtmlParseWorkBoundC&) = delete;

    // Whether the parser was stopped at the bound, and how deep its elements were open then.
    bool IsCut() const { return cut_; }
    size_t GetDepthAtCut() const { return depthAtCut_; }

private:
    static HtmlParseWorkBoundC* Current(void* context);
    static void StartElement(void* context, const xmlChar* name, const xmlChar** attributes);
    static void EndElement(void* context, const xmlChar* name);
    static void OnError(void* context, xmlErrorPtr error);

    xmlParserCtxt& context_;
    const startElementSAXFunc startElement_;
    const endElementSAXFunc endElement_;
    const xmlStructuredErrorFunc outerErrorFunction_;
    void* const outerErrorContext_;
    HtmlParseWorkBoundC* const outer_;
    const uint64_t maxWork_;
    uint64_t work_ = 0;
    size_t depth_ = 0;
    size_t depthAtCut_ = 0;
    bool cut_ = false;
};

}  // namespace platform
