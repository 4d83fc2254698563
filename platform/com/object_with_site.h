// An object that its container hands a site: the container's side, which the object asks for
// services and windows.
#pragma once

#include "platform/com/unknown.h"

namespace platform {

class ObjectWithSiteI : public UnknownI {
public:
    // {FC4801A3-2BA9-11CF-A229-00AA003D7352}
    static constexpr IID kIid = {
        0xFC4801A3, 0x2BA9, 0x11CF, {0xA2, 0x29, 0x00, 0xAA, 0x00, 0x3D, 0x73, 0x52}};
    using BaseI = UnknownI;

    // Gives the object its site; null takes it away (the container lets go of the object).
    virtual HRESULT SetSite(UnknownI* site) = 0;
    // The site's interface `iid`; E_FAIL (and null) when the object has no site.
    virtual HRESULT GetSite(const IID& iid, void** site) = 0;

protected:
    ~ObjectWithSiteI() = default;
};

}  // namespace platform
