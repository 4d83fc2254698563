// The rules of a host's robots.txt that apply to every robot: the path prefixes that must not
// be fetched.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/util/string_set.h"

namespace engine {

class RobotsRulesC {
public:
    // The most bytes of a body that are read; the rest is ignored.
    static constexpr size_t kMaxBodyBytes = 512 * 1024;
    // Lines of this length or longer are skipped.
    static constexpr size_t kMaxLineLength = 1024;

    // Adds the rules of a robots.txt body (its first kMaxBodyBytes). Only whole lines count:
    // the text after the last line feed is not read. The "Disallow:" lines that follow a
    // "User-agent: *" line (up to the next "User-agent:" line) give the prefixes.
    void Parse(std::string_view body);

    // True when a prefix matches the start of `path` without regard to case and either the
    // rule ends in "/" (so "/" and "/private/" cover every path below them) or the path ends
    // there or goes on with "/" (so "/priv" covers "priv/x" but not "private"). The path is an
    // address's path: the text after the host's "/", without the query. Prefixes are kept
    // without their leading "/".
    bool IsDisallowed(std::string_view path) const;

    const StringSetC& GetDisallowed() const { return disallowed_; }

private:
    StringSetC disallowed_;
};

}  // namespace engine
