// "ToolBand.Uninstall": starts the product's uninstaller, whose command line is the value
// "UninstallString" of the uninstall key under HKEY_LOCAL_MACHINE.
#pragma once

#include <string>
#include <vector>

#include "host/command.h"

namespace host {

class UninstallCommandC final : public CommandC {
public:
    static constexpr char kId[] = "ToolBand.Uninstall";
    static constexpr char kProductKey[] =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Fetchmere";

    explicit UninstallCommandC(std::string key);

    // Starts the uninstaller without waiting for it; does nothing when the key, the value or
    // an absolute program path is missing.
    void Execute() override;

    // The program and its arguments of a command line: words separated by blanks, a word in
    // double quotes kept whole. Empty when the program is no absolute path.
    static std::vector<std::string> SplitCommandLine(const std::string& line);

private:
    std::string key_;
};

}  // namespace host
