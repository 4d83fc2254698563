/*
 * Decodes an HTTP chunked body as its bytes arrive: Add appends chunk data to the caller's string
 * and reports in `used` how many bytes it took, so bytes after the body's end stay with the
 * caller. Between data runs, a line is gathered across calls in line_ and handed without its line
 * break to OnLine, which reads size, chunk-end and trailer lines and picks the next state. After
 * kEnd or kFaulty, calls take no bytes.
 */
#include "platform/inet/http_chunked_body.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

// A chunk size of more hexadecimal digits would not fit in 64 bits with room to spare.
constexpr size_t kMaxSizeDigits = 15;

}  // namespace

HttpChunkedBodyC::Result HttpChunkedBodyC::Add(std::string_view bytes, std::string* data,
                                               size_t* used) {
    size_t at = 0;
    while (at < bytes.size() && state_ != State::kEnd && state_ != State::kFaulty) {
        if (state_ == State::kData) {
            // The minimum is taken in 64 bits so a chunk size larger than size_t is compared
            // whole.
            const size_t count =
                static_cast<size_t>(std::min<uint64_t>(dataLeft_, bytes.size() - at));
            data->append(bytes.substr(at, count));
            at += count;
            dataLeft_ -= count;
            if (dataLeft_ == 0) {
                state_ = State::kDataEnd;
            }
            continue;
        }
        const size_t lf = bytes.find('\n', at);
        const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        // The cap counts what earlier calls already gathered into line_, so a line break that
        // never comes faults instead of growing line_.
        if (line_.size() + (end - at) > kMaxLineBytes) {
            state_ = State::kFaulty;
            break;
        }
        line_.append(bytes.substr(at, end - at));
        at = end;
        if (lf == std::string_view::npos) {
            break;
        }
        ++at;
        std::string_view line = line_;
        // A bare "\n" ends a line as well as "\r\n".
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        state_ = OnLine(line);
        line_.clear();
    }
    *used = at;
    switch (state_) {
        case State::kEnd:
            return Result::kEnd;
        case State::kFaulty:
            return Result::kFaulty;
        default:
            return Result::kMore;
    }
}

HttpChunkedBodyC::State HttpChunkedBodyC::OnLine(std::string_view line) {
    switch (state_) {
        case State::kSize: {
            // The size in hexadecimal, then perhaps blanks and extensions after a ";".
            const size_t digits =
                std::min(line.find_first_not_of("0123456789abcdefABCDEF"), line.size());
            const size_t after = line.find_first_not_of(" \t", digits);
            // For example "1A ;ext" gives 2 digits, then a blank before ";", so the size is 26;
            // "1A x" is faulty.
            if (digits == 0 || digits > kMaxSizeDigits ||
                (after != std::string_view::npos && line[after] != ';')) {
                return State::kFaulty;
            }
            std::from_chars(line.data(), line.data() + digits, dataLeft_, 16);
            return dataLeft_ == 0 ? State::kTrailer : State::kData;
        }
        case State::kDataEnd:
            // The chunk's data ends with a line break and nothing else.
            return line.empty() ? State::kSize : State::kFaulty;
        case State::kTrailer:
            if (line.empty()) {
                return State::kEnd;
            }
            // Counted over all trailer lines together, without their line breaks.
            trailerBytes_ += line.size();
            return trailerBytes_ > kMaxTrailerBytes ? State::kFaulty : State::kTrailer;
        default:
            return State::kFaulty;
    }
}

}  // namespace platform
