// The Duktape configuration of the browser's script engine: Debian's configuration, plus the
// interrupt counter and the execution time-out check that let a page's script budget stop a
// runaway loop. The engine is built as C++ and throws its errors as C++ exceptions, so that
// they unwind the frames of our bindings properly.
#ifndef FM_DUK_CONFIG_H_INCLUDED
#define FM_DUK_CONFIG_H_INCLUDED

#include FM_DUK_SYSTEM_CONFIG

#if defined(__cplusplus)
extern "C" {
#endif
// Nonzero once the running script has used up its time; `udata` is the heap's user data.
int fm_duk_exec_timeout_check(void* udata);
#if defined(__cplusplus)
}
#endif

#define DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) fm_duk_exec_timeout_check(udata)
#define DUK_USE_CPP_EXCEPTIONS
#if defined(__cplusplus)
#include <stdexcept>
#endif

#endif
