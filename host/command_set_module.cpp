/*
 * The destructor hands the set back to the library's own DeleteCommandSet, so the set is freed by
 * the code that made it. Without that export the set is not deleted. The library is unloaded
 * either way.
 */
#include "host/command_set_module.h"

#include "host/plugin_contract.h"

namespace host {

CommandSetModuleC::CommandSetModuleC(std::string path, platform::ModuleHandle module,
                                     CommandSetI* set)
    : path_(std::move(path)), module_(module), set_(set) {}

CommandSetModuleC::~CommandSetModuleC() {
    if (set_ != nullptr) {
        if (auto deleteSet = reinterpret_cast<DeleteCommandSetFn>(
                platform::GetProcAddress(module_, kDeleteCommandSetExport))) {
            deleteSet(set_);
        }
    }
    platform::FreeLibrary(module_);
}

}  // namespace host
