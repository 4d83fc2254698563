// Finding what looks like a web address in plain text, in one pass: the work grows with the
// length of the text, whatever it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Finds, from the start of a text on, the stretches that the address pattern
//
//   [^a-z0-9\-\.]([a-z][a-z0-9\-\+\.|$%#@&=_~/]*://)?[a-z0-9\-\.]+\.[a-z0-9]{2,}
//   (/([a-z0-9\-\+\.|?$%#@&=_~/]*[a-z0-9/])?)?
//
// matches, compared without regard to case over UTF-8 text, exactly as a regular expression
// search (leftmost match, each later search from where the previous match ended) finds them:
// a character that cannot belong to an address, an optional scheme, a host with a dot followed
// by two or more letters or digits, an optional path. Besides ASCII, U+017F and U+212A count
// as letters (they fold to "s" and "k"); a byte that is not well-formed UTF-8 matches nothing.
//
// Each character is looked at a bounded number of times, so the whole search costs a time in
// proportion to the text: a run of scheme characters, which a regular expression reads again
// from every separator inside it, is read once.
class TextUrlScannerC {
public:
    // The text must outlive the scanner.
    explicit TextUrlScannerC(std::string_view text) : text_(text) {}

    // The next match, a stretch of the text; none when there is no other.
    std::optional<std::string_view> FindNext();

    // How many times the scanner has looked at a character so far.
    size_t GetCharsExamined() const { return examined_; }

private:
    struct CharC {
        uint8_t kinds = 0;  // the classes the character is in (text_url_scanner.cpp)
        bool valid = false;
        size_t length = 1;  // bytes
    };

    CharC At(size_t pos);
    // Where the run of characters of the kinds that begins at `pos` ends.
    size_t SkipRun(size_t pos, uint8_t kinds);
    // Where the run of scheme characters that begins at `pos` ends.
    size_t SchemeRunEnd(size_t pos);
    // The end of a match whose separator ends at `pos`; none when no match starts there.
    std::optional<size_t> MatchAfterSeparator(size_t pos);
    // The end of the host and path that begin at `pos`; none when there is no host there.
    std::optional<size_t> MatchHost(size_t pos);

    std::string_view text_;
    size_t next_ = 0;
    size_t examined_ = 0;
    // The last run of scheme characters read: from `schemeFrom_` to `schemeEnd_`.
    size_t schemeFrom_ = 1;
    size_t schemeEnd_ = 0;
    // Where a host after a scheme was last looked for in vain.
    std::optional<size_t> failedHostAt_;
};

}  // namespace engine
