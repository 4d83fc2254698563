/*
 * Tests AddCommandWithKeys against a host::CommandSetC and a ShortcutTableC. An accepted command
 * is owned by the set, and each of its shortcut keys runs it. A command whose id is already taken
 * is refused, deleted at once, and adds none of its keys. CountedCommandC makes both effects
 * visible: it appends its name to a shared string when run and bumps a shared counter when
 * destroyed. So after the set leaves its scope, each test can check what ran and how many commands
 * were deleted.
 */
#include "controller/plugin/command_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

using controller::AddCommandWithKeys;
using controller::DownloadCommandC;
using controller::ShortcutKeyC;
using controller::ShortcutTableC;

namespace {

// Names itself in `ran` when it runs; counts its deletions.
class CountedCommandC : public DownloadCommandC {
public:
    // The base gets the id, true, an action that appends `name` to `*ran`, and the keys. `ran` and
    // `deleted` must outlive the command, so the tests declare them outside the inner scope that
    // holds the set.
    CountedCommandC(const char* id, const char* name, std::vector<ShortcutKeyC> keys,
                    std::string* ran, int* deleted)
        : DownloadCommandC(
              id, true, [ran, name] { *ran += name; }, std::move(keys)),
          deleted_(deleted) {}
    ~CountedCommandC() override { ++*deleted_; }

private:
    int* deleted_;
};

TEST(CommandKeysTest, TheSetOwnsTheCommandAndEachOfItsKeysRunsIt) {
    std::string ran;
    int deleted = 0;
    {
        host::CommandSetC set;
        ShortcutTableC shortcuts;
        auto* search = new CountedCommandC(
            "Download.Search", "search ",
            {{.key = 'S', .ctrl = true, .shift = true}, {.key = 'D', .ctrl = true}}, &ran,
            &deleted);
        ASSERT_TRUE(AddCommandWithKeys(set, shortcuts, search));
        EXPECT_EQ(set.GetCommand("Download.Search"), search);
        // Each (key, ctrl, shift) triple is looked up exactly as it was registered. Running both
        // entries appends the name twice, giving "search search ".
        for (const auto& [key, ctrl, shift] :
             {std::tuple<uint32_t, bool, bool>{'S', true, true}, {'D', true, false}}) {
            const ShortcutTableC::EntryC* shortcut = shortcuts.Find(key, ctrl, shift);
            ASSERT_NE(shortcut, nullptr) << key;
            shortcut->action();
        }
        EXPECT_EQ(ran, "search search ");
    }
    EXPECT_EQ(deleted, 1) << "the set deletes the command when it goes";
}

TEST(CommandKeysTest, ACommandOfAnIdTakenIsRefusedAndTheFirstStaysTheOneThatRuns) {
    std::string ran;
    int deleted = 0;
    {
        host::CommandSetC set;
        ShortcutTableC shortcuts;
        auto* first =
            new CountedCommandC("Download.Search", "first ",
                                {{.key = 'S', .ctrl = true, .shift = true}}, &ran, &deleted);
        ASSERT_TRUE(AddCommandWithKeys(set, shortcuts, first));

        EXPECT_FALSE(
            AddCommandWithKeys(set, shortcuts,
                               new CountedCommandC("Download.Search", "second ",
                                                   {{.key = 'D', .ctrl = true}}, &ran, &deleted)));
        EXPECT_EQ(deleted, 1) << "the refused command is deleted at once";
        EXPECT_EQ(shortcuts.Find('D', true, false), nullptr)
            << "none of the refused command's keys is added";

        EXPECT_EQ(set.GetCommand("Download.Search"), first);
        EXPECT_EQ(*set.GetCommandIds(), std::vector<std::string>{"Download.Search"});
        // One run through the set and one through the remaining Ctrl+Shift+S entry give "first
        // first ". The refused command's "second " never appears.
        set.GetCommand("Download.Search")->Execute();
        const ShortcutTableC::EntryC* shortcut = shortcuts.Find('S', true, true);
        ASSERT_NE(shortcut, nullptr);
        shortcut->action();
        EXPECT_EQ(ran, "first first ");
    }
    EXPECT_EQ(deleted, 2);
}

}  // namespace
