// The headers of a request, in the order they were added.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class HttpHeaderMode {
    kReplace,  // takes the place of every header of the same name; added when there is none
    kAdd,      // added after the others, even when a header of the same name exists
};

class HttpHeaderListC {
public:
    // Adds one header line "Name: value", optionally ended by CR LF. Gives kHttpInvalidHeader,
    // and changes nothing, when the line holds any other CR or LF (or a NUL), when the name is
    // empty or not a token, or when the name is one that the client writes itself (Host,
    // Content-Length).
    uint32_t Add(std::string_view line, HttpHeaderMode mode);

    // Whether a header of that name (without regard to case) is in the list.
    bool Has(std::string_view name) const;

    // Every header as "Name: value" CR LF, in order.
    std::string Format() const;

private:
    std::vector<std::pair<std::string, std::string>> headers_;
};

// True when two header names are equal without regard to ASCII case.
bool IsSameHeaderName(std::string_view a, std::string_view b);

}  // namespace platform
