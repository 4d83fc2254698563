/*
 * Tests of the option set. They cover typed getters that fall back to a neutral value, and Add
 * taking a value already stored under the set's registry key. They also cover the order of the
 * binders and the page actions: OK writes every option to the registry and Cancel reads them back.
 * Each set is made from a registry key, a module path and a page name, and Action builds the page
 * addresses the tests send. Tests that write to the registry use subkeys of kKey of their own, so
 * what one stores is not read by another.
 */
#include "controller/option_set.h"

#include <gtest/gtest.h>

#include "controller/option_registry.h"
#include "tests/controller/fake_option_dialogs.h"
#include "tests/support/registry_refusal.h"

using controller::BinderKind;
using controller::CreateOptionSet;
using controller::MakeBoolOption;
using controller::MakeIntOption;
using controller::MakeListPairOption;
using controller::OptionListC;
using controller::ReadOptionText;
using controller::WriteOptionText;

namespace {

// Registry key of the current user under which these tests store and read option values.
constexpr char kKey[] = "Software\\Fetchmere Option Set Test";
constexpr char kModule[] = "/opt/fetchmere/download.so";

std::string Action(const std::string& action) {
    return std::string("res://") + kModule + "/options.htm/" + action;
}

TEST(OptionSet, GettersGiveTheValueOfTheirKindOrTheNeutralValue) {
    const auto set = CreateOptionSet(kKey, kModule, "options.htm");
    set->Add("Flag", false, BinderKind::kCheckBox, MakeBoolOption(true));
    set->Add("Depth", true, BinderKind::kIntEdit, MakeIntOption(7));
    set->Add("Pair", true, BinderKind::kListPairEdit,
             MakeListPairOption(OptionListC{"a"}, OptionListC{"b"}));
    EXPECT_TRUE(set->GetBool("Flag"));
    EXPECT_EQ(set->GetInt("Depth"), 7);
    EXPECT_EQ(*set->GetList("Pair"), OptionListC{"a"});
    EXPECT_EQ(*set->GetOffList("Pair"), OptionListC{"b"});
    // Another kind, or no such option: the neutral value.
    EXPECT_EQ(set->GetInt("Flag"), 0);
    EXPECT_FALSE(set->GetBool("Missing"));
    EXPECT_EQ(set->GetDouble("Missing"), 0.0);
    // A string read from an int option is the empty string.
    EXPECT_EQ(set->GetString("Depth"), "");
    // A list read from a scalar option is null, not an empty list, so callers must test before
    // dereferencing.
    EXPECT_EQ(set->GetList("Depth"), nullptr);
    EXPECT_EQ(set->GetBinder("Missing"), nullptr);
}

TEST(OptionSet, AddingReadsTheStoredValueAndNamesSortUpperCaseFirst) {
    // Stored before the set exists, so Add finds it and takes 42 over the default of 1.
    ASSERT_TRUE(WriteOptionText(kKey, "Stored", "42"));
    const auto set = CreateOptionSet(kKey, kModule, "options.htm");
    set->Add("Stored", true, BinderKind::kIntEdit, MakeIntOption(1));
    set->Add("stored", true, BinderKind::kIntEdit, MakeIntOption(2));
    set->Add("NotStored", true, BinderKind::kIntEdit, MakeIntOption(3));
    EXPECT_EQ(set->GetInt("Stored"), 42);
    EXPECT_EQ(set->GetInt("stored"), 42);  // registry names ignore case; option names do not
    EXPECT_EQ(set->GetInt("NotStored"), 3);
    std::vector<std::string> order;
    for (const auto& entry : set->GetBinders()) {
        order.push_back(entry.first);
    }
    // Byte order puts 'N' and 'S' before 's', so the name differing only in case sorts last.
    EXPECT_EQ(order, (std::vector<std::string>{"NotStored", "Stored", "stored"}));
}

TEST(OptionSet, PageActionsWithoutAPage) {
    // A subkey of its own keeps what OK writes here apart from the values of the other tests.
    const std::string key = std::string(kKey) + "\\Actions";
    const auto set = CreateOptionSet(key, kModule, "options.htm");
    set->Add("Depth", true, BinderKind::kIntEdit, MakeIntOption(5));
    // Starts true, so the next check shows that OnNavigate clears it for an address that is not
    // the set's.
    bool changed = true;

    // An address without the page name is not the set's.
    EXPECT_FALSE(
        set->OnNavigate(nullptr, nullptr, "res:///elsewhere/other.htm", &changed, true, {}));
    EXPECT_FALSE(changed);
    // Other addresses under the page are swallowed with no effect.
    EXPECT_TRUE(set->OnNavigate(nullptr, nullptr, Action("OnSave"), &changed, true, {}));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(set->IsPageUrl(Action("OnLoad")));
    EXPECT_FALSE(set->IsPageUrl("res:///opt/fetchmere/download.so/search.htm"));

    // OK writes every option; Cancel reads them back from the registry.
    EXPECT_TRUE(set->OnNavigate(nullptr, nullptr, Action("OnOk"), &changed, true, {}));
    EXPECT_TRUE(changed);
    std::string stored;
    ASSERT_TRUE(ReadOptionText(key, "Depth", &stored));
    EXPECT_EQ(stored, "5");
    // The 9 is only held in memory and never written, so Cancel reads back the 5 that OK stored.
    set->GetBinder("Depth")->SetValue(MakeIntOption(9));
    EXPECT_TRUE(set->OnNavigate(nullptr, nullptr, Action("OnCancel"), &changed, false, {}));
    EXPECT_FALSE(changed);
    EXPECT_EQ(set->GetInt("Depth"), 5);
}

// Options the registry refused on OK hold for now, and the user hears that they were not saved;
// stored, they are saved silently.
TEST(OptionSet, OkTellsWhenTheOptionsCouldNotBeSaved) {
    const std::string key = std::string(kKey) + "\\Refused";
    FakeOptionDialogsC dialogs;
    const auto set = CreateOptionSet(key, kModule, "options.htm");
    set->Add("Depth", true, BinderKind::kIntEdit, MakeIntOption(5));
    set->Add("Types", true, BinderKind::kListPairEdit,
             MakeListPairOption(OptionListC{"jpg"}, OptionListC{"exe"}));
    bool changed = false;
    std::string stored;
    ASSERT_TRUE(WriteOptionText(key, "Other", "1"));  // the hive is there to refuse
    {
        // Scoped, so the refusal ends before the second OK below, which must store normally.
        const test_support::RegistryRefusalC refusal(platform::RegHive::kCurrentUser);
        ASSERT_TRUE(refusal.IsActive());
        EXPECT_TRUE(set->OnNavigate(nullptr, nullptr, Action("OnOk"), &changed, true, {}));
    }
    EXPECT_TRUE(changed);
    // The value given stays in the set even though the registry kept none of it.
    EXPECT_EQ(set->GetInt("Depth"), 5);
    EXPECT_FALSE(ReadOptionText(key, "Depth", &stored));
    using M = FakeOptionDialogsC::MessageC;
    EXPECT_EQ(dialogs.messages, (std::vector<M>{{"Options", "The options could not be saved."}}));

    // With the refusal gone, the same OK now stores Depth and shows no message.
    dialogs.messages.clear();
    EXPECT_TRUE(set->OnNavigate(nullptr, nullptr, Action("OnOk"), &changed, true, {}));
    ASSERT_TRUE(ReadOptionText(key, "Depth", &stored));
    EXPECT_EQ(stored, "5");
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
