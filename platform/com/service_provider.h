// Services: objects that a site offers by a service id, each asked for one of its interfaces.
#pragma once

#include "platform/com/unknown.h"

namespace platform {

class ServiceProviderI : public UnknownI {
public:
    // {6D5140C1-7436-11CE-8034-00AA006009FA}
    static constexpr IID kIid = {
        0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
    using BaseI = UnknownI;

    // The service's interface `iid`; E_NOINTERFACE (and null) when there is no such service or
    // it has no such interface.
    virtual HRESULT QueryService(const GuidC& service, const IID& iid, void** object) = 0;

protected:
    ~ServiceProviderI() = default;
};

}  // namespace platform
