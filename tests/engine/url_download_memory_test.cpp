/*
 * Runs DownloadUrlToMemory against a local HTTP test server. TMPDIR points at a scratch folder and
 * http_proxy is unset, so requests reach the server directly and temporary files land in one place
 * that can be counted. After a success, a missing page, or a body larger than the size bound, the
 * folder must hold nothing but its lock file.
 */
#include "engine/http/url_download_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/util/temp_file.h"
#include "platform/base/owner_lock.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using test_support::HttpTestResponseC;

class DownloadUrlToMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Start()); }

    // The files in the temporary folder but its lock file.
    size_t CountTempFiles() const {
        const std::string folder = GetTempFileFolder();
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            count += entry.path().filename() != platform::kOwnerLockFileName ? 1 : 0;
        }
        return count;
    }

    // Members are built in declaration order, so scratch_ exists before temp_ reads its path. They
    // are destroyed in reverse, so TMPDIR is restored before the scratch folder goes.
    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC temp_{"TMPDIR", scratch_.Path().string()};
    test_support::ScopedEnvC proxy_{"http_proxy", std::nullopt};
    test_support::HttpTestServerC server_;
};

TEST_F(DownloadUrlToMemoryTest, GivesTheServedBytesAndLeavesNoFile) {
    // The body has a NUL inside it and an explicit length of 27, so the returned size must come
    // from the byte count and not from a string end.
    const std::string body("<html>page\0with a NUL</html>", 27);
    server_.SetResponse("/page.htm", HttpTestResponseC::Ok(body));
    size_t size = 0;
    const std::unique_ptr<char[]> block =
        DownloadUrlToMemory(server_.GetUrl("/page.htm").c_str(), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block.get(), size), body);
    // The block holds one extra byte after the body, set to '\0'.
    EXPECT_EQ(block[size], '\0');
    EXPECT_EQ(CountTempFiles(), 0u);
}

TEST_F(DownloadUrlToMemoryTest, MissingPageGivesNoneAndLeavesNoFile) {
    // size starts at 1 so the test can see it reset to 0. The single request shows there was no
    // retry.
    size_t size = 1;
    EXPECT_EQ(DownloadUrlToMemory(server_.GetUrl("/missing.htm").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(CountTempFiles(), 0u);
    EXPECT_EQ(server_.GetRequests().size(), 1u);
}

TEST_F(DownloadUrlToMemoryTest, APageBeyondTheBoundGivesNoneAndLeavesNoFile) {
    server_.SetResponse("/big.htm", HttpTestResponseC::Ok(std::string(100, 'x')));
    size_t size = 1;
    // The last argument bounds the body size. 99 is below the 100-byte body and is refused, while
    // 100 equals it and is accepted, so the bound is inclusive.
    EXPECT_EQ(DownloadUrlToMemory(server_.GetUrl("/big.htm").c_str(), &size,
                                  kDownloadToMemoryTimeoutMs, 99),
              nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(CountTempFiles(), 0u);
    EXPECT_NE(DownloadUrlToMemory(server_.GetUrl("/big.htm").c_str(), &size,
                                  kDownloadToMemoryTimeoutMs, 100),
              nullptr);
    EXPECT_EQ(size, 100u);
}

}  // namespace

}  // namespace engine
