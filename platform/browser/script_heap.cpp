#include "platform/browser/script_heap.h"

#include <duktape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Each block carries its size in front of it, so that the budget knows what a free gives back.
constexpr size_t kHeader = alignof(std::max_align_t);

size_t BlockSize(void* block) {
    size_t size = 0;
    std::memcpy(&size, static_cast<char*>(block) - kHeader, sizeof size);
    return size;
}

}  // namespace

std::unique_ptr<ScriptHeapC> ScriptHeapC::Create(const PageScriptLimitsC& limits) {
    std::unique_ptr<ScriptHeapC> heap(new ScriptHeapC(limits));
    heap->context_ = duk_create_heap(&Allocate, &Reallocate, &Free, heap.get(), &Fatal);
    if (heap->context_ == nullptr) {
        return nullptr;
    }
    return heap;
}

ScriptHeapC::ScriptHeapC(const PageScriptLimitsC& limits) : limits_(limits) {}

ScriptHeapC::~ScriptHeapC() {
    if (context_ != nullptr) {
        duk_destroy_heap(context_);
    }
}

ScriptHeapC::RunScopeC::RunScopeC(ScriptHeapC& heap) : heap_(heap) {
    if (heap_.depth_++ == 0) {
        heap_.outOfTime_ = false;
        heap_.memoryLimitHit_ = false;
        heap_.refusing_ = false;
        heap_.deadline_ =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(heap_.limits_.timeMs);
    }
}

ScriptHeapC::RunScopeC::~RunScopeC() {
    --heap_.depth_;
}

bool ScriptHeapC::IsOutOfTime() {
    if (!outOfTime_ && depth_ > 0 && std::chrono::steady_clock::now() >= deadline_) {
        outOfTime_ = true;
    }
    return outOfTime_ || refusing_;
}

std::string ScriptHeapC::DescribeStop() const {
    if (memoryLimitHit_) {
        return "the script was stopped: it used more than " + std::to_string(limits_.memoryBytes) +
               " bytes of memory";
    }
    return "the script was stopped: it ran longer than " + std::to_string(limits_.timeMs) + " ms";
}

void* ScriptHeapC::Allocate(void* heap, size_t size) {
    return Reallocate(heap, nullptr, size);
}

void* ScriptHeapC::Reallocate(void* heap, void* block, size_t size) {
    auto* self = static_cast<ScriptHeapC*>(heap);
    const size_t old = block != nullptr ? BlockSize(block) : 0;
    if (size == 0) {
        Free(heap, block);
        return nullptr;
    }
    if (self->refusing_ || size > self->limits_.memoryBytes ||
        self->used_ - old + size > self->limits_.memoryBytes) {
        self->memoryLimitHit_ = true;
        self->refusing_ = self->depth_ > 0;
        return nullptr;
    }
    char* base = block != nullptr ? static_cast<char*>(block) - kHeader : nullptr;
    auto* grown = static_cast<char*>(std::realloc(base, kHeader + size));
    if (grown == nullptr) {
        return nullptr;
    }
    std::memcpy(grown, &size, sizeof size);
    self->used_ = self->used_ - old + size;
    return grown + kHeader;
}

void ScriptHeapC::Free(void* heap, void* block) {
    if (block == nullptr) {
        return;
    }
    auto* self = static_cast<ScriptHeapC*>(heap);
    self->used_ -= BlockSize(block);
    std::free(static_cast<char*>(block) - kHeader);
}

void ScriptHeapC::Fatal(void*, const char* message) {
    // Only an error outside every protected call gets here, which the engine never makes.
    std::fprintf(stderr, "Script engine failure: %s\n", message != nullptr ? message : "");
    std::abort();
}

}  // namespace platform

extern "C" int fm_duk_exec_timeout_check(void* udata) {
    return udata != nullptr && static_cast<platform::ScriptHeapC*>(udata)->IsOutOfTime() ? 1 : 0;
}
