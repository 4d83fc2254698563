// A command whose look (bitmap, text) follows a state of the controller: UpdateState asks the
// controller to set it.
#pragma once

#include "controller/plugin/download_command.h"

class StateCommandC : public DownloadCommandC {
public:
    using UpdateFn = void (DownloadCommandSetC::*)(StateCommandC* command);

    StateCommandC(DownloadCommandSetC* controller, const char* id, bool sensitive, ActionFn execute,
                  UpdateFn update);

    virtual void UpdateState();

private:
    const UpdateFn update_;
};
