/*
 * Tests of the option value type and its list helpers. They cover joining and filtering lists,
 * converting between a list and its multi-string block, and how each kind reads registry text.
 * They also check that a missing, wrongly typed or empty value leaves the value unchanged, and
 * that a list pair reads only when its second half is stored too. All values live under kKey in
 * the current user's hive. One case shows that copies of a value share it, so a read through one
 * copy is seen through the other.
 */
#include "controller/option_variant.h"

#include <gtest/gtest.h>

#include "controller/option_registry.h"
#include "engine/util/registry_values.h"
#include "platform/registry/registry.h"

using controller::ConcatLists;
using controller::FilterList;
using controller::ListToMultiSz;
using controller::MakeBoolOption;
using controller::MakeDoubleOption;
using controller::MakeIntOption;
using controller::MakeListOption;
using controller::MakeListPairOption;
using controller::MakeStringOption;
using controller::MultiSzToList;
using controller::OptionListC;
using controller::OptionTag;
using controller::OptionVariantC;
using controller::ReadOptionRegistryValue;
using controller::ReadOptionText;
using controller::WriteOptionRegistryValue;
using controller::WriteOptionText;
using engine::RegWriteDword;

namespace {

constexpr char kKey[] = "Software\\Fetchmere Options Test";

// A fatal assertion here returns only from this helper, and the calling test goes on.
void WriteText(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteOptionText(kKey, name, text));
}

TEST(OptionList, ConcatFilterAndTheMultiStringForm) {
    const OptionListC a{"jpg", "png", "gif"};
    const OptionListC b{"png", "bmp"};
    // Joining keeps the order of both lists and every duplicate, so "png" appears twice.
    EXPECT_EQ(ConcatLists(a, b), (OptionListC{"jpg", "png", "gif", "png", "bmp"}));
    OptionListC kept = a;
    // With false only entries also in b are kept; with true only entries absent from b are kept.
    FilterList(&kept, b, false);
    EXPECT_EQ(kept, OptionListC{"png"});
    OptionListC missing = a;
    FilterList(&missing, b, true);
    EXPECT_EQ(missing, (OptionListC{"jpg", "gif"}));

    EXPECT_EQ(ListToMultiSz({}), std::string(1, '\0'));
    // Each entry ends with a zero and one more zero ends the block: "a\0bc\0\0" is six bytes.
    EXPECT_EQ(ListToMultiSz({"a", "bc"}), std::string("a\0bc\0\0", 6));
    // Reading stops at the first empty entry, so "d" after the double zero is dropped.
    EXPECT_EQ(MultiSzToList(std::string("a\0bc\0\0d\0", 8)), (OptionListC{"a", "bc"}));
    // A leading zero is an empty first entry, which ends the list at once.
    EXPECT_EQ(MultiSzToList(std::string("\0x\0", 3)), OptionListC{});
    // A block that ends with no zero still gives its last entry.
    EXPECT_EQ(MultiSzToList(std::string("end", 3)), OptionListC{"end"});  // no ending zero
}

TEST(OptionVariant, ScalarsReadTheirTextsAsTheOriginalDid) {
    struct CaseC {
        const char* text;
        bool asBool;
        int32_t asInt;
    };
    const CaseC cases[] = {
        {"2", true, 2},    {"yes", false, 0}, {"15KB", true, 15},
        {" -4", true, -4}, {"0", false, 0},   {"99999999999", true, INT32_MAX},
    };
    for (const CaseC& c : cases) {
        WriteText("Scalar", c.text);
        // Starting each value away from the expected result makes a read that changed nothing fail
        // the checks.
        OptionVariantC flag = MakeBoolOption(!c.asBool);
        OptionVariantC number = MakeIntOption(-1);
        EXPECT_TRUE(flag.RegRead(kKey, "Scalar"));
        EXPECT_TRUE(number.RegRead(kKey, "Scalar"));
        EXPECT_EQ(flag.AsBool(), c.asBool) << c.text;
        EXPECT_EQ(number.AsInt(), c.asInt) << c.text;
    }

    OptionVariantC ratio = MakeDoubleOption(2.5);
    WriteText("Ratio", "abc");
    EXPECT_TRUE(ratio.RegRead(kKey, "Ratio"));
    EXPECT_EQ(ratio.AsDouble(), 2.5);  // not a number: unchanged
    ratio = MakeDoubleOption(1.0);
    ASSERT_TRUE(ratio.RegWrite(kKey, "Ratio"));
    std::string text;
    ASSERT_TRUE(ReadOptionText(kKey, "Ratio", &text));
    // A double is written with six decimals.
    EXPECT_EQ(text, "1.000000");
}

TEST(OptionVariant, MissingOrWrongTypedValuesLeaveTheValue) {
    OptionVariantC flag = MakeBoolOption(true);
    EXPECT_FALSE(flag.RegRead(kKey, "NoSuchValue"));
    EXPECT_FALSE(flag.RegRead("Software\\No Such Key", "Flag"));
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kKey, "Dword", 0));
    // A DWORD value is the wrong type for a bool, so the read fails and true stays.
    EXPECT_FALSE(flag.RegRead(kKey, "Dword"));
    EXPECT_TRUE(flag.AsBool());
    OptionVariantC list = MakeListOption(OptionListC{"x"});
    WriteText("Text", "a");
    // A plain text value is the wrong type for a list.
    EXPECT_FALSE(list.RegRead(kKey, "Text"));
    EXPECT_EQ(*list.AsList(), OptionListC{"x"});
}

// Every view of the value in one line, so that two values of any kind can be compared.
std::string Shown(const OptionVariantC& value) {
    std::string shown = std::to_string(value.AsBool()) + " " + std::to_string(value.AsInt()) + " " +
                        std::to_string(value.AsDouble()) + " [" + value.AsString() + "]";
    for (const OptionListC* list : {value.AsList(), value.AsOffList()}) {
        shown += list != nullptr ? " {" : " none";
        // A null list loops over an empty temporary, so "none" is shown with no items.
        for (const std::string& item : list != nullptr ? *list : OptionListC()) {
            shown += item + ";";
        }
        shown += list != nullptr ? "}" : "";
    }
    return shown;
}

TEST(OptionVariant, EveryKindWritesWhatItReadsAndKeepsItsValueWhenNothingReads) {
    struct CaseC {
        const char* name;
        OptionVariantC written;  // written, then read into `read`
        OptionVariantC read;
    };
    // Each read value differs from its written one, so only a read that took the stored value can
    // make the two views equal.
    const CaseC cases[] = {
        {"bool", MakeBoolOption(true), MakeBoolOption(false)},
        {"int", MakeIntOption(-7), MakeIntOption(3)},
        {"double", MakeDoubleOption(0.25), MakeDoubleOption(4.0)},
        {"string", MakeStringOption("a b"), MakeStringOption("kept")},
        {"list", MakeListOption(OptionListC{"p", "q"}), MakeListOption(OptionListC{"kept"})},
        {"list pair", MakeListPairOption(OptionListC{"on"}, OptionListC{"off"}),
         MakeListPairOption(OptionListC{"kept"}, OptionListC{})},
    };
    // A DWORD is the wrong type for every kind here, so the read of "Number" must fail for all
    // six.
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kKey, "Number", 1));
    for (const CaseC& c : cases) {
        OptionVariantC read = c.read;
        const std::string before = Shown(read);
        EXPECT_FALSE(read.RegRead(kKey, "Missing")) << c.name;
        EXPECT_FALSE(read.RegRead(kKey, "Number")) << c.name;
        EXPECT_EQ(Shown(read), before) << c.name;

        // Each kind is written under its own case name, so no case reads another's value.
        ASSERT_TRUE(c.written.RegWrite(kKey, c.name)) << c.name;
        EXPECT_TRUE(read.RegRead(kKey, c.name)) << c.name;
        EXPECT_EQ(Shown(read), Shown(c.written)) << c.name;
    }
}

TEST(OptionVariant, TextsAndListsOfAnyLengthReadBackWhole) {
    // The whole thousand characters must come back, not a cut-off prefix.
    const std::string longText(1000, 't');
    OptionVariantC text = MakeStringOption(longText);
    ASSERT_TRUE(text.RegWrite(kKey, "Long"));
    OptionVariantC readText = MakeStringOption("old");
    EXPECT_TRUE(readText.RegRead(kKey, "Long"));
    EXPECT_EQ(readText.AsString(), longText);

    OptionListC many;
    for (int i = 0; i < 100; ++i) {
        many.push_back("entry" + std::to_string(i));
    }
    ASSERT_TRUE(MakeListOption(many).RegWrite(kKey, "Many"));
    // A list made from nullopt holds no list, so AsList is null until a read fills it.
    OptionVariantC list = MakeListOption(std::nullopt);
    EXPECT_EQ(list.AsList(), nullptr);
    EXPECT_TRUE(list.RegRead(kKey, "Many"));
    EXPECT_EQ(*list.AsList(), many);

    ASSERT_TRUE(MakeListOption(OptionListC{}).RegWrite(kKey, "Empty"));
    std::string block;
    uint32_t type = 0;
    // An empty list is stored as a block of a single zero byte.
    ASSERT_TRUE(ReadOptionRegistryValue(kKey, "Empty", &block, &type));
    EXPECT_EQ(block, std::string(1, '\0'));
    EXPECT_TRUE(list.RegRead(kKey, "Empty"));
    ASSERT_NE(list.AsList(), nullptr);
    // That single zero reads back as an empty list, not as null.
    EXPECT_TRUE(list.AsList()->empty());
}

TEST(OptionVariant, AListPairReadsOnlyWhenBothHalvesDo) {
    OptionVariantC pair = MakeListPairOption(OptionListC{"on"}, OptionListC{"off"});
    ASSERT_TRUE(MakeListOption(OptionListC{"new on"}).RegWrite(kKey, "Pair"));
    // With only the first half stored the read fails and both halves keep their old values.
    EXPECT_FALSE(pair.RegRead(kKey, "Pair"));
    EXPECT_EQ(*pair.AsList(), OptionListC{"on"});
    EXPECT_EQ(*pair.AsOffList(), OptionListC{"off"});
    // The second half is stored under the name with "Off" appended; once it is there, both halves
    // are read.
    ASSERT_TRUE(MakeListOption(OptionListC{"new off"}).RegWrite(kKey, "PairOff"));
    EXPECT_TRUE(pair.RegRead(kKey, "Pair"));
    EXPECT_EQ(*pair.AsList(), OptionListC{"new on"});
    EXPECT_EQ(*pair.AsOffList(), OptionListC{"new off"});
}

TEST(OptionVariant, CopiesShareTheirValueAndOtherKindsGiveNeutralValues) {
    WriteText("Shared", "42");
    OptionVariantC first = MakeIntOption(1);
    OptionVariantC second = first;
    EXPECT_TRUE(second.RegRead(kKey, "Shared"));
    // The read went through the copy, yet the first value shows 42: copies share one value.
    EXPECT_EQ(first.AsInt(), 42);

    EXPECT_EQ(first.GetTag(), OptionTag::kInt);
    EXPECT_FALSE(first.AsBool());
    EXPECT_EQ(first.AsString(), "");
    EXPECT_EQ(first.AsList(), nullptr);
    const OptionVariantC none;
    EXPECT_EQ(none.GetTag(), OptionTag::kNone);
    EXPECT_EQ(none.AsDouble(), 0.0);
    // A value of no kind writes nothing and reports failure.
    EXPECT_FALSE(none.RegWrite(kKey, "None"));
}

}  // namespace

namespace {

TEST(OptionVariant, StoredBytesAreReadOnlyWithinTheirLength) {
    // A text stored without its ending zero, and a block without its ending zeros.
    ASSERT_TRUE(WriteOptionRegistryValue(kKey, "Bare", platform::REG_SZ, "75"));
    OptionVariantC number = MakeIntOption(0);
    EXPECT_TRUE(number.RegRead(kKey, "Bare"));
    EXPECT_EQ(number.AsInt(), 75);
    ASSERT_TRUE(WriteOptionRegistryValue(kKey, "BareList", platform::REG_MULTI_SZ,
                                         std::string("a\0bc", 4)));
    OptionVariantC list = MakeListOption(std::nullopt);
    EXPECT_TRUE(list.RegRead(kKey, "BareList"));
    EXPECT_EQ(*list.AsList(), (OptionListC{"a", "bc"}));

    // Values without a single byte are of the wrong size: missing.
    ASSERT_TRUE(WriteOptionRegistryValue(kKey, "Bare", platform::REG_SZ, {}));
    EXPECT_FALSE(number.RegRead(kKey, "Bare"));
    EXPECT_EQ(number.AsInt(), 75);
    ASSERT_TRUE(WriteOptionRegistryValue(kKey, "BareList", platform::REG_MULTI_SZ, {}));
    EXPECT_FALSE(list.RegRead(kKey, "BareList"));
    EXPECT_EQ(*list.AsList(), (OptionListC{"a", "bc"}));
}

}  // namespace
