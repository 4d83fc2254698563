// The body of a response sent in chunks ("Transfer-Encoding: chunked"): takes the bytes as they
// arrive and gives the data that they carry, without the chunks' size lines and the trailer.
// Every line it waits for has a bound, so that no server can make it keep more than that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class HttpChunkedBodyC {
public:
    enum class Result {
        kMore,    // the body goes on
        kEnd,     // the last chunk and the trailer have arrived
        kFaulty,  // the chunks are broken: a size that is no number, a line beyond its bound
    };

    // The longest size line or trailer line, and the most bytes of trailer lines in all.
    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr size_t kMaxTrailerBytes = 65536;

    // Takes arrived bytes and appends the data among them to `data`. `used` gets the count of
    // bytes taken: all of them, but at the end, where bytes after the body are left.
    Result Add(std::string_view bytes, std::string* data, size_t* used);

private:
    enum class State { kSize, kData, kDataEnd, kTrailer, kEnd, kFaulty };

    // Takes a whole line (without its CR LF or LF) in the state that waits for it.
    State OnLine(std::string_view line);

    State state_ = State::kSize;
    std::string line_;         // the line that is arriving
    uint64_t dataLeft_ = 0;    // bytes of the chunk's data still to come
    size_t trailerBytes_ = 0;  // bytes of trailer lines so far
};

}  // namespace platform
