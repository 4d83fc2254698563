#include "platform/xml/xml_node_count.h"

#include <libxml/globals.h>

#include <utility>

namespace platform {

namespace {

// The counts that run on this thread. Neither parses nor transformations nest here, but a count
// restores the one it replaced all the same.
thread_local XmlParseNodeCountC* currentParse = nullptr;
thread_local XmlMadeNodeCountC* currentMade = nullptr;

}  // namespace

XmlParseNodeCountC::XmlParseNodeCountC(xmlParserCtxt& context, size_t maxNodes)
    : context_(context), original_(*context.sax), outer_(currentParse), maxNodes_(maxNodes) {
    xmlSAXHandler& sax = *context_.sax;
    sax.startElementNs = &StartElement;
    sax.endElementNs = &EndElement;
    sax.characters = &Characters;
    sax.cdataBlock = &CdataBlock;
    sax.ignorableWhitespace = &IgnorableWhitespace;
    sax.comment = &Comment;
    sax.processingInstruction = &ProcessingInstruction;
    sax.reference = &Reference;
    currentParse = this;
}

XmlParseNodeCountC::~XmlParseNodeCountC() {
    *context_.sax = original_;
    currentParse = outer_;
}

XmlParseNodeCountC* XmlParseNodeCountC::Current(void* context) {
    return currentParse != nullptr && context == &currentParse->context_ ? currentParse : nullptr;
}

bool XmlParseNodeCountC::Take(void* context, size_t nodes) {
    inText_ = false;
    if (cut_ || nodes > maxNodes_ - nodes_) {
        cut_ = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        return false;
    }
    nodes_ += nodes;
    return true;
}

bool XmlParseNodeCountC::TakeText(void* context) {
    if (inText_) {
        return !cut_;
    }
    const bool taken = Take(context, 1);
    inText_ = taken;
    return taken;
}

void XmlParseNodeCountC::StartElement(void* context, const xmlChar* name, const xmlChar* prefix,
                                      const xmlChar* uri, int namespaces,
                                      const xmlChar** declarations, int attributes, int defaulted,
                                      const xmlChar** values) {
    XmlParseNodeCountC* count = Current(context);
    const size_t nodes = size_t{1} + static_cast<size_t>(namespaces > 0 ? namespaces : 0) +
                         static_cast<size_t>(attributes > 0 ? attributes : 0);
    if (count != nullptr && count->Take(context, nodes) && count->original_.startElementNs) {
        count->original_.startElementNs(context, name, prefix, uri, namespaces, declarations,
                                        attributes, defaulted, values);
    }
}

void XmlParseNodeCountC::EndElement(void* context, const xmlChar* name, const xmlChar* prefix,
                                    const xmlChar* uri) {
    XmlParseNodeCountC* count = Current(context);
    if (count != nullptr && !count->cut_) {
        count->inText_ = false;
        if (count->original_.endElementNs) {
            count->original_.endElementNs(context, name, prefix, uri);
        }
    }
}

void XmlParseNodeCountC::Characters(void* context, const xmlChar* text, int length) {
    XmlParseNodeCountC* count = Current(context);
    if (count != nullptr && count->TakeText(context) && count->original_.characters) {
        count->original_.characters(context, text, length);
    }
}

void XmlParseNodeCountC::CdataBlock(void* context, const xmlChar* text, int length) {
    XmlParseNodeCountC* count = Current(context);
    // A CDATA section is a node of its own, never merged with the text beside it.
    if (count != nullptr && count->Take(context, 1) && count->original_.cdataBlock) {
        count->original_.cdataBlock(context, text, length);
    }
}

void XmlParseNodeCountC::IgnorableWhitespace(void* context, const xmlChar* text, int length) {
    XmlParseNodeCountC* count = Current(context);
    if (count != nullptr && count->TakeText(context) && count->original_.ignorableWhitespace) {
        count->original_.ignorableWhitespace(context, text, length);
    }
}

void XmlParseNodeCountC::Comment(void* context, const xmlChar* text) {
    XmlParseNodeCountC* count = Current(context);
    if (count != nullptr && count->Take(context, 1) && count->original_.comment) {
        count->original_.comment(context, text);
    }
}

void XmlParseNodeCountC::ProcessingInstruction(void* context, const xmlChar* target,
                                               const xmlChar* data) {
    XmlParseNodeCountC* count = Current(context);
    if (count != nullptr && count->Take(context, 1) && count->original_.processingInstruction) {
        count->original_.processingInstruction(context, target, data);
    }
}

void XmlParseNodeCountC::Reference(void* context, const xmlChar* name) {
    XmlParseNodeCountC* count = Current(context);
    if (count != nullptr && count->Take(context, 1) && count->original_.reference) {
        count->original_.reference(context, name);
    }
}

XmlMadeNodeCountC::XmlMadeNodeCountC(size_t maxNodes, std::function<void()> stop)
    : maxNodes_(maxNodes),
      stop_(std::move(stop)),
      outer_(currentMade),
      outerHook_(xmlRegisterNodeDefault(&OnNodeMade)) {
    currentMade = this;
}

XmlMadeNodeCountC::~XmlMadeNodeCountC() {
    xmlRegisterNodeDefault(outerHook_);
    currentMade = outer_;
}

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
