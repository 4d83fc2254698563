// Run-time checks of the rules that the code states: a lock held, a thread kept to, an
// invariant between two parts. They run in the builds made for testing (FM_CHECKS, on in Debug
// builds) and cost nothing elsewhere. A check that fails names the broken rule and where it was
// checked on stderr and aborts the process: a broken rule is a fault of the code, never of
// outside input, which is checked and refused with a message instead.
#pragma once

namespace platform {

#if defined(FM_CHECKS) && FM_CHECKS
inline constexpr bool kChecksOn = true;
#else
inline constexpr bool kChecksOn = false;
#endif

// Prints "check failed: RULE (CONDITION) in FUNCTION at FILE:LINE" and aborts.
[[noreturn]] void FailCheck(const char* rule, const char* condition, const char* function,
                            const char* file, int line);

}  // namespace platform

// Aborts with `rule` (a text) when `condition` is false; in a build without checks the
// condition is compiled but never run.
#define FM_CHECK(condition, rule)                                                  \
    do {                                                                           \
        if (::platform::kChecksOn && !(condition)) {                               \
            ::platform::FailCheck(rule, #condition, __func__, __FILE__, __LINE__); \
        }                                                                          \
    } while (false)
