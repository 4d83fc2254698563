// A command whose look (bitmap, text) follows a state that another part owns: UpdateState hands
// the command to the operation that sets it.
#pragma once

#include <functional>

#include "controller/plugin/download_command.h"

namespace controller {

class StateCommandC : public DownloadCommandC {
public:
    using UpdateFn = std::function<void(StateCommandC& command)>;

    StateCommandC(const char* id, bool sensitive, ActionFn execute, UpdateFn update);

    virtual void UpdateState();

private:
    const UpdateFn update_;
};

}  // namespace controller
