#include "platform/regex/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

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
    // One pair of offsets: only the whole match is reported.
    std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
        pcre2_match_data_create(1, nullptr), pcre2_match_data_free);
    if (data == nullptr) {
        return RegexResult::kLimitHit;
    }
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                               from, flags, data.get(), code_->context);
    if (rc >= 0) {
        // rc == 0 only says that the groups did not fit; the whole match is there.
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
        match->start = offsets[0];
        match->end = offsets[1];
        return RegexResult::kFound;
    }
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

}  // namespace platform
