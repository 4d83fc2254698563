/*
 * Tests the per-location index timestamp kept as a registry value under the index subkey. Each
 * value's name is an escaped form of the location, and its text holds a modified time and an
 * indexed time. The fixture holds an index_test::OwnRegistryC for each test, supplies a clock that
 * advances on every reading, and has helpers that read or write a value's raw text. The tests
 * cover round trips of the name encoding, the text form of the times, staleness for each kind of
 * raw value, logging when a delete is refused, and how MarkChanged and MarkIndexed interact.
 */
#include "galleries/search/reg_timestamp.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/util/log_file.h"
#include "engine/util/registry_values.h"
#include "tests/galleries/index_test_support.h"
#include "tests/support/registry_refusal.h"
#include "tests/support/scratch_dir.h"

using engine::CloseLog;
using engine::FileTime;
using engine::OpenLog;
using engine::RegReadString;
using engine::RegWriteString;
using galleries::DecodeIndexValueName;
using galleries::EncodeIndexValueName;
using galleries::FileTimeClockC;
using galleries::ReadIndexLocations;
using galleries::RegTimestampC;

namespace {

using index_test::kIndexSubkey;

constexpr char kLocation[] = "/home/Me/Pictures";

class RegTimestampTest : public ::testing::Test {
protected:
    // A clock that moves on by 10 at every reading.
    FileTimeClockC Clock() {
        // now starts at 1000, so readings give 1010, 1020 and so on. Each MarkChanged therefore
        // records a later time than the previous one, which ChangeDuringIndexingKeepsTheValueStale
        // relies on.
        return [this] { return now += 10; };
    }

    std::string RawValue(const std::string& location) {
        return RegReadString(platform::HKEY_CURRENT_USER, kIndexSubkey,
                             EncodeIndexValueName(location));
    }

    void SetRawValue(const std::string& location, const std::string& text) {
        ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kIndexSubkey,
                                   EncodeIndexValueName(location), text.c_str()));
    }

    index_test::OwnRegistryC registry;
    FileTime now = 1000;
};

// Each uppercase letter is marked with a preceding ^ and a literal ^ is doubled. For "/^A" that
// gives "^^" for the caret, then "^A" for the letter.
TEST(IndexValueNameTest, LocationsThatDifferInCaseGetDifferentNames) {
    const struct {
        const char* location;
        const char* name;
    } cases[] = {
        {"/home/me/pics", "/home/me/pics"},
        {"/home/Me/Pics", "/home/^Me/^Pics"},
        {"/a^b", "/a^^b"},
        {"/^A", "/^^^A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeIndexValueName(c.location), c.name) << c.location;
        std::string location;
        ASSERT_TRUE(DecodeIndexValueName(c.name, &location)) << c.name;
        EXPECT_EQ(location, c.location);
    }
    // None of these can come from the encoder: an unmarked uppercase letter, a ^ before a
    // lowercase letter, and a trailing lone ^.
    for (const char* foreign : {"/Pics", "/^pics", "/pics^"}) {
        std::string location;
        EXPECT_FALSE(DecodeIndexValueName(foreign, &location)) << foreign;
    }
}

TEST_F(RegTimestampTest, TimesAreWrittenAsFourSignedHalves) {
    const RegTimestampC stamp(kIndexSubkey, kLocation, Clock());
    // The order is modified low, modified high, indexed low, indexed high. The low half 0xFFFFFFFF
    // is printed as a signed 32-bit number, which gives -1.
    ASSERT_TRUE(stamp.WriteTimes(0x00000001'00000002, 0x7FFFFFFF'FFFFFFFF));
    EXPECT_EQ(RawValue(kLocation), "2:1:-1:2147483647");
    FileTime modified = 0;
    FileTime indexed = 0;
    ASSERT_TRUE(stamp.ReadTimes(&modified, &indexed));
    EXPECT_EQ(modified, 0x00000001'00000002u);
    EXPECT_EQ(indexed, 0x7FFFFFFF'FFFFFFFFu);
}

TEST_F(RegTimestampTest, StalenessByValue) {
    const struct {
        const char* value;  // null: no value
        bool stale;
    } cases[] = {
        {nullptr, true},    {"0:0:0:0", false}, {"1:2:3", false},
        {"5:0:5:0", false}, {"5:0:4:0", true},  {"x", false},
    };
    for (const auto& c : cases) {
        const RegTimestampC stamp(kIndexSubkey, kLocation, Clock());
        // Every case uses the same location, so the value left by the previous case must be
        // removed first.
        stamp.DeleteValue();
        if (c.value != nullptr) {
            SetRawValue(kLocation, c.value);
        }
        EXPECT_EQ(stamp.IsStale(), c.stale) << (c.value ? c.value : "(none)");
    }
}

TEST_F(RegTimestampTest, AValueThatCannotBeDeletedIsLogged) {
    const RegTimestampC stamp(kIndexSubkey, kLocation, Clock());
    ASSERT_TRUE(stamp.WriteTimes(1, 1));
    const test_support::RegistryRefusalC refusal(platform::RegHive::kCurrentUser);
    ASSERT_TRUE(refusal.IsActive());
    const test_support::ScratchDirC scratch;
    const std::string log = scratch.File("fetchmere.log");
    ASSERT_TRUE(OpenLog(log));
    stamp.DeleteValue();
    CloseLog();
    // With deletion refused, the value from WriteTimes(1, 1) survives as low 1 and high 0 for both
    // times.
    EXPECT_EQ(RawValue(kLocation), "1:0:1:0");
    const std::string text = test_support::ReadFile(log);
    EXPECT_NE(text.find("Registry value " + EncodeIndexValueName(kLocation) + " of " +
                        kIndexSubkey + " not deleted (error "),
              std::string::npos)
        << text;
}

TEST_F(RegTimestampTest, LocationsInOtherLetterCaseHaveTheirOwnValues) {
    RegTimestampC upper(kIndexSubkey, "/x/Pics", Clock());
    const RegTimestampC lower(kIndexSubkey, "/x/pics", Clock());
    upper.MarkIndexed(0);
    EXPECT_FALSE(upper.IsStale());
    EXPECT_TRUE(lower.IsStale());  // no value of its own
    // Only the marked location has a value, and its decoded name keeps its letter case.
    EXPECT_EQ(ReadIndexLocations(kIndexSubkey), std::vector<std::string>{"/x/Pics"});
}

TEST_F(RegTimestampTest, ChangeMakesStaleAndIndexMakesCurrent) {
    RegTimestampC stamp(kIndexSubkey, kLocation, Clock());
    stamp.MarkChanged();
    EXPECT_TRUE(stamp.IsStale());
    stamp.MarkIndexed(stamp.GetModifiedTime());
    EXPECT_FALSE(stamp.IsStale());
}

TEST_F(RegTimestampTest, ChangeDuringIndexingKeepsTheValueStale) {
    RegTimestampC stamp(kIndexSubkey, kLocation, Clock());
    stamp.MarkChanged();
    const FileTime startedFrom = stamp.GetModifiedTime();
    stamp.MarkChanged();
    // The second change is later than startedFrom, so indexing from the older time leaves the
    // value stale.
    stamp.MarkIndexed(startedFrom);
    EXPECT_TRUE(stamp.IsStale());

    const FileTime again = stamp.GetModifiedTime();
    stamp.MarkIndexed(again);
    EXPECT_FALSE(stamp.IsStale());
}

TEST_F(RegTimestampTest, ChangeIsStaleEvenWhenTheClockLagsBehind) {
    // The clock reads 7, below the stored 50, yet the change must still make the value stale.
    RegTimestampC stamp(kIndexSubkey, kLocation, [] { return FileTime{7}; });
    ASSERT_TRUE(stamp.WriteTimes(50, 50));
    stamp.MarkChanged();
    EXPECT_TRUE(stamp.IsStale());
}

}  // namespace
