#include "platform/inet/http_response_head.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::HttpResponseHeadC;

// A head arrives in parts: a search that goes on where the last one ended finds the end that a
// search of the whole finds, wherever the parts were cut.
TEST(HttpResponseHeadTest, SearchForTheEndGoesOnWhereTheLastOneStopped) {
    for (const std::string data : {"HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody",
                                   "HTTP/1.0 200 OK\nA: b\n\nbody", "HTTP/1.0 200 OK\r\nA: b\n\r\n",
                                   "HTTP/1.0 200 OK\r\n\n", "HTTP/1.0 200 OK\r\nA: b\r\n"}) {
        const std::optional<size_t> whole = HttpResponseHeadC::FindEnd(data);
        for (size_t searched = 0; searched <= data.size() + 1; ++searched) {
            if (HttpResponseHeadC::FindEnd(data.substr(0, searched))) {
                continue;  // the end was in the searched bytes: they would not be searched again
            }
            EXPECT_EQ(HttpResponseHeadC::FindEnd(data, searched), whole)
                << testing::PrintToString(data) << " searched " << searched;
        }
    }
}

}  // namespace
