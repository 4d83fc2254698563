// Runs a stretch of code inside the host library's activation context: its manifest (resource
// 2 of the host library) is active from construction to destruction, so that windows made
// meanwhile, also by a plug-in's code, are made with the host's controls. When the context
// cannot be made or activated the scope does nothing.
#pragma once

#include <cstdint>

#include "host/host_export.h"
#include "platform/base/activation_context.h"

namespace host {

class FM_HOST_API ActCtxScopeC {
public:
    // The resource number of the host library's manifest.
    static constexpr uint32_t kManifestId = 2;

    ActCtxScopeC();
    ~ActCtxScopeC();
    ActCtxScopeC(const ActCtxScopeC&) = delete;
    ActCtxScopeC& operator=(const ActCtxScopeC&) = delete;

    // Whether the scope activated the context.
    bool IsActive() const { return activated_; }

private:
    platform::ActCtxHandle context_ = nullptr;
    uintptr_t cookie_ = 0;
    bool activated_ = false;
};

}  // namespace host
