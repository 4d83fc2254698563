// The class object of the band object: makes a band for each browser window that asks.
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/com_object.h"

namespace host {

class ToolBarWindowsI;

class IEHookFactoryC final : public platform::ComObjectC<platform::ClassFactoryI> {
public:
    // A new band whose toolbar `windows` makes, with the plug-ins of the host library's folder.
    platform::HRESULT CreateInstance(platform::UnknownI* outer, const platform::IID& iid,
                                     void** object) override;
    platform::HRESULT LockServer(bool lock) override;

private:
    template <typename T, typename... Args>
    friend platform::ComPtrC<T> platform::MakeComObject(Args&&... args);

    explicit IEHookFactoryC(ToolBarWindowsI* windows) : windows_(windows) {}

    ToolBarWindowsI* windows_;
};

}  // namespace host
