/*
 * Extracts and renders the values held in VariantC's std::variant, whose alternative index is its
 * VarType. The accessors give null for any other alternative. ChangeTypeToString turns each scalar
 * into text.
 */
#include "platform/com/variant.h"

#include <cstdio>

namespace platform {

namespace {

std::string FlagText(bool flag) {
    return flag ? "True" : "False";
}

}  // namespace

ComPtrC<DispatchI> VariantC::GetDispatch() const {
    const auto* value = std::get_if<ComPtrC<DispatchI>>(&value_);
    return value != nullptr ? *value : ComPtrC<DispatchI>();
}

bool* VariantC::GetBoolRef() const {
    const auto* value = std::get_if<bool*>(&value_);
    return value != nullptr ? *value : nullptr;
}

HRESULT VariantC::ChangeTypeToString(std::string* text) const {
    if (text == nullptr) {
        return E_POINTER;
    }
    switch (GetType()) {
        case VarType::kEmpty:
            *text = {};
            return S_OK;
        case VarType::kBool:
            *text = FlagText(std::get<bool>(value_));
            return S_OK;
        case VarType::kInt32:
            *text = std::to_string(std::get<int32_t>(value_));
            return S_OK;
        case VarType::kUInt32:
            *text = std::to_string(std::get<uint32_t>(value_));
            return S_OK;
        case VarType::kDouble: {
            char buffer[32];
            // "%.15g" keeps up to 15 significant digits and drops trailing zeros, so 2.5 gives
            // "2.5" and 1e20 gives "1e+20". Such output fits easily in 32 bytes.
            std::snprintf(buffer, sizeof buffer, "%.15g", std::get<double>(value_));
            *text = buffer;
            return S_OK;
        }
        case VarType::kString:
            *text = std::get<std::string>(value_);
            return S_OK;
        case VarType::kBoolRef: {
            const bool* flag = std::get<bool*>(value_);
            // A null kBoolRef has no flag to read, so it is reported as a mismatch rather than as
            // "False".
            if (flag == nullptr) {
                return DISP_E_TYPEMISMATCH;
            }
            *text = FlagText(*flag);
            return S_OK;
        }
        // Object references have no text form, so they reach the DISP_E_TYPEMISMATCH below.
        case VarType::kDispatch:
            break;
    }
    return DISP_E_TYPEMISMATCH;
}

}  // namespace platform
