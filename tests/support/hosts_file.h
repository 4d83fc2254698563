// A hosts file of the test's own (FETCHMERE_HOSTS, platform/inet/http_hosts.h) for the life of
// the object, in place of the sealed environment's empty one: the names it lists reach the
// test's loopback servers, by the name and port a page or a description file gives, from the
// test and from every program the test starts meanwhile.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

class ScopedHostsFileC {
public:
    // Each entry: a host name and the "address:port" that connections to it go to.
    explicit ScopedHostsFileC(const std::vector<std::pair<std::string, std::string>>& entries);
    ScopedHostsFileC(const ScopedHostsFileC&) = delete;
    ScopedHostsFileC& operator=(const ScopedHostsFileC&) = delete;

private:
    ScratchDirC folder_;
    ScopedEnvC setting_;
};

}  // namespace test_support
