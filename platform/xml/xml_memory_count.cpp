#include "platform/xml/xml_memory_count.h"

#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// The count that runs on this thread. Transformations do not nest here, but a count restores
// the one it replaced all the same.
thread_local XmlMemoryCountC* currentCount = nullptr;

}  // namespace

// Puts the count's allocation functions in libxml2's place when the program loads, before any
// thread of it can be in libxml2; blocks allocated by libxml2's own functions before then are
// the C library's too, and pass freely.
struct XmlMemoryCountInstallerC {
    XmlMemoryCountInstallerC() {
        xmlMemSetup(&XmlMemoryCountC::Release, &XmlMemoryCountC::Allocate,
                    &XmlMemoryCountC::Reallocate, &XmlMemoryCountC::Duplicate);
    }
};

namespace {

const XmlMemoryCountInstallerC installer;

}  // namespace

XmlMemoryCountC::XmlMemoryCountC(size_t maxBytes, std::function<void()> stop,
                                 std::function<void()> tick)
    : maxBytes_(maxBytes), stop_(std::move(stop)), tick_(std::move(tick)), outer_(currentCount) {
    currentCount = this;
}

XmlMemoryCountC::~XmlMemoryCountC() {
    currentCount = outer_;
}

bool XmlMemoryCountC::MayTake(size_t more) {
    if (++allocations_ % kTickAllocations == 0 && tick_) {
        tick_();
    }
    if (maxBytes_ == 0) {
        return true;
    }
    const auto ceiling = static_cast<ptrdiff_t>(2 * maxBytes_);
    return more <= static_cast<size_t>(ceiling) && held_ <= ceiling - static_cast<ptrdiff_t>(more);
}

void XmlMemoryCountC::Took(ptrdiff_t bytes) {
    held_ += bytes;
    if (maxBytes_ != 0 && !passed_ && held_ > static_cast<ptrdiff_t>(maxBytes_)) {
        passed_ = true;
        stop_();
    }
}

void* XmlMemoryCountC::Allocate(size_t size) {
    XmlMemoryCountC* count = currentCount;
    if (count == nullptr) {
        return std::malloc(size);
    }
    if (!count->MayTake(size)) {
        return nullptr;
    }
    void* block = std::malloc(size);
    if (block != nullptr) {
        count->Took(static_cast<ptrdiff_t>(malloc_usable_size(block)));
    }
    return block;
}

void* XmlMemoryCountC::Reallocate(void* block, size_t size) {
    XmlMemoryCountC* count = currentCount;
    if (count == nullptr) {
        return std::realloc(block, size);
    }
    const size_t before = block != nullptr ? malloc_usable_size(block) : 0;
    if (size > before && !count->MayTake(size - before)) {
        return nullptr;
    }
    void* moved = std::realloc(block, size);
    if (moved != nullptr) {
        count->Took(static_cast<ptrdiff_t>(malloc_usable_size(moved)) -
                    static_cast<ptrdiff_t>(before));
    }
    return moved;
}

void XmlMemoryCountC::Release(void* block) {
    XmlMemoryCountC* count = currentCount;
    if (count != nullptr && block != nullptr) {
        count->held_ -= static_cast<ptrdiff_t>(malloc_usable_size(block));
    }
    std::free(block);
}

char* XmlMemoryCountC::Duplicate(const char* text) {
    const size_t size = std::strlen(text) + 1;
    void* copy = Allocate(size);
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return static_cast<char*>(copy);
}

}  // namespace platform
