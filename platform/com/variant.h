// Variants: the values that late-bound calls and events pass, and the argument block of a
// call.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"

namespace platform {

enum class VarType {
    kEmpty,
    kBool,
    kInt32,
    kUInt32,
    kDouble,
    kString,    // UTF-8
    kDispatch,  // an object reference, which may be null
    kBoolRef,   // a flag of the caller's that the callee may set (an event's cancel flag)
};

class VariantC {
public:
    VariantC() = default;

    static VariantC Bool(bool value) { return VariantC(value); }
    static VariantC Int32(int32_t value) { return VariantC(value); }
    static VariantC UInt32(uint32_t value) { return VariantC(value); }
    static VariantC Double(double value) { return VariantC(value); }
    static VariantC String(std::string value) { return VariantC(std::move(value)); }
    static VariantC Dispatch(ComPtrC<DispatchI> value) { return VariantC(std::move(value)); }
    // The flag stays the caller's and must outlive the call.
    static VariantC BoolRef(bool* flag) { return VariantC(flag); }

    VarType GetType() const { return static_cast<VarType>(value_.index()); }
    bool IsEmpty() const { return GetType() == VarType::kEmpty; }

    // The value when the variant is of that type; false (and `out` unchanged) otherwise.
    bool GetBool(bool* out) const { return Get(out); }
    bool GetInt32(int32_t* out) const { return Get(out); }
    bool GetUInt32(uint32_t* out) const { return Get(out); }
    bool GetDouble(double* out) const { return Get(out); }
    bool GetString(std::string* out) const { return Get(out); }
    // The object of a kDispatch variant (null when it holds none); null for every other type.
    ComPtrC<DispatchI> GetDispatch() const;
    // The flag of a kBoolRef variant; null for every other type.
    bool* GetBoolRef() const;

    // The value as text: a string as it is, numbers in decimal ("2.5" for a double), a flag
    // as "True" or "False" (a kBoolRef by the flag it points at), empty as "".
    // DISP_E_TYPEMISMATCH for an object.
    HRESULT ChangeTypeToString(std::string* text) const;

    bool operator==(const VariantC& other) const = default;

private:
    using ValueT = std::variant<std::monostate, bool, int32_t, uint32_t, double, std::string,
                                ComPtrC<DispatchI>, bool*>;

    template <typename T>
    explicit VariantC(T value) : value_(std::move(value)) {}

    template <typename T>
    bool Get(T* out) const {
        const T* value = std::get_if<T>(&value_);
        if (value == nullptr || out == nullptr) {
            return false;
        }
        *out = *value;
        return true;
    }

    ValueT value_;
};

// The arguments of a call in their natural order.
struct DispParamsC {
    std::vector<VariantC> args;
};

}  // namespace platform
