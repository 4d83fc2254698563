#include "platform/browser/page_window.h"

namespace platform {

PageWindowC::PageWindowC(std::string userAgent) : userAgent_(std::move(userAgent)) {}

HRESULT PageWindowC::GetIDsOfNames(const std::string& name, DISPID* id) {
    return GetDispID(name, 0, id);
}

HRESULT PageWindowC::GetDispID(const std::string& name, uint32_t flags, DISPID* id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    *id = DISPID_UNKNOWN;
    for (const auto& [propertyId, property] : properties_) {
        if (property.name == name) {
            *id = propertyId;
            return S_OK;
        }
    }
    if ((flags & fdexNameEnsure) == 0 || name.empty()) {
        return DISP_E_UNKNOWNNAME;
    }
    *id = nextId_++;
    properties_[*id] = {name, VariantC()};
    if (propertyAdded_) {
        const PropertyAddedF handler = propertyAdded_;
        handler(name);
    }
    return S_OK;
}

HRESULT PageWindowC::Invoke(DISPID id, uint16_t flags, DispParamsC* params, VariantC* result) {
    const auto found = properties_.find(id);
    if (found == properties_.end()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const size_t count = params != nullptr ? params->args.size() : 0;
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
        if (count != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        // The old value goes after the new one is in place: its release may call back.
        VariantC old = std::exchange(found->second.value, params->args[0]);
        return S_OK;
    }
    if ((flags & DISPATCH_PROPERTYGET) != 0 && count == 0) {
        if (result != nullptr) {
            *result = found->second.value;
        }
        return S_OK;
    }
    if ((flags & DISPATCH_METHOD) != 0) {
        const ComPtrC<DispatchI> function = found->second.value.GetDispatch();
        if (!function) {
            return DISP_E_TYPEMISMATCH;
        }
        DispParamsC none;
        return function->Invoke(DISPID_VALUE, DISPATCH_METHOD, params != nullptr ? params : &none,
                                result);
    }
    return DISP_E_MEMBERNOTFOUND;
}

std::vector<std::string> PageWindowC::GetPropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [id, property] : properties_) {
        names.push_back(property.name);
    }
    return names;
}

void PageWindowC::ClearProperties() {
    std::map<DISPID, PropertyC> old;
    old.swap(properties_);
}

}  // namespace platform
