#include "platform/inet/url_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::UrlCacheC;
using platform::UrlCacheEntryC;
using platform::UrlCacheWriterC;

// The regular files of a folder.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (item.is_regular_file()) {
            files.push_back(item.path());
        }
    }
    return files;
}

TEST(UrlCache, AnswersForTheAddressesItKeeps) {
    test_support::ScratchDirC scratch;
    const UrlCacheC cache(scratch.File("cache/urlcache"));
    UrlCacheEntryC entry;
    EXPECT_FALSE(cache.Lookup("http://h/a", &entry));

    ASSERT_TRUE(cache.AddEntry("http://h/a", "body a", "HTTP/1.0 200 OK\r\n\r\n"));
    ASSERT_TRUE(cache.AddEntry("http://h/a?x=1", "body b", "HTTP/1.0 200 OK\r\nX: 1\r\n\r\n"));
    ASSERT_TRUE(cache.Lookup("http://h/a", &entry));
    EXPECT_EQ(entry.body, "body a");
    EXPECT_EQ(entry.headers, "HTTP/1.0 200 OK\r\n\r\n");
    ASSERT_TRUE(cache.Lookup("http://h/a?x=1", &entry));
    EXPECT_EQ(entry.body, "body b");
    EXPECT_FALSE(cache.Lookup("http://h/A", &entry));

    // A new entry replaces the old one.
    ASSERT_TRUE(cache.AddEntry("http://h/a", "", "HTTP/1.0 200 OK\r\nNew: 1\r\n\r\n"));
    ASSERT_TRUE(cache.Lookup("http://h/a", &entry));
    EXPECT_EQ(entry.body, "");
    EXPECT_EQ(entry.headers, "HTTP/1.0 200 OK\r\nNew: 1\r\n\r\n");
}

TEST(UrlCache, StaysWithinItsSizeLimitByDroppingTheLeastRecentlyUsed) {
    test_support::ScratchDirC scratch;
    const UrlCacheC cache(scratch.File("limited"));
    const std::string headers = "HTTP/1.0 200 OK\r\n\r\n";
    const std::string body(1000, 'x');
    // Room for eight entries (a body, its address and headers, the sizes' line) but not nine;
    // one entry may take an eighth of the limit.
    cache.SetSizeLimit(8 * (body.size() + 100));
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(cache.AddEntry("http://h/" + std::to_string(i), body, headers)) << i;
    }
    UrlCacheEntryC entry;
    ASSERT_TRUE(cache.Lookup("http://h/1", &entry));  // now the most recently used
    ASSERT_TRUE(cache.AddEntry("http://h/9", body, headers));
    EXPECT_TRUE(cache.Lookup("http://h/1", &entry));
    EXPECT_FALSE(cache.Lookup("http://h/2", &entry));
    for (int i = 3; i <= 9; ++i) {
        EXPECT_TRUE(cache.Lookup("http://h/" + std::to_string(i), &entry)) << i;
    }
    EXPECT_EQ(ListFiles(scratch.Path() / "limited").size(), 8u);  // nothing of the dropped one

    // An entry larger than one entry may be is not kept, and pushes out nothing.
    EXPECT_FALSE(cache.AddEntry("http://h/big", std::string(2 * body.size(), 'y'), headers));
    EXPECT_FALSE(cache.Lookup("http://h/big", &entry));
    EXPECT_TRUE(cache.Lookup("http://h/3", &entry));
    EXPECT_EQ(ListFiles(scratch.Path() / "limited").size(), 8u);
}

TEST(UrlCache, FolderRemovedMeanwhileIsMadeAgain) {
    test_support::ScratchDirC scratch;
    const UrlCacheC cache(scratch.File("gone/urlcache"));
    ASSERT_TRUE(cache.AddEntry("http://h/a", "a", "HTTP/1.0 200 OK\r\n\r\n"));
    std::filesystem::remove_all(scratch.Path() / "gone");
    ASSERT_TRUE(cache.AddEntry("http://h/b", "b", "HTTP/1.0 200 OK\r\n\r\n"));
    UrlCacheEntryC entry;
    EXPECT_TRUE(cache.Lookup("http://h/b", &entry));
}

TEST(UrlCache, NamesEntriesSafelyInAPrivateFolder) {
    test_support::ScratchDirC scratch;
    const UrlCacheC cache(scratch.File("urlcache"));
    const std::string hostile = "http://h/../../escape/" + std::string(300, 'a');
    ASSERT_TRUE(cache.AddEntry(hostile, "x", ""));
    UrlCacheEntryC entry;
    ASSERT_TRUE(cache.Lookup(hostile, &entry));
    EXPECT_EQ(entry.body, "x");
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "escape"));
    EXPECT_FALSE(cache.AddEntry("http://h/a\nforged", "x", ""));

    struct stat info;
    ASSERT_EQ(stat(scratch.File("urlcache").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Nothing is left over but the entry itself, named after a hash.
    const std::vector<std::filesystem::path> files = ListFiles(scratch.Path() / "urlcache");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().size(), 16u + 4u) << files[0];
    EXPECT_EQ(files[0].extension(), ".ent");
}

TEST(UrlCache, AnEntryBeingWrittenIsSeenOnlyWhenWhole) {
    test_support::ScratchDirC scratch;
    const UrlCacheC cache(scratch.File("urlcache"));
    const std::string headers = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n";
    ASSERT_TRUE(cache.AddEntry("http://h/p", "old", "HTTP/1.0 200 OK\r\n\r\n"));
    UrlCacheEntryC entry;
    // The body size known beforehand (a Content-Length) or not (a body that ends with its
    // connection): the same entry either way.
    for (const std::optional<uint64_t> declared :
         {std::optional<uint64_t>(9), std::optional<uint64_t>()}) {
        {
            UrlCacheWriterC writer = cache.BeginEntry("http://h/p", headers, declared);
            ASSERT_TRUE(writer.IsOpen());
            writer.Append("new ");
            writer.Append("body");
            ASSERT_TRUE(cache.Lookup("http://h/p", &entry));
            EXPECT_EQ(entry.body, "old");
            writer.Append("!");
            ASSERT_TRUE(writer.Commit());
            EXPECT_FALSE(writer.IsOpen());
        }
        ASSERT_TRUE(cache.Lookup("http://h/p", &entry));
        EXPECT_EQ(entry.body, "new body!");
        EXPECT_EQ(entry.headers, headers);
        ASSERT_TRUE(cache.AddEntry("http://h/p", "old", "HTTP/1.0 200 OK\r\n\r\n"));
    }

    // A body too large to be kept in memory goes on in a file, with the same entry in the end;
    // what is kept in memory leaves nothing in the folder until it is committed.
    {
        const std::string large(UrlCacheWriterC::kMemoryBytes + 1000, 'x');
        UrlCacheWriterC writer = cache.BeginEntry("http://h/large", headers, large.size());
        writer.Append(std::string_view(large).substr(0, 1000));
        EXPECT_EQ(ListFiles(scratch.Path() / "urlcache").size(), 1u);
        writer.Append(std::string_view(large).substr(1000));
        ASSERT_TRUE(writer.Commit());
        ASSERT_TRUE(cache.Lookup("http://h/large", &entry));
        EXPECT_EQ(entry.body, large);
        EXPECT_EQ(ListFiles(scratch.Path() / "urlcache").size(), 2u);
    }

    // An entry dropped, or given up without being committed, leaves nothing behind.
    {
        UrlCacheWriterC dropped = cache.BeginEntry("http://h/q", headers, std::nullopt);
        dropped.Append("part");
        UrlCacheWriterC abandoned = cache.BeginEntry("http://h/r", headers, 10);
        abandoned.Append("part");
        dropped.Drop();
        EXPECT_FALSE(dropped.Commit());
    }
    EXPECT_FALSE(cache.Lookup("http://h/q", &entry));
    EXPECT_FALSE(cache.Lookup("http://h/r", &entry));
    EXPECT_EQ(ListFiles(scratch.Path() / "urlcache").size(), 2u);
    EXPECT_FALSE(cache.BeginEntry("http://h/a\rforged", headers, std::nullopt).IsOpen());
}

// A file in the entry's place that a crash left unfinished (its data not all on the disk, or put
// in place before its body size was written) or that was changed is no entry.
TEST(UrlCache, AFileThatIsNotWholeIsNoEntry) {
    test_support::ScratchDirC scratch;
    const std::string url = "http://h/picture.jpg";
    const std::string headers = "HTTP/1.1 200 OK\r\n\r\n";
    const std::string body = "0123456789abcdef";
    std::string whole;
    {
        const UrlCacheC cache(scratch.File("source"));
        ASSERT_TRUE(cache.AddEntry(url, body, headers));
        whole = test_support::ReadFile(ListFiles(scratch.Path() / "source").at(0));
    }
    ASSERT_EQ(whole.size(), 31 + url.size() + 1 + headers.size() + body.size());
    const std::string record = whole.substr(0, whole.size() - body.size());
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"zeros", std::string(whole.size(), '\0')},
        {"cut in the first line", whole.substr(0, 20)},
        {"cut in the address", whole.substr(0, 40)},
        {"cut in the headers", record.substr(0, record.size() - 2)},
        {"cut in the body", whole.substr(0, whole.size() - 1)},
        {"longer than its sizes", whole + "x"},
        {"body size never written", std::string(whole).replace(14, 16, std::string(16, 'f'))},
        {"sizes not hexadecimal", std::string(whole).replace(5, 1, "g")},
    };
    const std::string folder = scratch.File("urlcache");
    const UrlCacheC cache(folder);
    ASSERT_TRUE(cache.AddEntry(url, body, headers));
    const std::filesystem::path place = ListFiles(folder).at(0);
    UrlCacheEntryC entry;
    ASSERT_TRUE(cache.Lookup(url, &entry));
    for (const auto& c : cases) {
        std::ofstream(place, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(cache.Lookup(url, &entry)) << c.what;
    }
    std::ofstream(place, std::ios::binary | std::ios::trunc) << whole;
    ASSERT_TRUE(cache.Lookup(url, &entry));
    EXPECT_EQ(entry.body, body);
    EXPECT_EQ(entry.headers, headers);
}

// A later process finds the entries of an earlier one and counts them against the size limit; it
// removes the files of the cache's earlier layout (a body and a record per entry) and those of
// entries that a process began and left unfinished long ago.
TEST(UrlCache, EntriesOfAnEarlierRunAreKeptAndCounted) {
    test_support::ScratchDirC scratch;
    const std::string headers = "HTTP/1.0 200 OK\r\n\r\n";
    const std::string body(1000, 'x');
    {
        const UrlCacheC earlier(scratch.File("earlier"));
        for (int i = 1; i <= 8; ++i) {
            ASSERT_TRUE(earlier.AddEntry("http://h/" + std::to_string(i), body, headers)) << i;
        }
    }
    // Another folder is another process's view: the index of this one has not been read yet.
    std::filesystem::copy(scratch.Path() / "earlier", scratch.Path() / "later");
    scratch.Write("later/0123456789abcdef.body", "old layout");
    scratch.Write("later/0123456789abcdef.rec", "http://h/old\n");
    // Entries begun and never finished: one by a process that ended long ago, one that may still
    // be being written.
    const std::filesystem::path abandoned = scratch.Write("later/new-Ab12Cd", "fmc1 0000");
    const std::filesystem::path recent = scratch.Write("later/new-Ef34Gh", "fmc1 0000");
    std::filesystem::last_write_time(
        abandoned, std::filesystem::file_time_type::clock::now() - std::chrono::hours(25));
    const UrlCacheC cache(scratch.File("later"));
    cache.SetSizeLimit(8 * (body.size() + 100));
    UrlCacheEntryC entry;
    // Used in this order, so that 2 is the least recently used (the copies' times give no order).
    for (const int i : {2, 3, 4, 5, 6, 7, 8, 1}) {
        ASSERT_TRUE(cache.Lookup("http://h/" + std::to_string(i), &entry)) << i;
        EXPECT_EQ(entry.body, body);
    }
    ASSERT_TRUE(cache.AddEntry("http://h/9", body, headers));
    EXPECT_TRUE(cache.Lookup("http://h/1", &entry));
    EXPECT_FALSE(cache.Lookup("http://h/2", &entry));
    EXPECT_TRUE(cache.Lookup("http://h/9", &entry));
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_TRUE(std::filesystem::exists(recent));
    EXPECT_EQ(ListFiles(scratch.Path() / "later").size(), 9u);  // eight entries, the recent one
}

TEST(UrlCache, DefaultFolderFollowsTheCacheHome) {
    {
        test_support::ScopedEnvC cacheHome("XDG_CACHE_HOME", "/x/cache");
        EXPECT_EQ(UrlCacheC::GetDefaultFolder(), "/x/cache/fetchmere/urlcache");
    }
    test_support::ScopedEnvC cacheHome("XDG_CACHE_HOME", std::nullopt);
    test_support::ScopedEnvC home("HOME", "/home/u");
    EXPECT_EQ(UrlCacheC::GetDefaultFolder(), "/home/u/.cache/fetchmere/urlcache");
}

}  // namespace
