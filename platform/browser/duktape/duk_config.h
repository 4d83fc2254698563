// The Duktape configuration of the browser's script engine: Debian's configuration, plus the
// interrupt counter and the execution time-out check that let a page's script budget stop a
// runaway loop, and the time checks of slow built-in functions (see
// platform/browser/CMakeLists.txt). The engine is built as C++ and throws its errors as C++
// exceptions, so that they unwind the frames of our bindings properly.
#ifndef FM_DUK_CONFIG_H_INCLUDED
#define FM_DUK_CONFIG_H_INCLUDED

#include FM_DUK_SYSTEM_CONFIG

#if defined(__cplusplus)
extern "C" {
#endif
// Nonzero once the running script has used up its time; `udata` is the heap's user data.
int fm_duk_exec_timeout_check(void* udata);
// Counts `work` more done by a built-in function of the running script (a byte compared by a
// string search, a comparison of a sort counts 256); nonzero once the script has used up its time
// (checked every few milliseconds of work).
int fm_duk_work_timed_out(void* udata, size_t work);
// Nonzero when the engine may collect garbage to make room for an allocation that failed (and
// for one that triggers a periodic collection); zero once the running script has been stopped,
// out of time or out of memory, so that its last allocations fail without walking the heap.
int fm_duk_may_collect(void* udata);
#if defined(__cplusplus)
}
#endif

#define DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) fm_duk_exec_timeout_check(udata)
// The comparison of a string search (indexOf, lastIndexOf, split and replace with a string),
// whose naive scan can take seconds in one call: once the script is out of time every further
// candidate is a mismatch, so that the scan ends at once, and the engine checks the time before
// its next instruction.
#define FM_DUK_SEARCH_MEMCMP(thr, a, b, n)                                                   \
    (fm_duk_work_timed_out((thr)->heap->heap_udata, (n)) ? ((thr)->interrupt_counter = 0, 1) \
                                                         : duk_memcmp((a), (b), (n)))
// The start of each comparison of Array.prototype.sort, which may throw there as a compare
// function may: once the script is out of time the sort ends with the engine's time-out error.
#define FM_DUK_SORT_TIME_CHECK(thr)                                \
    do {                                                           \
        if (fm_duk_work_timed_out((thr)->heap->heap_udata, 256)) { \
            DUK_ERROR_RANGE((thr), "execution timeout");           \
        }                                                          \
    } while (0)
// The condition of each retry of an allocation that failed, before its collection.
#define FM_DUK_MAY_COLLECT(heap) fm_duk_may_collect((heap)->heap_udata)
#define DUK_USE_CPP_EXCEPTIONS
#if defined(__cplusplus)
#include <stdexcept>
#endif

#endif
