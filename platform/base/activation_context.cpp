/*
 * Contexts are counted heap objects that remember the module whose manifest made them.
 * CreateActCtx gives the creator one reference. Each activation takes a further reference and
 * pushes a process-wide unique cookie onto the calling thread's own stack. Deactivation pops only
 * the innermost entry and drops its reference, ReleaseActCtx drops the creator's reference, and
 * whichever release is last deletes the context.
 */
#include "platform/base/activation_context.h"

#include <atomic>
#include <vector>

#include "platform/base/resources.h"

struct platform::ActCtxTag {
    // The count starts at 1 for the reference that CreateActCtx hands to its caller.
    std::atomic<uint32_t> references{1};
    ModuleHandle module = nullptr;
};

namespace platform {

namespace {

struct ActivationC {
    ActCtxHandle context;
    uintptr_t cookie;
};

std::vector<ActivationC>& ThreadStack() {
    thread_local std::vector<ActivationC> stack;
    return stack;
}

// Cookies come from one process-wide counter starting at 1, so a cookie is never 0 and is never
// shared by two activations.
std::atomic<uintptr_t> nextCookie{1};

void AddRef(ActCtxHandle context) {
    context->references.fetch_add(1, std::memory_order_relaxed);
}

void Release(ActCtxHandle context) {
    // fetch_sub returns the old count, so 1 means this was the last reference; acq_rel makes every
    // other thread's use of the context happen before the delete.
    if (context->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete context;
    }
}

constexpr uint32_t kDefaultManifestId = 1;

}  // namespace

ActCtxHandle CreateActCtx(const ActCtxDescC& desc) {
    ModuleHandle module = nullptr;
    if ((desc.flags & ACTCTX_FLAG_HMODULE_VALID) != 0) {
        module = desc.module;
    } else if (desc.source != nullptr) {
        // The module must be loaded already: a use taken here is given back at once.
        module = LoadLibrary(desc.source);
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }
    if (module == nullptr) {
        return nullptr;
    }
    const uint32_t id =
        (desc.flags & ACTCTX_FLAG_RESOURCE_NAME_VALID) != 0 ? desc.resourceId : kDefaultManifestId;
    const auto manifest = FindResource(module, "MANIFEST", id);
    if (!manifest || manifest->empty()) {
        return nullptr;
    }
    auto* context = new ActCtxTag;
    context->module = module;
    return context;
}

bool ActivateActCtx(ActCtxHandle context, uintptr_t* cookie) {
    if (context == nullptr || cookie == nullptr) {
        return false;
    }
    // The activation's own reference keeps the context alive even when ReleaseActCtx is called
    // while it is still active.
    AddRef(context);
    *cookie = nextCookie.fetch_add(1, std::memory_order_relaxed);
    ThreadStack().push_back({context, *cookie});
    return true;
}

bool DeactivateActCtx(uintptr_t cookie) {
    std::vector<ActivationC>& stack = ThreadStack();
    // Only the innermost activation can end: after cookies 3 and then 5 are pushed, deactivating 3
    // fails until 5 has ended.
    if (stack.empty() || stack.back().cookie != cookie) {
        return false;
    }
    ActCtxHandle context = stack.back().context;
    stack.pop_back();
    Release(context);
    return true;
}

void ReleaseActCtx(ActCtxHandle context) {
    if (context != nullptr) {
        Release(context);
    }
}

ActCtxHandle GetCurrentActCtx() {
    const std::vector<ActivationC>& stack = ThreadStack();
    return stack.empty() ? nullptr : stack.back().context;
}

ModuleHandle GetActCtxModule(ActCtxHandle context) {
    return context != nullptr ? context->module : nullptr;
}

}  // namespace platform
