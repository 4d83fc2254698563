/*
 * Tests the process-wide log. OpenLog empties and starts a file, and a second open fails while one
 * is open. LogLine writes printf-style text after the tick count, and CloseLog ends logging. The
 * fixture closes the log after each case, so every case starts with logging off. Lines splits a
 * file on CRLF and flags any bare line feed or unterminated last line, so every test also checks
 * line endings.
 */
#include "engine/util/log_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/thread_info.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using test_support::ReadFile;

// The log is process-wide: every case leaves it closed.
class LogFileTest : public testing::Test {
protected:
    // Without this, a log left open by one case would make the next case's OpenLog fail.
    void TearDown() override { CloseLog(); }

    test_support::ScratchDirC scratch_;
};

// The lines of the file, each without its "\r\n"; fails on a bare "\n".
std::vector<std::string> Lines(const std::string& content) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = content.find('\n'); end != std::string::npos;
         end = content.find('\n', start)) {
        // A line feed with no '\r' just before it is a bare line feed. The substr below drops the
        // '\r' from each line.
        EXPECT_TRUE(end > start && content[end - 1] == '\r') << "bare line feed at " << end;
        lines.push_back(content.substr(start, end - start - 1));
        start = end + 1;
    }
    // After the loop, start sits just past the last '\n', so any text beyond it is a line without
    // an ending. Empty content gives no lines.
    EXPECT_EQ(content.size(), start) << "unterminated last line";
    return lines;
}

TEST_F(LogFileTest, LinesBeforeOpeningAreDropped) {
    LogLine("before %d", 1);
    const std::string path = scratch_.File("a.log");
    ASSERT_TRUE(OpenLog(path));
    LogLine("after %d", 2);
    const std::vector<std::string> lines = Lines(ReadFile(path));
    ASSERT_EQ(1u, lines.size());
    EXPECT_THAT(lines[0], testing::EndsWith(" after 2"));
}

TEST_F(LogFileTest, LineIsTheSignedTickInEightColumnsThenTheFormattedText) {
    const std::string path = scratch_.File("a.log");
    ASSERT_TRUE(OpenLog(path));
    // The tick is cast to int32_t because the log prints it signed. Reading it before and after
    // the call bounds the value written.
    const int32_t before = static_cast<int32_t>(platform::GetTickCount());
    LogLine("Connecting     : %s", "host");
    const int32_t after = static_cast<int32_t>(platform::GetTickCount());

    const std::vector<std::string> lines = Lines(ReadFile(path));
    ASSERT_EQ(1u, lines.size());
    const std::string text = "Connecting     : host";
    ASSERT_THAT(lines[0], testing::EndsWith(text));
    const std::string prefix = lines[0].substr(0, lines[0].size() - text.size());
    const int32_t tick = std::stoi(prefix);
    char expected[16];
    // The prefix must be exactly "%8d " of the parsed tick. For example, 1234 gives four spaces,
    // "1234", then one space.
    std::snprintf(expected, sizeof expected, "%8d ", tick);
    EXPECT_EQ(expected, prefix);
    EXPECT_LE(before, tick);
    EXPECT_LE(tick, after);
}

TEST_F(LogFileTest, TextWithItsOwnLineFeedGetsOnePrefixAndCrLfEverywhere) {
    const std::string path = scratch_.File("a.log");
    ASSERT_TRUE(OpenLog(path));
    // The embedded '\n' must come out as CRLF, and the continuation line gets no tick prefix.
    LogLine("first\nsecond");
    const std::vector<std::string> lines = Lines(ReadFile(path));
    ASSERT_EQ(2u, lines.size());
    EXPECT_THAT(lines[0], testing::EndsWith(" first"));
    EXPECT_EQ("second", lines[1]);
}

TEST_F(LogFileTest, SecondOpenFailsAndTheFirstFileStaysInUse) {
    const std::string first = scratch_.File("first.log");
    const std::string second = scratch_.File("second.log");
    ASSERT_TRUE(OpenLog(first));
    EXPECT_FALSE(OpenLog(second));
    LogLine("kept");
    EXPECT_THAT(ReadFile(first), testing::HasSubstr(" kept\r\n"));
    // The refused open must not create its file.
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(LogFileTest, OpenEmptiesAnExistingFile) {
    const std::string path = scratch_.Write("a.log", "old content\r\n");
    ASSERT_TRUE(OpenLog(path));
    EXPECT_EQ("", ReadFile(path));
}

TEST_F(LogFileTest, FileThatCannotBeOpenedLeavesLoggingOffUntilALaterOpen) {
    // Opening in a missing folder fails and the lines logged meanwhile are lost. A later open
    // still succeeds.
    EXPECT_FALSE(OpenLog(scratch_.File("missing-folder/a.log")));
    LogLine("lost");
    const std::string path = scratch_.File("a.log");
    EXPECT_TRUE(OpenLog(path));
    LogLine("found");
    EXPECT_EQ(1u, Lines(ReadFile(path)).size());
}

TEST_F(LogFileTest, LinesOfTwoThreadsNeverMix) {
    const std::string path = scratch_.File("a.log");
    ASSERT_TRUE(OpenLog(path));
    constexpr int kLinesPerThread = 2000;
    const std::string body(200, 'x');
    auto writer = [&body](char tag) {
        for (int i = 0; i < kLinesPerThread; ++i) {
            // Each call writes a prefixed line plus a continuation line. The check reads the file
            // in pairs, so any interleaving of the two threads misaligns a pair.
            LogLine("%c%d %s\n%c", tag, i, body.c_str(), tag);
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();

    const std::vector<std::string> lines = Lines(ReadFile(path));
    ASSERT_EQ(4u * kLinesPerThread, lines.size());
    int next[2] = {0, 0};
    for (size_t i = 0; i < lines.size(); i += 2) {
        // Each call wrote a prefixed line and a continuation line, always together.
        const std::string& line = lines[i];
        // The search starts at 8 to get past the eight tick columns, which hold only digits, a
        // minus sign or spaces.
        const size_t tagAt = line.find_first_of("ab", 8);
        ASSERT_NE(std::string::npos, tagAt) << line;
        const char tag = line[tagAt];
        // 'a' maps to 0 and 'b' to 1, and next[] requires each thread's lines to appear in the
        // order written.
        const int index = tag - 'a';
        EXPECT_EQ(std::string(1, tag) + std::to_string(next[index]) + " " + body,
                  line.substr(tagAt));
        EXPECT_EQ(std::string(1, tag), lines[i + 1]);
        ++next[index];
    }
    EXPECT_EQ(kLinesPerThread, next[0]);
    EXPECT_EQ(kLinesPerThread, next[1]);
}

}  // namespace

}  // namespace engine
