#include "controller/plugin/download_command.h"

#include "controller/plugin/download_command_set.h"

DownloadCommandC::DownloadCommandC(DownloadCommandSetC* controller, const char* id, bool sensitive,
                                   ActionFn execute, ApplyFn apply, ActionFn dropDown)
    : controller_(controller), execute_(execute), apply_(apply), dropDown_(dropDown) {
    SetId(id);
    SetSensitive(sensitive);
}

void DownloadCommandC::Execute() {
    if (execute_ != nullptr) {
        (controller_->*execute_)();
    }
}

void DownloadCommandC::Apply(platform::CStringC text) {
    if (apply_ != nullptr) {
        (controller_->*apply_)(text.GetString());
    }
}

void DownloadCommandC::DropDown() {
    if (dropDown_ != nullptr) {
        (controller_->*dropDown_)();
    }
}
