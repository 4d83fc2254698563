/*
 * Resolves a reference against a base address by the RFC 3986 steps. SplitReference cuts both
 * texts into their five parts, and CombineUrl takes each part of the target from the reference or
 * from the base. It builds the path with MergePaths and RemoveDotSegments and then joins the parts
 * back into one text. The parts are views into the two input texts; only the path and the result
 * are new strings.
 */
#include "platform/inet/url_combine.h"

#include <strings.h>

#include <optional>

#include "platform/inet/url_scheme.h"

namespace platform {
namespace {

// The five parts of an address as RFC 3986 appendix B splits it; a missing part is none, which
// differs from a present but empty one.
struct UrlReferenceC {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

UrlReferenceC SplitReference(std::string_view text) {
    UrlReferenceC ref;
    if (size_t length = GetUrlSchemeLength(text); length > 0) {
        ref.scheme = text.substr(0, length);
        text.remove_prefix(length + 1);
    }
    if (size_t hash = text.find('#'); hash != std::string_view::npos) {
        ref.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (size_t question = text.find('?'); question != std::string_view::npos) {
        ref.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    if (text.starts_with("//")) {
        size_t end = text.find('/', 2);
        // `end` counts from the text's start while the authority starts at 2, so its length is end
        // - 2; npos as a length takes the rest.
        ref.authority = text.substr(2, end == std::string_view::npos ? end : end - 2);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    ref.path = text;
    return ref;
}

// Drops the last segment of `output`, with the "/" before it.
void RemoveLastSegment(std::string* output) {
    size_t slash = output->rfind('/');
    output->erase(slash == std::string::npos ? 0 : slash);
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
    // Each pass takes a prefix off `input`. Dot segments are dropped, "/.." also drops the last
    // output segment, and any other segment moves to the output with its leading "/".
    // "/a/b/c/./../../g" gives "/a/g": "/a", "/b" and "/c" move, "/./" shrinks to "/", each "/../"
    // drops one segment, and "/g" moves.
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            RemoveLastSegment(&output);
        } else if (input == "/..") {
            input = "/";
            RemoveLastSegment(&output);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            size_t end = input.find('/', 1);
            if (end == std::string_view::npos) {
                end = input.size();
            }
            output.append(input.substr(0, end));
            input.remove_prefix(end);
        }
    }
    return output;
}

// RFC 3986 section 5.2.3.
std::string MergePaths(const UrlReferenceC& base, std::string_view path) {
    if (base.authority && base.path.empty()) {
        return "/" + std::string(path);
    }
    size_t slash = base.path.rfind('/');
    if (slash == std::string_view::npos) {
        return std::string(path);
    }
    // Keeps the base path up to and with its last "/": base path "/b/c/d;p" and reference "g" give
    // "/b/c/g".
    return std::string(base.path.substr(0, slash + 1)) + std::string(path);
}

// http and https have no empty path: a browser asks for "/" (RFC 9110 section 4.2.3).
bool IsHttpScheme(std::string_view scheme) {
    // The sizes are checked first, so "httpx" is not matched by its prefix; case is ignored.
    return (scheme.size() == 4 && strncasecmp(scheme.data(), "http", 4) == 0) ||
           (scheme.size() == 5 && strncasecmp(scheme.data(), "https", 5) == 0);
}

}  // namespace

bool CombineUrl(std::string_view base_text, std::string_view reference, std::string* result) {
    UrlReferenceC base = SplitReference(base_text);
    if (!base.scheme) {
        return false;
    }
    UrlReferenceC ref = SplitReference(reference);

    // The target's parts, RFC 3986 section 5.2.2.
    std::string_view scheme = *base.scheme;
    std::optional<std::string_view> authority = base.authority;
    std::optional<std::string_view> query = ref.query;
    std::string path;
    if (ref.scheme) {
        scheme = *ref.scheme;
        authority = ref.authority;
        path = RemoveDotSegments(ref.path);
    } else if (ref.authority) {
        authority = ref.authority;
        path = RemoveDotSegments(ref.path);
    } else if (ref.path.empty()) {
        path = RemoveDotSegments(base.path);
        if (!query) {
            query = base.query;
        }
    } else if (ref.path.starts_with('/')) {
        path = RemoveDotSegments(ref.path);
    } else {
        path = RemoveDotSegments(MergePaths(base, ref.path));
    }

    if (authority && path.empty() && IsHttpScheme(scheme)) {
        path = "/";
    }

    // Recomposition, RFC 3986 section 5.3.
    std::string combined(scheme);
    combined += ':';
    if (authority) {
        combined += "//";
        combined += *authority;
    } else if (path.starts_with("//")) {
        // Without "/." in front the path's first segment would be read back as an authority.
        combined += "/.";
    }
    combined += path;
    if (query) {
        combined += '?';
        combined += *query;
    }
    if (ref.fragment) {
        combined += '#';
        combined += *ref.fragment;
    }
    *result = std::move(combined);
    return true;
}

}  // namespace platform
