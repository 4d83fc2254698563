/*
 * Checks that the shortcut table matches a press only to an entry whose key, ctrl and shift all
 * equal it. It also checks that Add refuses a key and modifiers already taken, or a missing
 * action, and keeps the first entry. Each test fills a table with Add, looks presses up with Find
 * and runs the found entry's action, which appends to one string so the string names the entry
 * that ran.
 */
#include "controller/plugin/shortcut_table.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/virtual_keys.h"

using controller::ShortcutTableC;

namespace {

using platform::VK_DELETE;
using platform::VK_LEFT;

TEST(ShortcutTableTest, AKeyRunsItsActionOnlyWithExactlyItsModifiers) {
    ShortcutTableC table;
    std::string ran;
    ASSERT_TRUE(table.Add({.key = VK_LEFT}, [&ran] { ran += "file "; }));
    ASSERT_TRUE(table.Add({.key = VK_LEFT, .ctrl = true}, [&ran] { ran += "gallery "; }));
    ASSERT_TRUE(
        table.Add({.key = VK_LEFT, .ctrl = true, .shift = true}, [&ran] { ran += "first "; }));
    ASSERT_TRUE(table.Add({.key = VK_DELETE, .shift = true}, [&ran] { ran += "delete "; }));
    const struct {
        uint32_t key;
        bool ctrl;
        bool shift;
        const char* ran;  // empty: no shortcut
    } presses[] = {
        {VK_LEFT, false, false, "file "},    {VK_LEFT, true, false, "gallery "},
        {VK_LEFT, true, true, "first "},     {VK_LEFT, false, true, ""},
        {VK_DELETE, false, true, "delete "}, {VK_DELETE, false, false, ""},
        {VK_DELETE, true, true, ""},         {'L', false, false, ""},
    };
    for (const auto& press : presses) {
        // The trace puts the key's number and its modifiers into any failure, so a failing row can
        // be told apart from the others.
        SCOPED_TRACE(std::to_string(press.key) + (press.ctrl ? "+ctrl" : "") +
                     (press.shift ? "+shift" : ""));
        // Cleared for each press so that an expected empty string proves no action ran, rather
        // than passing on text left by an earlier row.
        ran.clear();
        // Find gives null when no entry matches exactly: VK_LEFT with shift alone finds nothing,
        // because only the plain, ctrl and ctrl+shift forms of VK_LEFT were added.
        if (const ShortcutTableC::EntryC* shortcut =
                table.Find(press.key, press.ctrl, press.shift)) {
            shortcut->action();
        }
        EXPECT_EQ(ran, press.ran);
    }
}

TEST(ShortcutTableTest, AKeyTakenAlreadyKeepsItsFirstActionAndScrolling) {
    ShortcutTableC table;
    std::string ran;
    ASSERT_TRUE(table.Add({.key = 'F', .ctrl = true, .shift = true, .scrollsToTop = true},
                          [&ran] { ran = "fit"; }));
    // The refused second Add must not replace the first: the action found later still sets "fit",
    // and scrollsToTop keeps the first entry's value.
    EXPECT_FALSE(table.Add({.key = 'F', .ctrl = true, .shift = true}, [&ran] { ran = "other"; }));
    EXPECT_FALSE(table.Add({.key = 'E', .ctrl = true, .shift = true}, nullptr)) << "no action";
    EXPECT_EQ(table.Find('E', true, true), nullptr);

    const ShortcutTableC::EntryC* shortcut = table.Find('F', true, true);
    ASSERT_NE(shortcut, nullptr);
    EXPECT_TRUE(shortcut->key.scrollsToTop);
    shortcut->action();
    EXPECT_EQ(ran, "fit");
}

}  // namespace
