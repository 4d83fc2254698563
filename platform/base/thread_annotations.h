// Lock rules that clang checks (-Wthread-safety): which mutex guards a field, which lock a
// function needs held or free, and what a function takes or lets go. Other compilers see
// nothing.
#pragma once

#if defined(__clang__)
#define FM_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define FM_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks.
#define FM_CAPABILITY(name) FM_THREAD_ANNOTATION(capability(name))
// A type whose objects hold a lock for their lifetime.
#define FM_SCOPED_CAPABILITY FM_THREAD_ANNOTATION(scoped_lockable)
// A field read or written only with the lock held.
#define FM_GUARDED_BY(lock) FM_THREAD_ANNOTATION(guarded_by(lock))
// A pointer whose target is read or written only with the lock held.
#define FM_PT_GUARDED_BY(lock) FM_THREAD_ANNOTATION(pt_guarded_by(lock))
// The caller holds the lock.
#define FM_REQUIRES(...) FM_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// The caller does not hold the lock (the function takes it).
#define FM_EXCLUDES(...) FM_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// The function takes the lock and keeps it; the function lets the lock go.
#define FM_ACQUIRE(...) FM_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define FM_RELEASE(...) FM_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// The function takes the lock when it returns `result`.
#define FM_TRY_ACQUIRE(...) FM_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
// The function returns only when the calling thread holds the lock.
#define FM_ASSERT_CAPABILITY(lock) FM_THREAD_ANNOTATION(assert_capability(lock))
// The function returns the lock that guards what it is about.
#define FM_RETURN_CAPABILITY(lock) FM_THREAD_ANNOTATION(lock_returned(lock))
// The function's locking is beyond the analysis (say why where it is used).
#define FM_NO_THREAD_SAFETY_ANALYSIS FM_THREAD_ANNOTATION(no_thread_safety_analysis)
