// Regular expressions in Perl syntax over UTF-8 texts (PCRE2, 8-bit code units).
//
// Patterns are compiled in UTF-8 mode: a pattern must be valid UTF-8, "." and character
// classes take whole characters, and a case-insensitive pattern folds non-ASCII letters too.
// Searched texts may hold any bytes: invalid UTF-8 sequences in a text never match a pattern
// character but do not stop the search. Positions are byte offsets into the searched text.
//
// A compiled pattern is immutable: one RegexC may be searched by several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A malformed pattern: the library's message and the offset in the pattern where it stopped.
class RegexErrorC : public std::runtime_error {
public:
    RegexErrorC(const std::string& message, size_t offset);
    size_t GetOffset() const { return offset_; }

private:
    size_t offset_;
};

struct RegexOptionsC {
    bool caseless = false;
    // Bounds on the work of one search, 0 for the library's defaults. The match limit bounds
    // the backtracking steps at one start position, the depth limit the nesting of
    // backtracking points; a search that exceeds either ends with RegexResult::kLimitHit.
    uint32_t matchLimit = 0;
    uint32_t depthLimit = 0;
    // Bound on the work of one whole search over all its start positions, counted in bytes
    // inspected (a byte looked at again from a later start position counts again) and
    // backtracking steps; 0 for no bound. Without it an unanchored search that fails slowly
    // at every position, like "\w+@" over a long run of letters, costs the square of the
    // text, or the text's length times the match limit. A search that reaches it ends with
    // RegexResult::kLimitHit.
    uint64_t workLimit = 0;
};

enum class RegexResult {
    kFound,
    kNotFound,
    kLimitHit,  // the search gave up at a match, depth, work or memory limit
    kFailed,    // any other failure of the library
};

// Where a match lies in the searched text: bytes [start, end).
struct RegexMatchC {
    size_t start = 0;
    size_t end = 0;
};

class RegexC {
public:
    // Compiles the pattern; throws RegexErrorC when it is malformed.
    explicit RegexC(std::string_view pattern, const RegexOptionsC& options = {});
    ~RegexC();
    RegexC(RegexC&&) noexcept;
    RegexC& operator=(RegexC&&) noexcept;
    RegexC(const RegexC&) = delete;
    RegexC& operator=(const RegexC&) = delete;

    // The leftmost match that starts at byte `from` of the text or later.
    RegexResult Search(std::string_view text, size_t from, RegexMatchC* match) const;

    // The leftmost match that starts where `previous` ended or later. After an empty match
    // the next match may not be empty at that same place, so repeated searches always move on.
    RegexResult SearchNext(std::string_view text, const RegexMatchC& previous,
                           RegexMatchC* match) const;

private:
    struct CodeC;
    RegexResult Run(std::string_view text, size_t from, uint32_t flags, RegexMatchC* match) const;
    RegexResult RunWithinWorkLimit(std::string_view text, size_t from, uint32_t flags,
                                   RegexMatchC* match) const;

    std::unique_ptr<CodeC> code_;
    uint64_t workLimit_ = 0;
    uint32_t matchLimit_ = 0;  // the match limit in force, the library's default if none was set
    // An ASCII byte that every match holds, in either case, or -1.
    int requiredByte_ = -1;
};

}  // namespace platform
