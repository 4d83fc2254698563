/*
 * Counts the nodes of one libxml2 HTML parse by putting its own SAX hooks in front of the
 * context's handlers. The constructor copies the original handler, installs the hooks and becomes
 * this thread's current count; the destructor restores both. Each hook finds its count with
 * Current, charges the event with Take or TakeText, and forwards to the original handler only if
 * the charge succeeds. Once the bound is passed, cut_ stays set and the parser is stopped.
 */
#include "platform/html/html_node_count.h"

namespace platform {

namespace {

// The count of the parse that runs on this thread. Parses do not nest, but a count restores
// the one it replaced all the same.
thread_local HtmlNodeCountC* current = nullptr;

}  // namespace

HtmlNodeCountC::HtmlNodeCountC(htmlParserCtxt& context, size_t maxNodes)
    : context_(context), original_(*context.sax), outer_(current), maxNodes_(maxNodes) {
    xmlSAXHandler& sax = *context_.sax;
    sax.startElement = &StartElement;
    sax.endElement = &EndElement;
    sax.characters = &Characters;
    sax.cdataBlock = &CdataBlock;
    sax.ignorableWhitespace = &IgnorableWhitespace;
    sax.comment = &Comment;
    sax.processingInstruction = &ProcessingInstruction;
    current = this;
}

HtmlNodeCountC::~HtmlNodeCountC() {
    *context_.sax = original_;
    current = outer_;
}

HtmlNodeCountC* HtmlNodeCountC::Current(void* context) {
    // A hook's count is the current one only when the pointer it got is that count's parser
    // context.
    return current != nullptr && context == &current->context_ ? current : nullptr;
}

bool HtmlNodeCountC::Take(void* context, size_t nodes) {
    // Any counted node ends a run of text, so the next text starts a new run and counts again.
    inText_ = false;
    // Comparing against maxNodes_ - nodes_ avoids overflowing the sum, as nodes_ never exceeds the
    // bound; with a bound of 10, nodes_ 9 and an element with one attribute wanting 2, 2 > 1 cuts.
    // After a cut every Take fails.
    if (cut_ || nodes > maxNodes_ - nodes_) {
        cut_ = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        return false;
    }
    nodes_ += nodes;
    return true;
}

bool HtmlNodeCountC::TakeText(void* context) {
    // Later callbacks within one run of text count nothing more.
    if (inText_) {
        return !cut_;
    }
    const bool taken = Take(context, 1);
    // Only a counted run is marked, so after a refusal each text callback tries again and fails.
    inText_ = taken;
    return taken;
}

void HtmlNodeCountC::StartElement(void* context, const xmlChar* name, const xmlChar** attributes) {
    HtmlNodeCountC* count = Current(context);
    size_t nodes = 1;
    // Attributes come as name and value pairs, hence the step of two; a null array means the
    // element alone counts.
    for (const xmlChar** at = attributes; at != nullptr && *at != nullptr; at += 2) {
        ++nodes;
    }
    if (count != nullptr && count->Take(context, nodes) && count->original_.startElement) {
        count->original_.startElement(context, name, attributes);
    }
}

void HtmlNodeCountC::EndElement(void* context, const xmlChar* name) {
    HtmlNodeCountC* count = Current(context);
    // Element ends count nothing, are dropped after the cut, and end a run of text.
    if (count != nullptr && !count->cut_) {
        count->inText_ = false;
        if (count->original_.endElement) {
            count->original_.endElement(context, name);
        }
    }
}

void HtmlNodeCountC::Characters(void* context, const xmlChar* text, int length) {
    HtmlNodeCountC* count = Current(context);
    if (count != nullptr && count->TakeText(context) && count->original_.characters) {
        count->original_.characters(context, text, length);
    }
}

void HtmlNodeCountC::CdataBlock(void* context, const xmlChar* text, int length) {
    HtmlNodeCountC* count = Current(context);
    if (count != nullptr && count->TakeText(context) && count->original_.cdataBlock) {
        count->original_.cdataBlock(context, text, length);
    }
}

void HtmlNodeCountC::IgnorableWhitespace(void* context, const xmlChar* text, int length) {
    HtmlNodeCountC* count = Current(context);
    if (count != nullptr && count->TakeText(context) && count->original_.ignorableWhitespace) {
        count->original_.ignorableWhitespace(context, text, length);
    }
}

void HtmlNodeCountC::Comment(void* context, const xmlChar* text) {
    HtmlNodeCountC* count = Current(context);
    if (count != nullptr && count->Take(context, 1) && count->original_.comment) {
        count->original_.comment(context, text);
    }
}

void HtmlNodeCountC::ProcessingInstruction(void* context, const xmlChar* target,
                                           const xmlChar* data) {
    HtmlNodeCountC* count = Current(context);
    if (count != nullptr && count->Take(context, 1) && count->original_.processingInstruction) {
        count->original_.processingInstruction(context, target, data);
    }
}

}  // namespace platform
