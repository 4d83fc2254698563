/*
 * Keeps a page window's script properties in a map from id to name, value and owner flag. Ids rise
 * from kFirstPropertyId, so map order is creation order. GetDispID finds or makes entries, Invoke
 * serves system callers and marks what they put as the system's, and PutFromPage serves page
 * script and refuses those entries.
 */
#include "platform/browser/page_window.h"

#include "platform/browser/browser_document.h"
#include "platform/browser/page_script_log.h"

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
    // A linear, case-sensitive search by name; an empty name is never made, so it is never found.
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
        // Calls a copy, so the handler stays alive even if it replaces or removes itself through
        // SetPropertyAddedHandler.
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
        found->second.system = true;
        // The old value goes after the new one is in place: its release may call back.
        VariantC old = std::exchange(found->second.value, params->args[0]);
        return S_OK;
    }
    // A get with arguments is not served here; if the flags also hold DISPATCH_METHOD, the call
    // falls through to invoking the value.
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
        // A null params becomes an empty argument list, so the function always receives a valid
        // pointer.
        DispParamsC none;
        return function->Invoke(DISPID_VALUE, DISPATCH_METHOD, params != nullptr ? params : &none,
                                result);
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT PageWindowC::PutFromPage(const std::string& name, const VariantC& value) {
    DISPID id = DISPID_UNKNOWN;
    // A new name is made here first, which notifies the property-added handler before the value is
    // stored.
    if (const HRESULT made = GetDispID(name, fdexNameEnsure, &id); Failed(made)) {
        return made;
    }
    const auto found = properties_.find(id);
    if (found == properties_.end()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (found->second.system) {
        LogPageRefusal(document_ != nullptr ? document_->GetAddress() : std::string(),
                       "page script may not replace the property " + name);
        return E_ACCESSDENIED;
    }
    VariantC old = std::exchange(found->second.value, value);
    return S_OK;
}

std::vector<std::string> PageWindowC::GetPropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [id, property] : properties_) {
        names.push_back(property.name);
    }
    return names;
}

void PageWindowC::ClearProperties() {
    // Swapping empties properties_ before the old values are released at the end of the function,
    // so callbacks from those releases see no properties.
    std::map<DISPID, PropertyC> old;
    old.swap(properties_);
}

}  // namespace platform
