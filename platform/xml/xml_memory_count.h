// A bound on the memory that libxml2 holds for what it allocates on one thread, so that a
// transformation from outside cannot build strings, node sets or trees without end. libxslt
// allocates through libxml2 too. libxml2's allocation functions are one set for the process;
// the service puts its own in their place when the program loads, before any thread can be in
// libxml2. They call the C library's, as libxml2's own do, and count for the count that runs
// on the calling thread, if any.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

class XmlMemoryCountC {
public:
    // How often `tick` runs: once every so many allocations.
    static constexpr unsigned kTickAllocations = 64;

    // Counts the bytes held by the blocks that libxml2 allocates and frees on this thread while
    // the count lives. `stop` runs once, when the bytes held pass `maxBytes` (0: no bound); an
    // allocation that would take them past twice `maxBytes` then fails, so that work which does
    // not look at its stop state (one long expression) cannot go on growing. `tick` (when
    // given) runs every kTickAllocations allocations, for checks that need to run often.
    XmlMemoryCountC(size_t maxBytes, std::function<void()> stop, std::function<void()> tick);
    ~XmlMemoryCountC();
    XmlMemoryCountC(const XmlMemoryCountC&) = delete;
    XmlMemoryCountC& operator=(const XmlMemoryCountC&) = delete;

private:
    friend struct XmlMemoryCountInstallerC;

    static void* Allocate(size_t size);
    static void* Reallocate(void* block, size_t size);
    static void Release(void* block);
    static char* Duplicate(const char* text);

    // Whether `more` bytes may be taken; runs the tick and the stop when due.
    bool MayTake(size_t more);
    void Took(ptrdiff_t bytes);

    const size_t maxBytes_;
    const std::function<void()> stop_;
    const std::function<void()> tick_;
    XmlMemoryCountC* const outer_;
    // Signed: blocks allocated before the count began may be freed while it lives.
    ptrdiff_t held_ = 0;
    unsigned allocations_ = 0;
    bool passed_ = false;
};

}  // namespace platform
