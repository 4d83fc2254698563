// What a server can make the URL cache keep: one response's entry stays within a share of the
// cache's size limit however long its body runs, an entry file beyond it is never read, and what
// a killed writer left in the cache's folder goes when the next process reaches the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/inet/http_client.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/url_cache.h"
#include "platform/inet/url_cache_writes.h"
#include "tests/platform/inet/client_driver.h"
#include "tests/support/child_lock_holder.h"
#include "tests/support/dead_process.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using platform::HttpClientSessionC;
using platform::UrlCacheC;
using platform::UrlCacheEntryC;
using platform::UrlCacheWriterC;
using test_support::HttpTestResponseC;

// The regular files of a folder (none when it does not exist) and the size of the largest. A
// file that goes while it is looked at is not counted: the client's thread may drop an entry at
// any time.
struct FolderViewC {
    size_t files = 0;
    uint64_t largest = 0;
};

FolderViewC LookAt(const fs::path& folder) {
    FolderViewC view;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        std::error_code gone;
        const uintmax_t size = item.file_size(gone);
        if (!gone && item.is_regular_file(gone) && !gone) {
            ++view.files;
            view.largest = std::max<uint64_t>(view.largest, size);
        }
    }
    return view;
}

class UrlCacheBoundsTest : public testing::Test {
protected:
    // One entry may hold an eighth of it: 2 MiB.
    static constexpr uint64_t kLimit = uint64_t{16} << 20;
    static constexpr uint64_t kEntryLimit = kLimit / 8;

    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        session_ = HttpClientSessionC::Open("Agent/1", platform::HttpProxyMode::kDirect,
                                            recorder_.GetCallback());
        ASSERT_TRUE(session_);
        connection_ = session_->Connect(server_.GetHost());
        ASSERT_TRUE(connection_);
        cache_.SetSizeLimit(kLimit);
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC cacheHome_{"XDG_CACHE_HOME", scratch_.Path().string()};
    const std::string folder_ = UrlCacheC::GetDefaultFolder();
    const UrlCacheC cache_{folder_};
    test_support::HttpTestServerC server_;
    client_test::StatusRecorderC recorder_;
    std::unique_ptr<HttpClientSessionC> session_;
    std::unique_ptr<platform::HttpClientConnectionC> connection_;
};

// A body of a server that does not say how long it is may never end: its entry grows only up to
// what one entry may hold, and its file goes as soon as the body passes that, while the response
// itself is read to its end. One announced larger is never begun; one within the bound is kept.
TEST_F(UrlCacheBoundsTest, AResponseTooLargeForOneEntryIsNotKeptAndItsFileGoesAtOnce) {
    const struct {
        const char* path;
        uint64_t bytes;
        bool announced;  // a Content-Length
        bool kept;
    } cases[] = {
        {"/endless", 3 * kEntryLimit, false, false},
        {"/announced", 3 * kEntryLimit, true, false},
        {"/fitting", kEntryLimit / 2, false, true},
    };
    uintptr_t context = 0;
    for (const auto& c : cases) {
        ++context;
        HttpTestResponseC response =
            HttpTestResponseC::Ok(std::string(c.bytes, 'x'), "application/octet-stream");
        response.sendContentLength = c.announced;
        response.fault = HttpTestResponseC::Fault::kSlowBody;
        response.pieceBytes = 64 << 10;
        response.pauseMs = 1;
        server_.SetResponse(c.path, response);

        client_test::RequestDriverC request(
            recorder_,
            connection_->OpenRequest(platform::HttpMethod::kGet, c.path,
                                     platform::kHttpFlagKeepCacheFile, context),
            context);
        ASSERT_EQ(request.Send(), platform::kHttpOk) << c.path;
        uint64_t read = 0;
        uint64_t largestSeen = 0;
        std::vector<char> buffer(64 << 10);
        for (;;) {
            uint32_t got = 0;
            uint32_t answer = request->ReadData(buffer.data(), buffer.size(), &got);
            if (answer == platform::kHttpPending) {
                answer = request.Await(answer);
                ASSERT_EQ(answer, platform::kHttpOk) << c.path;
                continue;
            }
            ASSERT_EQ(answer, platform::kHttpOk) << c.path;
            if (got == 0) {
                break;
            }
            read += got;
            // The entry has taken every byte read so far.
            const FolderViewC view = LookAt(folder_);
            largestSeen = std::max(largestSeen, view.largest);
            ASSERT_LE(view.largest, kEntryLimit) << c.path << " at " << read;
            if (read > kEntryLimit) {
                ASSERT_EQ(view.files, 0u) << c.path << " at " << read;
            }
        }
        EXPECT_EQ(read, c.bytes) << c.path;
        platform::UrlCacheWritesC::Get().Flush();
        UrlCacheEntryC entry;
        EXPECT_EQ(cache_.Lookup(server_.GetUrl(c.path), &entry), c.kept) << c.path;
        if (!c.kept) {
            EXPECT_EQ(LookAt(folder_).files, 0u) << c.path;
        }
        // The endless body's entry went on in a file before it passed the bound; the one
        // announced too large never had one.
        if (!c.announced && !c.kept) {
            EXPECT_GT(largestSeen, UrlCacheWriterC::kMemoryBytes) << c.path;
        }
        if (c.announced) {
            EXPECT_EQ(largestSeen, 0u) << c.path;
        }
    }
}

// An entry file larger than one entry may be (one of an earlier version, or kept before the
// limit was lowered) answers nothing and is not read into memory; a new one that large is not
// added.
TEST_F(UrlCacheBoundsTest, AnEntryFileLargerThanOneEntryMayBeIsNeitherReadNorAdded) {
    const std::string body(kEntryLimit / 2, 'b');
    ASSERT_TRUE(cache_.AddEntry("http://h/large", body, "HTTP/1.0 200 OK\r\n\r\n"));
    UrlCacheEntryC entry;
    ASSERT_TRUE(cache_.Lookup("http://h/large", &entry));
    cache_.SetSizeLimit(kLimit / 4);
    EXPECT_FALSE(cache_.Lookup("http://h/large", &entry));
    EXPECT_FALSE(cache_.AddEntry("http://h/other", body, "HTTP/1.0 200 OK\r\n\r\n"));
    cache_.SetSizeLimit(kLimit);
    ASSERT_TRUE(cache_.Lookup("http://h/large", &entry));
    EXPECT_EQ(entry.body, body);
}

// Kills the child process `pid` when it goes, so that a failed test leaves no process behind.
class ChildC {
public:
    explicit ChildC(pid_t pid) : pid_(pid) {}
    ~ChildC() { Kill(); }
    ChildC(const ChildC&) = delete;
    ChildC& operator=(const ChildC&) = delete;

    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = 0;
        }
    }

private:
    pid_t pid_;
};

// A process killed while it wrote an endless body into the cache leaves its unfinished entry
// file; the next process to reach the folder removes it, and with it every unfinished entry file
// that no writer holds, and nothing else: not those that a live process writes (also one whose
// id cannot be seen here, as in another PID namespace), not files the cache never names, not
// folders.
TEST(UrlCacheSweepTest, WhatAKilledWriterLeftGoesWhenTheFolderIsNextReached) {
    test_support::ScratchDirC scratch;
    const std::string folder = scratch.File("urlcache");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        close(ready[0]);
        const UrlCacheC cache(folder);
        UrlCacheWriterC entry =
            cache.BeginEntry("http://h/endless", "HTTP/1.0 200 OK\r\n\r\n", std::nullopt);
        // Past what is kept in memory: the body goes on in a file of the folder.
        entry.Append(std::string(UrlCacheWriterC::kMemoryBytes + 1, 'x'));
        const char written = entry.IsOpen() ? 1 : 0;
        if (write(ready[1], &written, 1) != 1) {
            _exit(1);
        }
        for (;;) {
            pause();
        }
    }
    ChildC child(writer);
    close(ready[1]);
    char written = 0;
    ASSERT_EQ(read(ready[0], &written, 1), 1);
    close(ready[0]);
    ASSERT_EQ(written, 1);
    child.Kill();
    std::vector<std::string> left;
    for (const auto& item : fs::directory_iterator(folder)) {
        left.push_back(item.path().filename().string());
    }
    ASSERT_EQ(left.size(), 1u);
    const std::string killed = left[0];
    EXPECT_EQ(killed.rfind("new-" + std::to_string(writer) + "-", 0), 0u) << killed;

    // Another gone process's file, and what must stay.
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(gone, &status, 0), gone);
    const std::string goneFile = "new-" + std::to_string(gone) + "-Zz99Yy";
    const pid_t unseen = test_support::DeadProcessId();
    ASSERT_GT(unseen, 0);
    const std::string heldFile = "new-" + std::to_string(unseen) + "-Ab12Cd";
    const std::vector<std::string> kept = {
        heldFile,  // a live process writes it
        "new-notes.txt",
        "new-" + std::to_string(gone) + "-Ab1",  // not six letters or digits
        "new-0-Ab12Cd",
        "new-x" + std::to_string(gone) + "-Ab12Cd",
        "holiday.jpg",
    };
    scratch.Write("urlcache/" + goneFile, "left");
    for (const std::string& name : kept) {
        scratch.Write("urlcache/" + name, "mine");
    }
    fs::create_directory(folder + "/new-" + std::to_string(gone) + "-Qq11Rr");
    const test_support::ChildLockHolderC liveWriter(folder + "/" + heldFile);
    ASSERT_TRUE(liveWriter.IsHolding());

    const UrlCacheC cache(folder);
    UrlCacheEntryC entry;
    EXPECT_FALSE(cache.Lookup("http://h/endless", &entry));
    EXPECT_FALSE(fs::exists(folder + "/" + killed));
    EXPECT_FALSE(fs::exists(folder + "/" + goneFile));
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder + "/new-" + std::to_string(gone) + "-Qq11Rr"));
}

}  // namespace
