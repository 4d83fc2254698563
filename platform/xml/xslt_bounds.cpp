/*
 * Attaches the policy's bounds to one libxslt transform context for the object's lifetime. The
 * constructor routes the context's error callback to OnError, sets both step limits, and adds a
 * made-node counter and a memory counter as the policy asks; the memory counter also calls
 * CheckClock from time to time. Each bound that is passed goes through Stop, which keeps the first
 * reason and halts both libxslt and any running XPath expression. GetStop gives that reason, or
 * works out from the counters that the step bound was reached.
 */
#include "platform/xml/xslt_bounds.h"

#include <libxml/xpath.h>

#include <algorithm>

namespace platform {

namespace {

std::chrono::steady_clock::time_point ReadClock(const XslPolicyC& policy) {
    return policy.clock ? policy.clock() : std::chrono::steady_clock::now();
}

}  // namespace

XsltBoundsC::XsltBoundsC(const XslPolicyC& policy, xsltTransformContext& context)
    : context_(context),
      policy_(policy),
      replacedError_(context.error),
      replacedErrorContext_(context.errctx),
      start_(ReadClock(policy)) {
    context_.error = &OnError;
    context_.errctx = this;
    if (policy_.maxSteps != 0) {
        // The instruction count and the XPath step count each get the whole bound, apart from each
        // other.
        context_.opLimit = policy_.maxSteps;
        context_.xpathCtxt->opLimit = policy_.maxSteps;
    }
    if (policy_.maxNodesMade != 0) {
        nodes_.emplace(policy_.maxNodesMade, [this] {
            Stop("the transformation made more than " + std::to_string(policy_.maxNodesMade) +
                 " nodes");
        });
    }
    // Made even when only time is bounded, because its third function, the clock check, is what
    // reads the clock.
    if (policy_.maxMemoryBytes != 0 || policy_.maxTime.count() != 0) {
        memory_.emplace(
            policy_.maxMemoryBytes,
            [this] {
                Stop("the transformation took more than " + std::to_string(policy_.maxMemoryBytes) +
                     " bytes of memory");
            },
            [this] { CheckClock(); });
    }
}

XsltBoundsC::~XsltBoundsC() {
    // The counters go first, in the reverse of the order they were made, so nothing counted after
    // this point reaches Stop.
    memory_.reset();
    nodes_.reset();
    context_.error = replacedError_;
    context_.errctx = replacedErrorContext_;
}

std::string XsltBoundsC::GetStop() const {
    // A stored reason is returned first, since Stop also drives the XPath count to its limit. With
    // no step bound the limits may be 0, where a count of at least 0 would always read as an
    // overrun.
    if (!stop_.empty() || policy_.maxSteps == 0) {
        return stop_;
    }
    // Either count ends at the bound when it is reached.
    if (context_.opCount >= context_.opLimit ||
        context_.xpathCtxt->opCount >= context_.xpathCtxt->opLimit) {
        return "the transformation took more than " + std::to_string(policy_.maxSteps) + " steps";
    }
    return {};
}

void XsltBoundsC::Stop(const std::string& reason) {
    if (stop_.empty()) {
        stop_ = reason;
    }
    context_.state = XSLT_STATE_STOPPED;
    // An expression that runs stops at its next step.
    xmlXPathContext& xpath = *context_.xpathCtxt;
    // A limit of 0 would mean no limit, so it is raised to at least 1 before the count is set
    // equal to it; for example 0 becomes 1, with the count at 1.
    xpath.opLimit = std::max<unsigned long>(xpath.opLimit, 1);
    xpath.opCount = xpath.opLimit;
}

void XsltBoundsC::CheckClock() {
    if (policy_.maxTime.count() != 0 && ReadClock(policy_) - start_ > policy_.maxTime) {
        Stop("the transformation ran longer than " + std::to_string(policy_.maxTime.count()) +
             " ms");
    }
}

// The message is ignored and the case is read from the context; other errors store no reason here.
void XsltBoundsC::OnError(void* bounds, const char*, ...) {
    XsltBoundsC& self = *static_cast<XsltBoundsC*>(bounds);
    const xsltTransformContext& context = self.context_;
    if (context.depth >= context.maxTemplateDepth) {
        self.Stop("the transformation nested its templates more than " +
                  std::to_string(context.maxTemplateDepth) + " deep");
    } else if (context.varsNr >= context.maxTemplateVars) {
        self.Stop("the transformation held more than " + std::to_string(context.maxTemplateVars) +
                  " variables");
    }
}

}  // namespace platform
