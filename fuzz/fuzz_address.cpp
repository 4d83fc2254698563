// Addresses: cracking and combining any text. The host of an http, https or ftp address is a
// name or a bracketed address, and the address built again from its parts cracks into the same
// parts; a combined address standing alone reaches its normal form at once, combining it with an
// empty reference drops only its fragment, and any base combined with an empty reference is in
// its normal form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/inet/url_combine.h"
#include "platform/inet/url_crack.h"

namespace {

bool SameParts(const platform::UrlPartsC& a, const platform::UrlPartsC& b) {
    return a.scheme == b.scheme && a.kind == b.kind && a.user == b.user &&
           a.password == b.password && a.host == b.host && a.port == b.port &&
           a.portGiven == b.portGiven && a.path == b.path && a.extra == b.extra;
}

void CheckCrack(std::string_view address) {
    platform::UrlPartsC parts;
    if (!platform::CrackUrl(address, platform::UrlEscapes::kKeep, {}, &parts)) {
        return;
    }
    const bool network = parts.kind == platform::UrlScheme::kHttp ||
                         parts.kind == platform::UrlScheme::kHttps ||
                         parts.kind == platform::UrlScheme::kFtp;
    if (!network) {
        return;
    }
    // A network host is a name without ":" or brackets, or an address in one pair of brackets.
    const std::string& host = parts.host;
    FUZZ_CHECK(host.find_first_of(":[]") == std::string::npos ||
               (host.size() > 2 && host.front() == '[' && host.back() == ']' &&
                host.find_first_of("[]", 1) == host.size() - 1));
    if (host.empty() || !parts.user.empty() || !parts.password.empty()) {
        return;
    }
    const std::string rebuilt = parts.scheme + "://" + parts.host +
                                (parts.portGiven ? ":" + std::to_string(parts.port) : "") +
                                parts.path + parts.extra;
    platform::UrlPartsC again;
    FUZZ_CHECK(platform::CrackUrl(rebuilt, platform::UrlEscapes::kKeep, {}, &again));
    FUZZ_CHECK(SameParts(parts, again));
}

void CheckCombine(std::string_view base, std::string_view reference) {
    std::string combined;
    if (!platform::CombineUrl(base, reference, &combined)) {
        return;
    }
    // Standing alone, an address loses its "." and ".." segments once; then it is stable.
    std::string alone;
    FUZZ_CHECK(platform::CombineUrl(combined, combined, &alone));
    std::string again;
    FUZZ_CHECK(platform::CombineUrl(alone, alone, &again));
    FUZZ_CHECK(again == alone);
    std::string same;
    FUZZ_CHECK(platform::CombineUrl(combined, "", &same));
    FUZZ_CHECK(same == combined.substr(0, combined.find('#')));
    // An empty reference gives the base in its normal form: standing alone it stays as it is.
    std::string normal;
    FUZZ_CHECK(platform::CombineUrl(base, "", &normal));
    std::string normalAlone;
    FUZZ_CHECK(platform::CombineUrl(normal, normal, &normalAlone));
    FUZZ_CHECK(normalAlone == normal);
}

}  // namespace

// The input is a base address, a line feed, and a reference.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\n');
    const std::string_view base = text.substr(0, split);
    const std::string_view reference =
        split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    CheckCrack(base);
    CheckCrack(reference);
    CheckCombine(base, reference);
    return 0;
}
