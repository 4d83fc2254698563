/*
 * Each constructor fills only the callables of its kind of command and leaves the others empty.
 * Execute, Apply and DropDown test their callable, so a button ignores Apply and DropDown, and a
 * combo box ignores Execute.
 */
#include "controller/plugin/download_command.h"

#include <utility>

namespace controller {

DownloadCommandC::DownloadCommandC(const char* id, bool sensitive, ActionFn execute,
                                   std::vector<ShortcutKeyC> keys)
    : execute_(std::move(execute)), keys_(std::move(keys)) {
    SetId(id);
    SetSensitive(sensitive);
}

DownloadCommandC::DownloadCommandC(const char* id, bool sensitive, ApplyFn apply, ActionFn dropDown)
    : apply_(std::move(apply)), dropDown_(std::move(dropDown)) {
    SetId(id);
    SetSensitive(sensitive);
}

void DownloadCommandC::Execute() {
    if (execute_) {
        execute_();
    }
}

void DownloadCommandC::Apply(platform::CStringC text) {
    if (apply_) {
        apply_(text.GetString());
    }
}

void DownloadCommandC::DropDown() {
    if (dropDown_) {
        dropDown_();
    }
}

}  // namespace controller
