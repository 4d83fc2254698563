/*
 * Stores the update operation and, on each UpdateState, calls it with the command itself so that
 * it can set the command's look.
 */
#include "controller/plugin/state_command.h"

#include <utility>

namespace controller {

StateCommandC::StateCommandC(const char* id, bool sensitive, ActionFn execute, UpdateFn update)
    : DownloadCommandC(id, sensitive, std::move(execute)), update_(std::move(update)) {}

void StateCommandC::UpdateState() {
    update_(*this);
}

}  // namespace controller
