// One loaded plug-in library: its path, its module and the command set its CreateCommandSet
// made. Deleting it hands the set to the library's DeleteCommandSet and unloads the library.
#pragma once

#include <string>

#include "platform/base/module.h"

namespace host {

class CommandSetI;

class CommandSetModuleC {
public:
    CommandSetModuleC(std::string path, platform::ModuleHandle module, CommandSetI* set);
    virtual ~CommandSetModuleC();
    CommandSetModuleC(const CommandSetModuleC&) = delete;
    CommandSetModuleC& operator=(const CommandSetModuleC&) = delete;

    const std::string& GetPath() const { return path_; }
    CommandSetI* GetCommandSet() const { return set_; }

private:
    std::string path_;
    platform::ModuleHandle module_;
    CommandSetI* set_;
};

}  // namespace host
