// HTTP response heads: any bytes are read, and a head that reads gives, as its raw text, a head
// that reads the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/inet/http_response_head.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // FindEnd locates where the head ends; if there is no complete head, the input is skipped.
    const std::optional<size_t> end = platform::HttpResponseHeadC::FindEnd(bytes);
    if (!end) {
        return 0;
    }
    FUZZ_CHECK(*end <= bytes.size());
    platform::HttpResponseHeadC head;
    // Only the head's bytes are parsed; anything after the head is left out.
    if (!head.Parse(bytes.substr(0, *end))) {
        return 0;
    }
    const std::string& raw = head.GetRawText();
    // The raw text must by itself form one complete head that ends exactly at its last byte.
    FUZZ_CHECK(platform::HttpResponseHeadC::FindEnd(raw) == raw.size());
    platform::HttpResponseHeadC again;
    FUZZ_CHECK(again.Parse(raw));
    FUZZ_CHECK(again.GetStatusCode() == head.GetStatusCode());
    FUZZ_CHECK(again.GetRawText() == raw);
    FUZZ_CHECK(again.GetContentLength() == head.GetContentLength());
    // Each header lookup must give the same result and the same value for both parses.
    for (const char* name : {"Content-Length", "Location", "Content-Disposition"}) {
        std::string first, second;
        FUZZ_CHECK(head.FindHeader(name, &first) == again.FindHeader(name, &second));
        FUZZ_CHECK(first == second);
    }
    return 0;
}
