/*
 * Checks CommandSetC, which takes ownership of commands keyed by id. It keeps ids in insertion
 * order, looks them up by exact, case-sensitive id, deletes what it holds when destroyed, and
 * leaves a refused command with the caller. In builds with checks, it stops calls from any thread
 * other than the one that made it. CountedCommandC counts its destructor runs into an int owned by
 * the caller, which is how each test sees who deleted what.
 */
#include <gtest/gtest.h>

#include <thread>

#include "host/command_api.h"
#include "platform/base/check.h"

namespace host {

namespace {

// Counts its deletions.
class CountedCommandC : public CommandC {
public:
    CountedCommandC(const char* id, int* deleted) : deleted_(deleted) { SetId(id); }
    ~CountedCommandC() override { ++*deleted_; }

private:
    int* deleted_;
};

TEST(CommandSetTest, KeepsCommandsInInsertionOrderAndFindsThemExactly) {
    int deleted = 0;
    CommandSetC set;
    EXPECT_TRUE(set.AddCommand(new CountedCommandC("B.Second", &deleted)));
    EXPECT_TRUE(set.AddCommand(new CountedCommandC("A.First", &deleted)));
    // Insertion order, not sorted order: B.Second stays ahead of A.First.
    EXPECT_EQ(*set.GetCommandIds(), (std::vector<std::string>{"B.Second", "A.First"}));
    EXPECT_NE(set.GetCommand("A.First"), nullptr);
    // Lookup is case-sensitive.
    EXPECT_EQ(set.GetCommand("a.first"), nullptr);
    EXPECT_EQ(set.GetCommandImpl("Missing"), nullptr);
}

TEST(CommandSetTest, DeletesItsCommandsWhenItGoes) {
    int deleted = 0;
    {
        CommandSetC set;
        set.AddCommand(new CountedCommandC("One", &deleted));
        set.AddCommand(new CountedCommandC("Two", &deleted));
    }
    EXPECT_EQ(deleted, 2);
}

TEST(CommandSetTest, ARefusedCommandStaysTheCallers) {
    int deleted = 0;
    CountedCommandC* refused = nullptr;
    {
        CommandSetC set;
        auto* first = new CountedCommandC("Same", &deleted);
        ASSERT_TRUE(set.AddCommand(first));
        refused = new CountedCommandC("Same", &deleted);
        EXPECT_FALSE(set.AddCommand(refused));
        EXPECT_FALSE(set.AddCommand(nullptr));
        EXPECT_EQ(set.GetCommand("Same"), first);
        EXPECT_EQ(set.GetCommandIds()->size(), 1u);
    }
    EXPECT_EQ(deleted, 1) << "the set deleted a command it did not take";
    // The set never took the refused command, so the test deletes it itself.
    delete refused;
}

TEST(CommandSetTest, DeleteCommandForgetsOnlyTheCommandItHolds) {
    int deleted = 0;
    CommandSetC set;
    auto* held = new CountedCommandC("Same", &deleted);
    set.AddCommand(held);
    auto* other = new CountedCommandC("Same", &deleted);
    EXPECT_FALSE(set.AddCommand(other));

    // other has the held id but is not the held object; DeleteCommand deletes it, making deleted
    // 1, and leaves the entry for Same untouched.
    set.DeleteCommand(other);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(set.GetCommand("Same"), held);
    EXPECT_EQ(set.GetCommandIds()->size(), 1u);

    // A command the set never held is deleted as well, taking the count to 2; null is accepted
    // with no effect.
    set.DeleteCommand(new CountedCommandC("Never.Added", &deleted));
    EXPECT_EQ(deleted, 2);
    set.DeleteCommand(nullptr);

    // Deleting the held command removes its entry and id and deletes it, the third deletion.
    set.DeleteCommand(held);
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(set.GetCommand("Same"), nullptr);
    EXPECT_TRUE(set.GetCommandIds()->empty());
}

// A set belongs to the browser window's thread that made it; a build with checks stops a call
// from any other.
TEST(CommandSetTest, ASetIsUsedOnlyOnTheThreadThatMadeIt) {
    if (!platform::kChecksOn) {
        GTEST_SKIP() << "a build without checks";
    }
    // The threadsafe style re-runs the test binary for each death statement, which a death test
    // that starts threads needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int deleted = 0;
    CommandSetC set;
    EXPECT_TRUE(set.AddCommand(new CountedCommandC("Here", &deleted)));
    // The expected message is matched as a regular expression, so the second expectation can match
    // only the tail of the check text.
    EXPECT_DEATH(std::thread([&] { set.GetCommand("Here"); }).join(),
                 "check failed: a call on a thread other than its object's");
    EXPECT_DEATH(
        std::thread([&] { set.AddCommand(new CountedCommandC("There", &deleted)); }).join(),
        "a call on a thread other than its object's");
}

}  // namespace

}  // namespace host
