// The refresh that a page asks for with <meta http-equiv="refresh" content="N; url=ADDRESS">.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class HtmlDocumentC;

struct MetaRefreshC {
    uint32_t delaySeconds = 0;
    // Absolute (resolved against the page's base address); the page itself when the content
    // names no address.
    std::string address;
};

// The refresh of the page's first refresh meta element whose content begins with a number of
// seconds; none without one.
std::optional<MetaRefreshC> FindMetaRefresh(HtmlDocumentC& document);

}  // namespace platform
