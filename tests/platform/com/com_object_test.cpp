/*
 * Tests the COM object base template, which implements UnknownI for the interfaces listed as its
 * parameters. QueryInterface must answer each listed interface and each interface it extends
 * through its BaseI chain, with every path leading to one identity. It must refuse unknown ids and
 * a null output pointer. The reference count must stay exact under concurrent copies. ObjectC
 * counts its own destruction through a caller's int, so each test can see the object destroyed
 * exactly once when its last reference goes.
 */
#include "platform/com/com_object.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/variant.h"

namespace platform {
namespace {

// An extra interface that ObjectC lists; BaseI names UnknownI as the interface it extends. The
// protected destructor keeps callers from deleting the object through an interface pointer.
class OtherI : public UnknownI {
public:
    static constexpr IID kIid = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 4}};
    using BaseI = UnknownI;
    virtual int Answer() = 0;

protected:
    ~OtherI() = default;
};

// No object here lists this interface, so every query for it must fail.
class NotImplementedI : public UnknownI {
public:
    static constexpr IID kIid = {0x5, 0x6, 0x7, {0, 0, 0, 0, 0, 0, 0, 8}};

protected:
    ~NotImplementedI() = default;
};

// Counts its own destruction.
class ObjectC final : public ComObjectC<DispatchExI, OtherI> {
public:
    // The counter must outlive the object, because the destructor writes to it.
    explicit ObjectC(int* destroyed) : destroyed_(destroyed) {}
    ~ObjectC() override { ++*destroyed_; }

    HRESULT GetIDsOfNames(const std::string&, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, uint16_t, DispParamsC*, VariantC*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT GetDispID(const std::string&, uint32_t, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    int Answer() override { return 42; }

private:
    int* destroyed_;
};

TEST(ComObjectTest, AnswersItsInterfacesAndTheOnesTheyExtend) {
    int destroyed = 0;
    {
        ComPtrC<ObjectC> object = MakeComObject<ObjectC>(&destroyed);
        ComPtrC<DispatchI> dispatch = object.As<DispatchI>();
        ComPtrC<DispatchExI> dispatchEx = object.As<DispatchExI>();
        ComPtrC<OtherI> other = dispatch.As<OtherI>();
        ASSERT_TRUE(dispatch && dispatchEx && other);
        // The DispatchI pointer returned by the query is the object's own DispatchI base
        // subobject, not a separate wrapper object.
        EXPECT_EQ(dispatch.Get(), static_cast<DispatchI*>(object.Get()));
        EXPECT_EQ(other->Answer(), 42);
        // Every interface leads to the same identity.
        EXPECT_EQ(other.As<UnknownI>(), dispatch.As<UnknownI>());
        // A query starting from a plain UnknownI pointer for an interface that is not listed
        // yields an empty pointer.
        EXPECT_FALSE(ComPtrC<UnknownI>(dispatch.Get()).As<NotImplementedI>());
    }
    // Leaving the scope releases every pointer, and only the last release destroys the object.
    EXPECT_EQ(destroyed, 1);
}

TEST(ComObjectTest, QueryInterfaceRefusesUnknownIdsAndMissingOutput) {
    int destroyed = 0;
    ComPtrC<ObjectC> object = MakeComObject<ObjectC>(&destroyed);
    // found starts out non-null so the check below shows that a failed query clears it.
    void* found = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(IID{9, 9, 9, {}}, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(object->QueryInterface(DispatchI::kIid, nullptr), E_POINTER);
}

TEST(ComObjectTest, ReferencesFromManyThreadsKeepTheCountRight) {
    int destroyed = 0;
    ComPtrC<ObjectC> object = MakeComObject<ObjectC>(&destroyed);
    std::vector<std::thread> threads;
    // Four threads each copy and drop a reference 10000 times. A lost increment or decrement would
    // destroy the object early or never.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&object] {
            for (int i = 0; i < 10000; ++i) {
                ComPtrC<ObjectC> copy = object;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(destroyed, 0);
    object.Reset();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace platform
