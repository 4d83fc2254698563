// The base of every component interface: reference counting and the question for another
// interface of the same object.
//
// An interface type declares its id as `static constexpr IID kIid` and, when it extends
// another interface, names that one as `BaseI`; an object that answers an interface answers
// the interfaces it extends as well.
#pragma once

#include <cstdint>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace platform {

class UnknownI {
public:
    // {00000000-0000-0000-C000-000000000046}
    static constexpr IID kIid = {
        0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // Gives the object's interface of that id with one reference taken for the caller, or
    // E_NOINTERFACE (and null) when the object has none; E_POINTER without `object`.
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    // Both give the new count, for diagnostics only. Any thread may call them.
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Objects die through Release only.
    ~UnknownI() = default;
};

}  // namespace platform
