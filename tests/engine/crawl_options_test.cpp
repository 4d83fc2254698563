/*
 * Pins down CrawlOptionsC and ClassifyUrl through what they return. One test fixes every default
 * value. Another changes one field at a time on copies of a base, splitting the fields into those
 * operator== ignores and those it compares. Another checks that a copy owns its own type and
 * pattern lists. The last two feed fixed addresses to ClassifyUrl; the cases show 2 for a disabled
 * type, 3 for a refusal by pattern, 1 for an enabled type and 0 otherwise.
 */
#include "engine/crawl/crawl_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {

namespace {

// Changing any default in CrawlOptionsC has to be matched here.
TEST(CrawlOptions, DefaultsAllowEverything) {
    const CrawlOptionsC options;
    EXPECT_EQ(1000, options.maxDepth);
    EXPECT_FALSE(options.sameServerOnly);
    EXPECT_EQ(10000, options.requestTimeoutMs);
    EXPECT_EQ(1000, options.bufferSize);
    EXPECT_EQ("", options.enabledTypes.Join());
    EXPECT_EQ("", options.disabledTypes.Join());
    EXPECT_EQ(0, options.minFileSize);
    EXPECT_EQ(0, options.maxFileSize);
    EXPECT_EQ(0, options.minPictureWidth);
    EXPECT_EQ(0, options.minPictureHeight);
    EXPECT_EQ(0, options.requiredPatterns.GetCount());
    EXPECT_EQ(0, options.ignoredPatterns.GetCount());
    EXPECT_EQ(0, options.priorityPatterns.GetCount());
    EXPECT_EQ(8, options.connectionsPerCrawl);
    EXPECT_EQ(2, options.connectionsPerServer);
}

TEST(CrawlOptions, EqualityComparesOnlyWhatDecidesTheKeptFiles) {
    using Change = std::function<void(CrawlOptionsC&)>;
    // Changes that must leave the options equal to base: timing, buffer and connection values, the
    // disabled types, and the same required patterns written in another order.
    const Change ignored[] = {
        [](CrawlOptionsC& o) { o.requestTimeoutMs = 1; },
        [](CrawlOptionsC& o) { o.bufferSize = 1; },
        [](CrawlOptionsC& o) { o.disabledTypes.AddExtension("exe"); },
        [](CrawlOptionsC& o) { o.connectionsPerCrawl = 1; },
        [](CrawlOptionsC& o) { o.connectionsPerServer = 1; },
        [](CrawlOptionsC& o) { o.requiredPatterns.Parse("b, a"); },
    };
    // Changes that must make the options unequal; "a, c" differs from base's "a, b" in one entry.
    const Change compared[] = {
        [](CrawlOptionsC& o) { o.maxDepth = 1; },
        [](CrawlOptionsC& o) { o.sameServerOnly = true; },
        [](CrawlOptionsC& o) { o.minFileSize = 1; },
        [](CrawlOptionsC& o) { o.maxFileSize = 1; },
        [](CrawlOptionsC& o) { o.minPictureWidth = 1; },
        [](CrawlOptionsC& o) { o.minPictureHeight = 1; },
        [](CrawlOptionsC& o) { o.enabledTypes.AddExtension("png"); },
        [](CrawlOptionsC& o) { o.requiredPatterns.Parse("a, c"); },
        [](CrawlOptionsC& o) { o.ignoredPatterns.Parse("x"); },
        [](CrawlOptionsC& o) { o.priorityPatterns.Parse("x"); },
    };
    // Base carries two required patterns, so the reordered list and the changed list above have
    // something to be compared with.
    CrawlOptionsC base;
    base.requiredPatterns.Parse("a, b");
    for (const Change& change : ignored) {
        // Each change works on a fresh copy, so one change never leaks into the next case.
        CrawlOptionsC other = base;
        change(other);
        EXPECT_TRUE(base == other);
    }
    for (const Change& change : compared) {
        CrawlOptionsC other = base;
        change(other);
        EXPECT_FALSE(base == other);
    }

    // Each entry of the left list is looked for in the right one, so the test is one-sided.
    CrawlOptionsC twice;
    twice.requiredPatterns.Parse("a, a");
    // Traced: twice holds a and a, and each is found in base's a and b, so twice == base holds;
    // base's b is not in twice, so the reverse fails.
    EXPECT_TRUE(twice == base);
    EXPECT_FALSE(base == twice);
}

// The original's lists must still join to their single entry after the copy gains entries, which
// fails if the two objects shared their lists.
TEST(CrawlOptions, CopiesShareNothing) {
    CrawlOptionsC original;
    original.enabledTypes.AddExtension("gif");
    original.ignoredPatterns.Add("ads");
    CrawlOptionsC copy = original;
    copy.enabledTypes.AddExtension("png");
    copy.ignoredPatterns.Add("tracker");
    EXPECT_EQ("gif", original.enabledTypes.Join());
    EXPECT_EQ("ads", original.ignoredPatterns.Join());
}

// Together the cases fix the order of the checks. A disabled type gives 2 even when an ignored
// pattern is present. A type that is both enabled and disabled gives 1. An enabled type still
// gives 3 when a pattern refuses it. An address that matches a required pattern but no listed type
// gives 0.
TEST(CrawlOptions, ClassifyUrlJudgesTypeThenPatterns) {
    CrawlOptionsC options;
    // The lists are set from space-separated text; the entry "com/" shows that the extension is
    // the text after the last dot, slash included.
    options.enabledTypes.SetFromString("jpg png com/");
    options.disabledTypes.SetFromString("exe png zip");
    options.ignoredPatterns.Parse("ads");
    options.requiredPatterns.Parse("host, setup");

    struct Case {
        const char* address;
        int32_t expected;
    } cases[] = {
        {"http://host/setup.exe", 2},      // disabled, whatever the patterns say
        {"http://host/ads/setup.EXE", 2},  // extensions compared ignoring case
        {"http://host/a.png", 1},          // enabled wins over disabled
        {"http://host/ads/a.jpg", 3},      // ignored pattern
        {"http://other/a.jpg", 3},         // no required pattern matches
        {"http://host/a.jpg", 1},         {"http://host/a.html", 0},
        {"http://host/a.zip?x=1", 0},  // the query is part of the extension
        {"http://www.host.com/", 1},   // the extension is "com/"
        {"http://host/noextension", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ClassifyUrl(options, c.address)) << c.address;
    }

    CrawlOptionsC open;
    // Options with empty lists and no patterns decide nothing, so any address gives 0.
    EXPECT_EQ(0, ClassifyUrl(open, "http://anything/x.y"));
}

// A pattern that cannot be read never matches. As an ignored pattern it refuses nothing; as a
// required pattern it makes every address miss, and so gives 3.
TEST(CrawlOptions, ClassifyUrlTreatsAMalformedPatternAsNotMatching) {
    CrawlOptionsC options;
    options.ignoredPatterns.Add("[ads");
    EXPECT_EQ(0, ClassifyUrl(options, "http://host/[ads"));
    options.requiredPatterns.Add("(host");
    EXPECT_EQ(3, ClassifyUrl(options, "http://host/"));
}

}  // namespace

}  // namespace engine
