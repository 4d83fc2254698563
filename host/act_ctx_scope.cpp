/*
 * Activates the host library's manifest context for the lifetime of the object and undoes this on
 * destruction.
 */
#include "host/act_ctx_scope.h"

#include "host/host_module.h"

namespace host {

ActCtxScopeC::ActCtxScopeC() {
    platform::ActCtxDescC desc;
    desc.flags = platform::ACTCTX_FLAG_HMODULE_VALID | platform::ACTCTX_FLAG_RESOURCE_NAME_VALID;
    desc.source = GetHostModulePath().c_str();
    desc.module = GetHostModuleHandle();
    desc.resourceId = kManifestId;
    context_ = platform::CreateActCtx(desc);
    if (context_ != nullptr) {
        activated_ = platform::ActivateActCtx(context_, &cookie_);
    }
}

ActCtxScopeC::~ActCtxScopeC() {
    if (activated_) {
        // Deactivates before the release so the context is not released while it is still active.
        platform::DeactivateActCtx(cookie_);
    }
    platform::ReleaseActCtx(context_);
}

}  // namespace host
