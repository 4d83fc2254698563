// Late-bound calls: members known by dispatch ids and called with variant arguments
// (DispatchI), and objects whose members can be added by name at run time (DispatchExI).
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/unknown.h"

namespace platform {

class VariantC;
struct DispParamsC;

using DISPID = int32_t;

// The object's default member: calling an object as a function calls this member.
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;

// How Invoke uses the member (bits that may be combined, as a caller that does not know
// whether a name is a method or a property does with method and property get).
inline constexpr uint16_t DISPATCH_METHOD = 0x1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;
inline constexpr uint16_t DISPATCH_PROPERTYPUTREF = 0x8;

class DispatchI : public UnknownI {
public:
    // {00020400-0000-0000-C000-000000000046}
    static constexpr IID kIid = {
        0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    using BaseI = UnknownI;

    // The id of a member name; DISP_E_UNKNOWNNAME (and DISPID_UNKNOWN) when there is none.
    virtual HRESULT GetIDsOfNames(const std::string& name, DISPID* id) = 0;
    // Calls the member. `params` holds the arguments in their natural order, first argument
    // first; a property put takes the new value as its only argument. `result` may be null
    // when the caller wants none.
    virtual HRESULT Invoke(DISPID id, uint16_t flags, DispParamsC* params, VariantC* result) = 0;

protected:
    ~DispatchI() = default;
};

// Flag of DispatchExI::GetDispID: makes the member when the name is not known yet.
inline constexpr uint32_t fdexNameEnsure = 0x2;

class DispatchExI : public DispatchI {
public:
    // {A6EF9860-C720-11D0-9337-00A0C90DCAA9}
    static constexpr IID kIid = {
        0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};
    using BaseI = DispatchI;

    // The id of a member name; with fdexNameEnsure a missing member is made first (its value
    // empty). DISP_E_UNKNOWNNAME when the name is not known and is not to be made.
    virtual HRESULT GetDispID(const std::string& name, uint32_t flags, DISPID* id) = 0;

protected:
    ~DispatchExI() = default;
};

}  // namespace platform
