#include "platform/inet/url_cache_writes.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>

#include "platform/inet/url_cache.h"
#include "platform/inet/url_cache_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::UrlCacheC;
using platform::UrlCacheEntryC;
using platform::UrlCacheKeptEntryC;
using platform::UrlCacheWritesC;

constexpr char kHeaders[] = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n";

// Holds the writing thread before each entry until it is opened.
class GateC {
public:
    UrlCacheWritesC::BeforeWriteHook Hook() {
        return [this](const std::string& entryPath) {
            std::unique_lock<std::mutex> lock(mutex_);
            arrived_ = entryPath;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
        };
    }
    // The file of the first entry that the thread is about to write, once it is held.
    std::string WaitForArrival() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !arrived_.empty(); });
        return arrived_;
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string arrived_;
    bool open_ = false;
};

class UrlCacheWritesTest : public testing::Test {
protected:
    UrlCacheKeptEntryC Kept(const std::string& url, const std::string& body) const {
        return {folder_, entryPath_, url, kHeaders, body};
    }

    test_support::ScratchDirC scratch_;
    const std::string folder_ = scratch_.File("urlcache");
    const std::string entryPath_ = folder_ + "/0123456789abcdef.ent";
};

TEST_F(UrlCacheWritesTest, AnswersLookUpsFromAnEntryThatWaitsToBeWritten) {
    GateC gate;
    UrlCacheWritesC writes(gate.Hook());
    writes.Add(Kept("http://h/a.png", "picture"));

    UrlCacheEntryC entry;
    ASSERT_EQ(writes.Find(entryPath_, "http://h/a.png", &entry), UrlCacheWritesC::Found::kEntry);
    EXPECT_EQ(entry.body, "picture");
    EXPECT_EQ(entry.headers, kHeaders);
    // Another address whose file is the same has no entry; another file is not waiting.
    EXPECT_EQ(writes.Find(entryPath_, "http://h/b.png", &entry), UrlCacheWritesC::Found::kOther);
    EXPECT_EQ(writes.Find(folder_ + "/other.ent", "http://h/a.png", &entry),
              UrlCacheWritesC::Found::kNone);
    EXPECT_FALSE(std::filesystem::exists(entryPath_));

    gate.Open();
    writes.Flush();
    EXPECT_EQ(writes.Find(entryPath_, "http://h/a.png", &entry), UrlCacheWritesC::Found::kNone);
    UrlCacheEntryC stored;
    ASSERT_TRUE(platform::ReadUrlCacheFile(entryPath_, "http://h/a.png", &stored));
    EXPECT_EQ(stored.body, "picture");
    EXPECT_EQ(stored.headers, kHeaders);
}

TEST_F(UrlCacheWritesTest, TheEntryThatCameLastForAFileAnswersAndStays) {
    GateC gate;
    UrlCacheWritesC writes(gate.Hook());
    writes.Add(Kept("http://h/a.png", "old"));
    writes.Add(Kept("http://h/a.png", "new"));
    UrlCacheEntryC entry;
    ASSERT_EQ(writes.Find(entryPath_, "http://h/a.png", &entry), UrlCacheWritesC::Found::kEntry);
    EXPECT_EQ(entry.body, "new");

    // A later entry of another address with the same file hides the address's entry.
    writes.Add(Kept("http://h/b.png", "other"));
    EXPECT_EQ(writes.Find(entryPath_, "http://h/a.png", &entry), UrlCacheWritesC::Found::kOther);

    gate.Open();
    writes.Flush();
    EXPECT_FALSE(platform::ReadUrlCacheFile(entryPath_, "http://h/a.png", &entry));
    ASSERT_TRUE(platform::ReadUrlCacheFile(entryPath_, "http://h/b.png", &entry));
    EXPECT_EQ(entry.body, "other");
}

TEST_F(UrlCacheWritesTest, ALookUpOfAnEntryWithItsBodyInAFileWaitsUntilItIsInPlace) {
    const std::string url = "http://h/large.png";
    const std::string body(platform::UrlCacheWriterC::kMemoryBytes + 1, 'x');
    const UrlCacheC cache(folder_);
    platform::UrlCacheWriterC writer = cache.BeginEntry(url, kHeaders, std::nullopt);
    writer.Append(body);  // goes on in a file of its own
    GateC gate;
    UrlCacheWritesC writes(gate.Hook());
    writes.Add(std::move(writer));

    const std::string entryPath = gate.WaitForArrival();
    EXPECT_FALSE(std::filesystem::exists(entryPath));

    std::future<UrlCacheWritesC::Found> lookUp = std::async(std::launch::async, [&] {
        UrlCacheEntryC entry;
        return writes.Find(entryPath, url, &entry);
    });
    gate.Open();
    EXPECT_EQ(lookUp.get(), UrlCacheWritesC::Found::kNone);
    writes.Flush();
    UrlCacheEntryC entry;
    ASSERT_TRUE(cache.Lookup(url, &entry));
    EXPECT_EQ(entry.body, body);
}

TEST_F(UrlCacheWritesTest, ALoneEntryIsWrittenWithoutAFlush) {
    GateC gate;
    gate.Open();
    UrlCacheWritesC writes(gate.Hook());
    writes.Add(Kept("http://h/a.png", "picture"));
    // The thread comes to it after the batch's delay, though nothing else comes.
    EXPECT_EQ(gate.WaitForArrival(), entryPath_);
}

TEST_F(UrlCacheWritesTest, EndingPutsInPlaceWhatWaits) {
    {
        UrlCacheWritesC writes;
        writes.Add(Kept("http://h/a.png", "picture"));
    }
    UrlCacheEntryC entry;
    ASSERT_TRUE(platform::ReadUrlCacheFile(entryPath_, "http://h/a.png", &entry));
    EXPECT_EQ(entry.body, "picture");
}

TEST_F(UrlCacheWritesTest, AnEntryCommittedLaterIsFoundAtOnceAndInTheFolderOnceFlushed) {
    const UrlCacheC cache(folder_);
    for (const std::string body : {"first", "second"}) {
        platform::UrlCacheWriterC writer =
            cache.BeginEntry("http://h/a.png", kHeaders, std::nullopt);
        writer.Append(body);
        writer.CommitLater();
        EXPECT_FALSE(writer.IsOpen());
        UrlCacheEntryC entry;
        ASSERT_TRUE(cache.Lookup("http://h/a.png", &entry));
        EXPECT_EQ(entry.body, body);
    }
    UrlCacheWritesC::Get().Flush();
    size_t files = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder_)) {
        UrlCacheEntryC entry;
        ASSERT_TRUE(platform::ReadUrlCacheFile(item.path().string(), "http://h/a.png", &entry));
        EXPECT_EQ(entry.body, "second");
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(UrlCacheWritesTest, AnEntryAddedAtOnceReplacesOneThatWaits) {
    const UrlCacheC cache(folder_);
    platform::UrlCacheWriterC writer = cache.BeginEntry("http://h/a.png", kHeaders, std::nullopt);
    writer.Append("old");
    writer.CommitLater();
    ASSERT_TRUE(cache.AddEntry("http://h/a.png", "new", kHeaders));
    UrlCacheWritesC::Get().Flush();
    UrlCacheEntryC entry;
    ASSERT_TRUE(cache.Lookup("http://h/a.png", &entry));
    EXPECT_EQ(entry.body, "new");
}

}  // namespace
