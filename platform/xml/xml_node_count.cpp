/*
 * Bounds how many nodes libxml2 builds, in two ways. ParseNodeCountC puts its own callbacks in a
 * parser context's SAX handler, counts the nodes each event would make, and passes each event on
 * to the saved callback while the count stays within its bound; once an event would pass the bound
 * it stops the parser. XmlMadeNodeCountC instead counts every node libxml2 registers on the
 * calling thread and calls its stop function once when the bound is passed. Each kind keeps a
 * thread-local current instance and restores the one it replaced on destruction, so instances must
 * end in reverse order on the thread that made them.
 */
#include "platform/xml/xml_node_count.h"

#include <libxml/globals.h>

#include <mutex>
#include <utility>

namespace platform {

namespace {

// The counts that run on this thread. Neither parses nor transformations nest here, but a count
// restores the one it replaced all the same.
thread_local ParseNodeCountC* currentParse = nullptr;
thread_local XmlMadeNodeCountC* currentMade = nullptr;

}  // namespace

// The whole SAX handler is copied so the destructor can put it back. Only the callbacks set below
// are wrapped; all others still go straight to the original ones. The context must outlive the
// count.
ParseNodeCountC::ParseNodeCountC(xmlParserCtxt& context, size_t maxNodes)
    : context_(context), original_(*context.sax), outer_(currentParse), maxNodes_(maxNodes) {
    xmlSAXHandler& sax = *context_.sax;
    sax.startElement = &StartElement;
    sax.endElement = &EndElement;
    sax.startElementNs = &StartElementNs;
    sax.endElementNs = &EndElementNs;
    sax.characters = &Characters;
    sax.cdataBlock = &CdataBlock;
    sax.ignorableWhitespace = &IgnorableWhitespace;
    sax.comment = &Comment;
    sax.processingInstruction = &ProcessingInstruction;
    sax.reference = &Reference;
    currentParse = this;
}

ParseNodeCountC::~ParseNodeCountC() {
    *context_.sax = original_;
    currentParse = outer_;
}

// Gives null when the callback comes from a context other than the wrapped one; the callbacks then
// pass nothing on.
ParseNodeCountC* ParseNodeCountC::Current(void* context) {
    return currentParse != nullptr && context == &currentParse->context_ ? currentParse : nullptr;
}

// Any node other than text ends a run of text. The test is written as a subtraction so it cannot
// overflow: with a limit of 10, 8 nodes taken and an element with 2 attributes (3 nodes), 3 > 2
// cuts the parse. Once cut, every later event fails.
bool ParseNodeCountC::Take(void* context, size_t nodes) {
    inText_ = false;
    if (cut_ || nodes > maxNodes_ - nodes_) {
        cut_ = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        return false;
    }
    nodes_ += nodes;
    return true;
}

// libxml2 merges adjacent character events into one text node, so a run of text is counted once
// however many chunks it comes in. After a cut this keeps failing.
bool ParseNodeCountC::TakeText(void* context) {
    if (inText_) {
        return !cut_;
    }
    const bool taken = Take(context, 1);
    inText_ = taken;
    return taken;
}

void ParseNodeCountC::StartElement(void* context, const xmlChar* name, const xmlChar** attributes) {
    ParseNodeCountC* count = Current(context);
    size_t nodes = 1;
    // SAX1 attributes come as a null-ended list of name/value pairs: {"a","1","b","2",null} makes
    // 3 nodes with the element.
    for (const xmlChar** at = attributes; at != nullptr && *at != nullptr; at += 2) {
        ++nodes;
    }
    if (count != nullptr && count->Take(context, nodes) && count->original_.startElement) {
        count->original_.startElement(context, name, attributes);
    }
}

void ParseNodeCountC::EndElement(void* context, const xmlChar* name) {
    ParseNodeCountC* count = Current(context);
    // Ending an element ends the text run, so the next text counts as a new node. After a cut
    // nothing more is passed on.
    if (count != nullptr && !count->cut_) {
        count->inText_ = false;
        if (count->original_.endElement) {
            count->original_.endElement(context, name);
        }
    }
}

void ParseNodeCountC::StartElementNs(void* context, const xmlChar* name, const xmlChar* prefix,
                                     const xmlChar* uri, int namespaces,
                                     const xmlChar** declarations, int attributes, int defaulted,
                                     const xmlChar** values) {
    ParseNodeCountC* count = Current(context);
    // Namespace declarations count as nodes along with the attributes; negative counts are taken
    // as zero.
    const size_t nodes = size_t{1} + static_cast<size_t>(namespaces > 0 ? namespaces : 0) +
                         static_cast<size_t>(attributes > 0 ? attributes : 0);
    if (count != nullptr && count->Take(context, nodes) && count->original_.startElementNs) {
        count->original_.startElementNs(context, name, prefix, uri, namespaces, declarations,
                                        attributes, defaulted, values);
    }
}

void ParseNodeCountC::EndElementNs(void* context, const xmlChar* name, const xmlChar* prefix,
                                   const xmlChar* uri) {
    ParseNodeCountC* count = Current(context);
    if (count != nullptr && !count->cut_) {
        count->inText_ = false;
        if (count->original_.endElementNs) {
            count->original_.endElementNs(context, name, prefix, uri);
        }
    }
}

void ParseNodeCountC::Characters(void* context, const xmlChar* text, int length) {
    ParseNodeCountC* count = Current(context);
    if (count != nullptr && count->TakeText(context) && count->original_.characters) {
        count->original_.characters(context, text, length);
    }
}

void ParseNodeCountC::CdataBlock(void* context, const xmlChar* text, int length) {
    ParseNodeCountC* count = Current(context);
    // A CDATA section is a node of its own, never merged with the text beside it.
    if (count != nullptr && count->Take(context, 1) && count->original_.cdataBlock) {
        count->original_.cdataBlock(context, text, length);
    }
}

void ParseNodeCountC::IgnorableWhitespace(void* context, const xmlChar* text, int length) {
    ParseNodeCountC* count = Current(context);
    if (count != nullptr && count->TakeText(context) && count->original_.ignorableWhitespace) {
        count->original_.ignorableWhitespace(context, text, length);
    }
}

void ParseNodeCountC::Comment(void* context, const xmlChar* text) {
    ParseNodeCountC* count = Current(context);
    if (count != nullptr && count->Take(context, 1) && count->original_.comment) {
        count->original_.comment(context, text);
    }
}

void ParseNodeCountC::ProcessingInstruction(void* context, const xmlChar* target,
                                            const xmlChar* data) {
    ParseNodeCountC* count = Current(context);
    if (count != nullptr && count->Take(context, 1) && count->original_.processingInstruction) {
        count->original_.processingInstruction(context, target, data);
    }
}

// An entity reference is a node of its own in the tree, so it takes one count.
void ParseNodeCountC::Reference(void* context, const xmlChar* name) {
    ParseNodeCountC* count = Current(context);
    if (count != nullptr && count->Take(context, 1) && count->original_.reference) {
        count->original_.reference(context, name);
    }
}

namespace {

// Sets the node hook of the calling thread and gives the one it replaces. libxml2 calls the hook
// of the thread that makes a node, but xmlRegisterNodeDefault sets only the hook of the thread
// that set the library up; it also switches the hooks on for every thread, once.
xmlRegisterNodeFunc SetThreadNodeHook(xmlRegisterNodeFunc hook) {
    static std::once_flag switchedOn;
    // Clearing the default hook and setting the old one back leaves the setting-up thread's hook
    // as it was, and only switches node registration on for every thread.
    std::call_once(switchedOn, [] { xmlRegisterNodeDefault(xmlRegisterNodeDefault(nullptr)); });
    // Writes the calling thread's own hook slot directly.
    return std::exchange(*__xmlRegisterNodeDefaultValue(), hook);
}

}  // namespace

XmlMadeNodeCountC::XmlMadeNodeCountC(size_t maxNodes, std::function<void()> stop)
    : maxNodes_(maxNodes),
      stop_(std::move(stop)),
      outer_(currentMade),
      outerHook_(SetThreadNodeHook(&OnNodeMade)) {
    currentMade = this;
}

// Puts the thread's earlier hook back before the earlier count becomes current again.
XmlMadeNodeCountC::~XmlMadeNodeCountC() {
    SetThreadNodeHook(outerHook_);
    currentMade = outer_;
}

// Counts every node registered on this thread while this count is current. With a bound of 100,
// the 101st node calls `stop`, and after that nothing more is counted. With a bound of 0, the
// first node calls it.
void XmlMadeNodeCountC::OnNodeMade(xmlNodePtr) {
    XmlMadeNodeCountC* count = currentMade;
    if (count == nullptr || count->passed_) {
        return;
    }
    if (++count->nodes_ > count->maxNodes_) {
        count->passed_ = true;
        count->stop_();
    }
}

}  // namespace platform
