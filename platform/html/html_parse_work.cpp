#include "platform/html/html_parse_work.h"

#include <libxml/globals.h>

namespace platform {

namespace {

// The bound of the parse that runs on this thread; a bound restores the one it replaced.
thread_local HtmlParseWorkBoundC* currentBound = nullptr;

}  // namespace

HtmlParseWorkBoundC::HtmlParseWorkBoundC(xmlParserCtxt& context, uint64_t maxWork)
    : context_(context),
      startElement_(context.sax->startElement),
      endElement_(context.sax->endElement),
      outerErrorFunction_(*__xmlStructuredError()),
      outerErrorContext_(*__xmlStructuredErrorContext()),
      outer_(currentBound),
      maxWork_(maxWork) {
    context_.sax->startElement = &StartElement;
    context_.sax->endElement = &EndElement;
    // The structured error function of the thread comes before the parser's own error callback:
    // it is the one that libxml2 calls whenever it is set.
    xmlSetStructuredErrorFunc(nullptr, &OnError);
    currentBound = this;
}

HtmlParseWorkBoundC::~HtmlParseWorkBoundC() {
    context_.sax->startElement = startElement_;
    context_.sax->endElement = endElement_;
    *__xmlStructuredError() = outerErrorFunction_;
    *__xmlStructuredErrorContext() = outerErrorContext_;
    currentBound = outer_;
}

HtmlParseWorkBoundC* HtmlParseWorkBoundC::Current(void* context) {
    return currentBound != nullptr && context == &currentBound->context_ ? currentBound : nullptr;
}

void HtmlParseWorkBoundC::StartElement(void* context, const xmlChar* name,
                                       const xmlChar** attributes) {
    HtmlParseWorkBoundC* bound = Current(context);
    if (bound == nullptr) {
        return;
    }
    ++bound->depth_;
    if (bound->startElement_) {
        bound->startElement_(context, name, attributes);
    }
}

void HtmlParseWorkBoundC::EndElement(void* context, const xmlChar* name) {
    HtmlParseWorkBoundC* bound = Current(context);
    if (bound == nullptr) {
        return;
    }
    if (bound->depth_ > 0) {
        --bound->depth_;
    }
    if (bound->endElement_) {
        bound->endElement_(context, name);
    }
}

void HtmlParseWorkBoundC::OnError(void*, xmlErrorPtr error) {
    HtmlParseWorkBoundC* bound = currentBound;
    if (bound == nullptr || error == nullptr || error->ctxt != &bound->context_) {
        if (bound != nullptr && bound->outerErrorFunction_ != nullptr) {
            bound->outerErrorFunction_(bound->outerErrorContext_, error);
        }
        return;
    }
    // The errors of the tags that made the parser look through its open elements: an end tag
    // that closes none of them at once, a body (or html, head) tag out of place.
    if (bound->cut_ ||
        (error->code != XML_ERR_TAG_NAME_MISMATCH && error->code != XML_HTML_STRUCURE_ERROR)) {
        return;
    }
    bound->work_ += bound->depth_ + 1;
    if (bound->work_ > bound->maxWork_) {
        bound->cut_ = true;
        bound->depthAtCut_ = bound->depth_;
        xmlStopParser(&bound->context_);
    }
}

}  // namespace platform
