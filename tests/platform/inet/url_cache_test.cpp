#include "platform/inet/url_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::UrlCacheC;
using platform::UrlCacheEntryC;

TEST(UrlCache, AnswersForTheAddressesItKeeps) {
    test_support::ScratchDirC scratch;
    const UrlCacheC cache(scratch.File("cache/urlcache"));
    UrlCacheEntryC entry;
    EXPECT_FALSE(cache.Lookup("http://h/a", &entry));

    ASSERT_TRUE(cache.AddEntry("http://h/a", "body a", "HTTP/1.0 200 OK\r\n\r\n"));
    ASSERT_TRUE(cache.AddEntry("http://h/a?x=1", "body b", "HTTP/1.0 200 OK\r\nX: 1\r\n\r\n"));
    ASSERT_TRUE(cache.Lookup("http://h/a", &entry));
    EXPECT_EQ(test_support::ReadFile(entry.filePath), "body a");
    EXPECT_EQ(entry.headers, "HTTP/1.0 200 OK\r\n\r\n");
    ASSERT_TRUE(cache.Lookup("http://h/a?x=1", &entry));
    EXPECT_EQ(test_support::ReadFile(entry.filePath), "body b");
    EXPECT_FALSE(cache.Lookup("http://h/A", &entry));

    // A new entry replaces the old one.
    ASSERT_TRUE(cache.AddEntry("http://h/a", "", "HTTP/1.0 200 OK\r\nNew: 1\r\n\r\n"));
    ASSERT_TRUE(cache.Lookup("http://h/a", &entry));
    EXPECT_EQ(test_support::ReadFile(entry.filePath), "");
    EXPECT_EQ(entry.headers, "HTTP/1.0 200 OK\r\nNew: 1\r\n\r\n");
}

TEST(UrlCache, StaysWithinItsSizeLimitByDroppingTheLeastRecentlyUsed) {
    test_support::ScratchDirC scratch;
    const UrlCacheC cache(scratch.File("limited"));
    const std::string headers = "HTTP/1.0 200 OK\r\n\r\n";
    const std::string body(1000, 'x');
    // Room for three entries (a body, its address and headers) but not four.
    cache.SetSizeLimit(3 * (body.size() + 40));
    for (const char* url : {"http://h/1", "http://h/2", "http://h/3"}) {
        ASSERT_TRUE(cache.AddEntry(url, body, headers)) << url;
    }
    UrlCacheEntryC entry;
    ASSERT_TRUE(cache.Lookup("http://h/1", &entry));  // now the most recently used
    ASSERT_TRUE(cache.AddEntry("http://h/4", body, headers));
    EXPECT_TRUE(cache.Lookup("http://h/1", &entry));
    EXPECT_FALSE(cache.Lookup("http://h/2", &entry));
    EXPECT_TRUE(cache.Lookup("http://h/3", &entry));
    EXPECT_TRUE(cache.Lookup("http://h/4", &entry));
    size_t files = 0;
    for (const auto& item : std::filesystem::directory_iterator(scratch.Path() / "limited")) {
        files += item.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 6u);  // three bodies and their records; nothing of the dropped entry

    // An entry larger than the limit is kept alone.
    ASSERT_TRUE(cache.AddEntry("http://h/big", std::string(10000, 'y'), headers));
    EXPECT_TRUE(cache.Lookup("http://h/big", &entry));
    EXPECT_FALSE(cache.Lookup("http://h/4", &entry));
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
    EXPECT_EQ(std::filesystem::path(entry.filePath).parent_path(), scratch.Path() / "urlcache");
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "escape"));
    EXPECT_FALSE(cache.AddEntry("http://h/a\nforged", "x", ""));

    struct stat info;
    ASSERT_EQ(stat(scratch.File("urlcache").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Nothing is left over but the entries themselves.
    for (const auto& file : std::filesystem::directory_iterator(scratch.Path() / "urlcache")) {
        EXPECT_NE(file.path().filename().string().rfind("new-", 0), 0u) << file.path();
    }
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
