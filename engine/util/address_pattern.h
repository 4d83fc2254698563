// Address patterns as the pattern lists match them: Perl syntax, case-insensitive, and under
// match and depth limits, so that a pattern that would backtrack for ever gives up instead.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/regex/regex.h"

namespace engine {

// Compiles a pattern. Null for a malformed pattern, with the library's message and the offset
// where it stopped in `fault`.
std::shared_ptr<const platform::RegexC> CompileAddressPattern(std::string_view pattern,
                                                              std::string* fault);

// The compiled pattern, kept in a process-wide cache that every thread may use. Null when the
// pattern is malformed; that is logged the first time the pattern is met.
std::shared_ptr<const platform::RegexC> FindAddressPattern(const std::string& pattern);

// Logs, the first time for each pattern, that a search with it gave up at the match or depth
// limit (and so counted as no match), so that an address or a page that makes a pattern give
// up leaves a trace without filling the log.
void ReportAddressPatternGaveUp(const std::string& pattern);

}  // namespace engine
