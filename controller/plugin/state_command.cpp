#include "controller/plugin/state_command.h"

#include "controller/plugin/download_command_set.h"

StateCommandC::StateCommandC(DownloadCommandSetC* controller, const char* id, bool sensitive,
                             ActionFn execute, UpdateFn update)
    : DownloadCommandC(controller, id, sensitive, execute), update_(update) {}

void StateCommandC::UpdateState() {
    (GetController()->*update_)(this);
}
