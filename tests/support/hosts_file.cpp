/*
 * Writes each entry as a "name address" line to a hosts file in a scratch folder and points
 * platform::kHttpHostsVariable at that file.
 */
#include "tests/support/hosts_file.h"

#include "platform/inet/http_hosts.h"

namespace test_support {

namespace {

std::string WriteHosts(const ScratchDirC& folder,
                       const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    for (const auto& [name, address] : entries) {
        text += name + " " + address + "\n";
    }
    return folder.Write("hosts", text);
}

}  // namespace

// folder_ is declared before setting_, so it is built before WriteHosts uses it.
ScopedHostsFileC::ScopedHostsFileC(const std::vector<std::pair<std::string, std::string>>& entries)
    : setting_(platform::kHttpHostsVariable, WriteHosts(folder_, entries)) {}

}  // namespace test_support
