// Internal to the XML service: the bounds of one transformation (XslPolicyC) while it runs on
// the calling thread. Each bound, when passed, stops the transformation at once: libxslt ends at
// its next instruction, and the XPath expression that runs, if any, at its next step.
#pragma once

#include <libxslt/xsltInternals.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/xml/xml_memory_count.h"
#include "platform/xml/xml_node_count.h"
#include "platform/xml/xml_transform.h"

namespace platform {

class XsltBoundsC {
public:
    // Holds `context` to the policy's bounds from now until the object ends; `context` must
    // outlive it.
    XsltBoundsC(const XslPolicyC& policy, xsltTransformContext& context);
    ~XsltBoundsC();
    XsltBoundsC(const XsltBoundsC&) = delete;
    XsltBoundsC& operator=(const XsltBoundsC&) = delete;

    // The bound that stopped the transformation, in plain words; empty when none did. Call
    // when the transformation has returned.
    std::string GetStop() const;

private:
    using ClockC = std::chrono::steady_clock;

    // Stops the transformation for `reason`; the first reason is the one kept.
    void Stop(const std::string& reason);
    void CheckClock();
    // libxslt reports its own bounds (the depth of templates, the number of variables) as
    // errors, when the context still shows which one was reached.
    static void OnError(void* bounds, const char* message, ...);

    xsltTransformContext& context_;
    const XslPolicyC policy_;
    const xmlGenericErrorFunc replacedError_;
    void* const replacedErrorContext_;
    const ClockC::time_point start_;
    std::string stop_;
    std::optional<XmlMadeNodeCountC> nodes_;
    std::optional<XmlMemoryCountC> memory_;
};

}  // namespace platform
