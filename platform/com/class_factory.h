// The class object of a component class: what makes its objects. An in-process server hands it
// out through its DllGetClassObject export.
#pragma once

#include "platform/com/unknown.h"

namespace platform {

// The class-not-available result of DllGetClassObject for a class id the server does not make.
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
// The aggregation refusal of CreateInstance.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);

class ClassFactoryI : public UnknownI {
public:
    // {00000001-0000-0000-C000-000000000046}
    static constexpr IID kIid = {
        0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    using BaseI = UnknownI;

    // A new object, asked for its interface `iid`. `outer` must be null (no aggregation).
    virtual HRESULT CreateInstance(UnknownI* outer, const IID& iid, void** object) = 0;
    // Keeps the server loaded (lock) or lets it go again.
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~ClassFactoryI() = default;
};

// The signatures of an in-process server's exports.
using DllGetClassObjectFn = HRESULT (*)(const GuidC& classId, const IID& iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();

}  // namespace platform
