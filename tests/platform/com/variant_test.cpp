/*
 * Tests the variant value type: constructors that set a type and a value, getters that succeed
 * only for their exact type, conversion to text, and by-reference bools that write through to the
 * caller's variable.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(VariantTest, KeepsTypeAndValue) {
    EXPECT_TRUE(VariantC().IsEmpty());
    int32_t number = 0;
    EXPECT_TRUE(VariantC::Int32(-7).GetInt32(&number));
    EXPECT_EQ(number, -7);
    uint32_t unsignedNumber = 0;
    // Getters don't convert between types: an Int32 read as UInt32 returns false.
    EXPECT_FALSE(VariantC::Int32(7).GetUInt32(&unsignedNumber));
    std::string text;
    // Non-ASCII text comes back byte for byte.
    EXPECT_TRUE(VariantC::String("ä").GetString(&text));
    EXPECT_EQ(text, "ä");
    EXPECT_EQ(VariantC::Bool(true).GetType(), VarType::kBool);
    EXPECT_EQ(VariantC::Dispatch(nullptr).GetType(), VarType::kDispatch);
    EXPECT_EQ(VariantC::Dispatch(nullptr).GetDispatch(), nullptr);
}

TEST(VariantTest, ChangesToText) {
    bool flag = true;
    const struct {
        VariantC value;
        // Empty gives "", bools give False and True, and a by-reference bool converts the value it
        // points to.
        const char* text;
    } cases[] = {
        {VariantC(), ""},
        {VariantC::Bool(false), "False"},
        {VariantC::Int32(-12), "-12"},
        {VariantC::UInt32(4000000000u), "4000000000"},
        {VariantC::Double(2.5), "2.5"},
        {VariantC::String("res:///a.so/x.htm"), "res:///a.so/x.htm"},
        {VariantC::BoolRef(&flag), "True"},
    };
    for (const auto& c : cases) {
        // text starts as "old", so each case, the empty one included, shows that the output is
        // overwritten.
        std::string text = "old";
        EXPECT_EQ(c.value.ChangeTypeToString(&text), S_OK) << c.text;
        EXPECT_EQ(text, c.text);
    }
    std::string text;
    // A dispatch value has no text form and returns DISP_E_TYPEMISMATCH.
    EXPECT_EQ(VariantC::Dispatch(nullptr).ChangeTypeToString(&text), DISP_E_TYPEMISMATCH);
}

TEST(VariantTest, FlagByReferenceReachesTheCaller) {
    bool cancel = false;
    // Even through a const variant, GetBoolRef gives a writable pointer to the caller's bool.
    const VariantC argument = VariantC::BoolRef(&cancel);
    *argument.GetBoolRef() = true;
    EXPECT_TRUE(cancel);
    // A plain Bool holds no reference, so GetBoolRef returns nullptr.
    EXPECT_EQ(VariantC::Bool(true).GetBoolRef(), nullptr);
}

}  // namespace
}  // namespace platform
