#include "platform/regex/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <string>

namespace platform {

namespace {

std::string GetErrorMessage(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (length < 0) {
        return "error " + std::to_string(code);
    }
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

// A search within a work limit shows the library this many bytes of text past the first start
// position of each call, so that no start position it tries inspects more, ...
constexpr size_t kWindow = 256;
// ... and allows this many backtracking steps at each start position of a window.
constexpr uint32_t kWindowSteps = 64;
// A backtracking step costs about as much as inspecting this many bytes.
constexpr uint64_t kStepWork = 4;

// The last offset at or after `from` that holds the byte in either ASCII case, or npos.
size_t FindLast(std::string_view text, size_t from, char byte) {
    const std::string_view rest = text.substr(from);
    const size_t exact = rest.rfind(byte);
    const char other = static_cast<char>(std::islower(static_cast<unsigned char>(byte))
                                             ? std::toupper(static_cast<unsigned char>(byte))
                                             : std::tolower(static_cast<unsigned char>(byte)));
    const size_t folded = other == byte ? std::string_view::npos : rest.rfind(other);
    if (exact == std::string_view::npos) {
        return folded == std::string_view::npos ? folded : from + folded;
    }
    return from + (folded == std::string_view::npos ? exact : std::max(exact, folded));
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The offset of the character boundary at `offset` or the nearest one after it.
size_t BoundaryAtOrAfter(std::string_view text, size_t offset) {
    while (offset < text.size() && IsContinuationByte(text[offset])) {
        ++offset;
    }
    return offset;
}

RegexResult FromError(int rc) {
    switch (rc) {
        case PCRE2_ERROR_NOMATCH:
            return RegexResult::kNotFound;
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_NOMEMORY:
            return RegexResult::kLimitHit;
        default:
            return RegexResult::kFailed;
    }
}

using MatchDataP = std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)>;

// One pair of offsets: only the whole match is reported.
MatchDataP CreateMatchData() {
    return MatchDataP(pcre2_match_data_create(1, nullptr), pcre2_match_data_free);
}

void GetMatch(pcre2_match_data* data, RegexMatchC* match) {
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data);
    match->start = offsets[0];
    match->end = offsets[1];
}

}  // namespace

RegexErrorC::RegexErrorC(const std::string& message, size_t offset)
    : std::runtime_error(message), offset_(offset) {}

struct RegexC::CodeC {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;

    ~CodeC() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

RegexC::RegexC(std::string_view pattern, const RegexOptionsC& options)
    : code_(std::make_unique<CodeC>()) {
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options.caseless) {
        flags |= PCRE2_CASELESS;
    }
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                &error, &errorOffset, nullptr);
    if (code_->code == nullptr) {
        throw RegexErrorC(GetErrorMessage(error), errorOffset);
    }
    code_->context = pcre2_match_context_create(nullptr);
    if (code_->context == nullptr) {
        throw std::bad_alloc();
    }
    if (options.matchLimit != 0) {
        pcre2_set_match_limit(code_->context, options.matchLimit);
    }
    if (options.depthLimit != 0) {
        pcre2_set_depth_limit(code_->context, options.depthLimit);
    }
    workLimit_ = options.workLimit;
    matchLimit_ = options.matchLimit;
    if (matchLimit_ == 0) {
        pcre2_config(PCRE2_CONFIG_MATCHLIMIT, &matchLimit_);
    }
    uint32_t requiredType = 0;
    uint32_t requiredUnit = 0;
    if (pcre2_pattern_info(code_->code, PCRE2_INFO_LASTCODETYPE, &requiredType) == 0 &&
        requiredType == 1 &&
        pcre2_pattern_info(code_->code, PCRE2_INFO_LASTCODEUNIT, &requiredUnit) == 0 &&
        requiredUnit < 0x80) {
        requiredByte_ = static_cast<int>(requiredUnit);
    }
}

RegexC::~RegexC() = default;
RegexC::RegexC(RegexC&&) noexcept = default;
RegexC& RegexC::operator=(RegexC&&) noexcept = default;

RegexResult RegexC::Search(std::string_view text, size_t from, RegexMatchC* match) const {
    return Run(text, from, 0, match);
}

RegexResult RegexC::SearchNext(std::string_view text, const RegexMatchC& previous,
                               RegexMatchC* match) const {
    const uint32_t flags = previous.start == previous.end ? PCRE2_NOTEMPTY_ATSTART : 0;
    return Run(text, previous.end, flags, match);
}

RegexResult RegexC::Run(std::string_view text, size_t from, uint32_t flags,
                        RegexMatchC* match) const {
    if (from > text.size()) {
        return RegexResult::kNotFound;
    }
    if (workLimit_ != 0) {
        return RunWithinWorkLimit(text, from, flags, match);
    }
    const MatchDataP data = CreateMatchData();
    if (data == nullptr) {
        return RegexResult::kLimitHit;
    }
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                               from, flags, data.get(), code_->context);
    // rc == 0 only says that the groups did not fit; the whole match is there.
    if (rc >= 0) {
        GetMatch(data.get(), match);
        return RegexResult::kFound;
    }
    return FromError(rc);
}

// The library bounds its work at each start position alone, so the text is searched in
// windows: each call sees the text only up to kWindow bytes past its first start position and
// allows kWindowSteps backtracking steps at each of them. With PCRE2_PARTIAL_HARD a call stops
// at the first start position whose attempt needs more text; that attempt is then run alone,
// anchored, over a doubling reach. A call that runs out of steps has its start positions run
// alone, each with steps growing fourfold up to the match limit. Each call is counted at the
// most its start positions can use, so the count bounds the work of the whole search, while
// the library's own start optimisations still skip through each window.
RegexResult RegexC::RunWithinWorkLimit(std::string_view text, size_t from, uint32_t flags,
                                       RegexMatchC* match) const {
    const MatchDataP data = CreateMatchData();
    const std::unique_ptr<pcre2_match_context, void (*)(pcre2_match_context*)> context(
        pcre2_match_context_copy(code_->context), pcre2_match_context_free);
    if (data == nullptr || context == nullptr) {
        return RegexResult::kLimitHit;
    }
    // The library does not look for a byte that every match holds when it may stop at the end
    // of a window, so the search looks for it once: no match starts after its last place.
    size_t lastStart = text.size();
    if (requiredByte_ >= 0) {
        lastStart = FindLast(text, from, static_cast<char>(requiredByte_));
        if (lastStart == std::string_view::npos) {
            return RegexResult::kNotFound;
        }
    }
    const uint32_t windowSteps = std::min(kWindowSteps, matchLimit_);
    uint64_t work = 0;
    size_t start = from;
    bool alone = false;   // whether only the attempt at `start` is run
    size_t aloneEnd = 0;  // start positions before this are all run alone
    size_t reach = kWindow;
    uint32_t steps = windowSteps;
    for (;;) {
        if (start > lastStart) {
            return RegexResult::kNotFound;
        }
        size_t end = start + std::min(text.size() - start, reach);
        if (end < text.size()) {
            // Never cut a character in two, so that windows start on characters as the
            // library's own steps from one start position to the next do.
            while (end > start + 1 && IsContinuationByte(text[end])) {
                --end;
            }
        }
        const uint64_t span = end - start;
        work += alone ? span + steps * kStepWork
                      : span * (span + 1) / 2 + (span + 1) * steps * kStepWork;
        if (work > workLimit_) {
            return RegexResult::kLimitHit;
        }
        uint32_t options = start == from ? flags : 0;
        if (alone) {
            options |= PCRE2_ANCHORED;
        }
        if (end < text.size()) {
            options |= PCRE2_PARTIAL_HARD;
        }
        pcre2_set_match_limit(context.get(), steps);
        const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), end,
                                   start, options, data.get(), context.get());
        if (rc >= 0) {
            GetMatch(data.get(), match);
            return RegexResult::kFound;
        }
        if (rc == PCRE2_ERROR_PARTIAL) {
            const size_t partialStart = pcre2_get_startchar(data.get());
            if (partialStart > start) {
                start = partialStart;
            } else {
                alone = true;
                reach *= 2;
            }
        } else if (rc == PCRE2_ERROR_MATCHLIMIT && steps < matchLimit_) {
            if (alone) {
                steps = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{steps} * 4, matchLimit_));
            } else {
                alone = true;
                aloneEnd = end + 1;
            }
        } else if (rc != PCRE2_ERROR_NOMATCH) {
            return FromError(rc);
        } else if (alone) {
            // The attempt failed with all the text and steps it wanted; the search goes on
            // after it.
            start = BoundaryAtOrAfter(text, start + 1);
            alone = start < aloneEnd;
            reach = kWindow;
            steps = windowSteps;
        } else if (end == text.size()) {
            return RegexResult::kNotFound;
        } else {
            // Every start position up to `end` failed within the text it was shown.
            start = end;
        }
    }
}

}  // namespace platform
