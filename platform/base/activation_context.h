// Activation contexts: a module's manifest made active on a thread for a while, so that the
// code that runs meanwhile is known to run on the module's behalf. Each thread keeps a stack of
// active contexts; activating pushes, deactivating pops. This platform has no side-by-side
// assemblies, so an active context changes nothing else: it is state that can be asked for.
//
// A context is made from a manifest, a resource of type "MANIFEST" of a module, and is counted:
// it lives while it is made (until ReleaseActCtx) or active anywhere.
#pragma once

#include <cstdint>

#include "platform/base/module.h"

namespace platform {

struct ActCtxTag;
using ActCtxHandle = ActCtxTag*;

inline constexpr uint32_t ACTCTX_FLAG_RESOURCE_NAME_VALID = 0x008;
inline constexpr uint32_t ACTCTX_FLAG_HMODULE_VALID = 0x080;

// What a context is made from. The flags say which fields count: without
// ACTCTX_FLAG_HMODULE_VALID the module is found by its file path `source`; without
// ACTCTX_FLAG_RESOURCE_NAME_VALID the manifest is resource 1.
struct ActCtxDescC {
    uint32_t flags = 0;
    const char* source = nullptr;  // the module's file path
    ModuleHandle module = nullptr;
    uint32_t resourceId = 0;
};

// A new context with one reference; null when the module is not loaded or has no manifest of
// that number.
ActCtxHandle CreateActCtx(const ActCtxDescC& desc);

// Makes the context the calling thread's innermost active one and gives the cookie that ends
// it. False for a null context.
bool ActivateActCtx(ActCtxHandle context, uintptr_t* cookie);

// Ends the activation of that cookie, which must be the thread's innermost one; false (and
// nothing ends) otherwise.
bool DeactivateActCtx(uintptr_t cookie);

// Gives up the reference that CreateActCtx gave.
void ReleaseActCtx(ActCtxHandle context);

// The calling thread's innermost active context; null when none is active. No reference is
// taken.
ActCtxHandle GetCurrentActCtx();

// The module whose manifest made the context; null for a null context.
ModuleHandle GetActCtxModule(ActCtxHandle context);

}  // namespace platform
