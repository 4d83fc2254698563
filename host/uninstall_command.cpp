/*
 * Starts an uninstaller whose command line is stored in the registry. Execute opens the key given
 * at construction under HKEY_LOCAL_MACHINE and reads its "UninstallString" value, which must be a
 * plain string. It cuts the text at its first terminator and splits it into words, then starts the
 * first word with the rest as arguments, without waiting.
 */
#include "host/uninstall_command.h"

#include "platform/registry/scoped_key.h"
#include "platform/shell/command_line.h"
#include "platform/shell/process.h"

namespace host {

namespace {

constexpr char kUninstallValue[] = "UninstallString";

}  // namespace

UninstallCommandC::UninstallCommandC(std::string key) : key_(std::move(key)) {
    SetId(kId);
    SetText("Uninstall...");
    SetToolTip("Uninstall");
    SetSensitive(true);
}

std::vector<std::string> UninstallCommandC::SplitCommandLine(const std::string& line) {
    std::vector<std::string> words = platform::SplitCommandLine(line);
    // A first word that does not begin with '/' gives an empty result, so Execute starts nothing;
    // "setup.exe /x" is refused this way.
    if (words.empty() || words.front().empty() || words.front().front() != '/') {
        return {};
    }
    return words;
}

void UninstallCommandC::Execute() {
    platform::ScopedKeyC key;
    if (platform::RegOpenKey(platform::HKEY_LOCAL_MACHINE, key_, key.Out()) !=
        platform::ERROR_SUCCESS) {
        return;
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // Only REG_SZ is accepted; a value of any other type starts nothing.
    if (platform::RegQueryValue(key.Get(), kUninstallValue, &type, &data) !=
            platform::ERROR_SUCCESS ||
        type != platform::REG_SZ) {
        return;
    }
    // The stored text may or may not carry its terminator; it ends at the first one.
    std::string line(data.begin(), data.end());
    line.resize(line.find('\0') == std::string::npos ? line.size() : line.find('\0'));
    const std::vector<std::string> words = SplitCommandLine(line);
    if (words.empty()) {
        return;
    }
    // With a one-word command line the argument list is empty.
    platform::ProcessC::Start(words.front(), {words.begin() + 1, words.end()});
}

}  // namespace host
