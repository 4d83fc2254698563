#include "platform/inet/url_download.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::DownloadUrlToFile;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;
using test_support::ReadFile;

class UrlDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Start()); }

    // The scratch folder holds only the given files.
    void ExpectOnlyFiles(const std::vector<std::string>& names) {
        std::vector<std::string> found;
        for (const auto& file : std::filesystem::directory_iterator(scratch_.Path())) {
            found.push_back(file.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, names);
    }

    test_support::ScopedEnvC noProxy_{"http_proxy", std::nullopt};
    test_support::ScratchDirC scratch_;
    HttpTestServerC server_;
};

TEST_F(UrlDownloadTest, FetchesAnAddressFollowingRedirects) {
    server_.SetResponse("/moved", HttpTestResponseC::Redirect(302, "/file.bin"));
    server_.SetResponse("/file.bin", HttpTestResponseC::Ok(std::string(70000, 'z')));
    const std::string target = scratch_.Write("out.bin", "old content");
    ASSERT_TRUE(DownloadUrlToFile(server_.GetUrl("/moved"), target, 5000));
    EXPECT_EQ(ReadFile(target), std::string(70000, 'z'));
    ExpectOnlyFiles({"out.bin"});
}

TEST_F(UrlDownloadTest, CopiesAFileAddress) {
    const std::string source = scratch_.Write("a b.txt", "local");
    const std::string target = scratch_.File("copy.txt");
    ASSERT_TRUE(
        DownloadUrlToFile("file://" + scratch_.Path().string() + "/a%20b.txt", target, 1000));
    EXPECT_EQ(ReadFile(target), "local");
}

// A server's redirect never makes the download read a file of this machine.
TEST_F(UrlDownloadTest, ARedirectToAFileAddressFails) {
    const std::string secret = scratch_.Write("secret.txt", "private");
    server_.SetResponse("/moved", HttpTestResponseC::Redirect(302, "file://" + secret));
    EXPECT_FALSE(DownloadUrlToFile(server_.GetUrl("/moved"), scratch_.File("out.bin"), 5000));
    ExpectOnlyFiles({"secret.txt"});
}

// The bound counts the bytes themselves, whether the server announced them or not, and those of
// a local file.
TEST_F(UrlDownloadTest, DataBeyondTheBoundFails) {
    const std::string body(1000, 'b');
    server_.SetResponse("/announced", HttpTestResponseC::Ok(body));
    HttpTestResponseC unannounced = HttpTestResponseC::Ok(body);
    unannounced.sendContentLength = false;
    server_.SetResponse("/unannounced", unannounced);
    HttpTestResponseC understated = HttpTestResponseC::Ok(body);
    understated.sendContentLength = false;
    understated.headers.emplace_back("Content-Length", "999");
    server_.SetResponse("/understated", understated);
    const std::string local = scratch_.Write("local.bin", body);
    const std::string target = scratch_.File("out.bin");
    for (const std::string& address :
         {server_.GetUrl("/announced"), server_.GetUrl("/unannounced"), "file://" + local}) {
        EXPECT_FALSE(DownloadUrlToFile(address, target, 5000, body.size() - 1)) << address;
        ExpectOnlyFiles({"local.bin"});
        ASSERT_TRUE(DownloadUrlToFile(address, target, 5000, body.size())) << address;
        EXPECT_EQ(ReadFile(target), body);
        std::filesystem::remove(target);
    }
    // A length that claims less than comes takes only what it claims.
    ASSERT_TRUE(DownloadUrlToFile(server_.GetUrl("/understated"), target, 5000, 999));
    EXPECT_EQ(ReadFile(target), std::string(999, 'b'));
}

TEST_F(UrlDownloadTest, FailureLeavesNothingBehind) {
    HttpTestResponseC dropped = HttpTestResponseC::Ok(std::string(5000, 'd'));
    dropped.fault = HttpTestResponseC::Fault::kDropMidBody;
    dropped.pieceBytes = 1000;
    server_.SetResponse("/drop", dropped);
    HttpTestResponseC stalled = HttpTestResponseC::Ok("late");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server_.SetResponse("/stall", stalled);
    const std::string fifo = (scratch_.Path() / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string addresses[] = {
        server_.GetUrl("/missing"),                             // 404
        server_.GetUrl("/drop"),                                // dropped mid-body
        server_.GetUrl("/stall"),                               // time-out
        "file://" + scratch_.Path().string() + "/missing.txt",  // no such file
        "file://" + fifo,                                       // no regular file: never opened
        "file:///dev/null",   // a device, though it reads as empty
        "ftp://127.0.0.1/x",  // not fetched
    };
    for (const std::string& address : addresses) {
        EXPECT_FALSE(DownloadUrlToFile(address, scratch_.File("out.bin"), 100)) << address;
    }
    ExpectOnlyFiles({"pipe"});
    server_.ReleaseStalled();
}

}  // namespace
