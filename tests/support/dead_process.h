// The id of a process that has ended, as a killed process's would be, for the tests of what
// such a process left behind.
#pragma once

#include <sys/types.h>

namespace test_support {

// Forks a child that ends at once and reaps it: its id, which no process has afterwards (until
// the system hands it out again); -1 when that failed.
pid_t DeadProcessId();

}  // namespace test_support
