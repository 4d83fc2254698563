/*
 * A set keeps its commands in a map by id for lookup and in a vector of ids for the order they
 * were added. Both change together, only on the window thread, and the destructor deletes every
 * command still in the map.
 */
#include "host/command_set.h"

#include <algorithm>

#include "host/command.h"

namespace host {

CommandSetC::CommandSetC() = default;

CommandSetC::~CommandSetC() {
    for (auto& [id, command] : commands_) {
        delete command;
    }
}

const std::vector<std::string>* CommandSetC::GetCommandIds() {
    windowThread_.AssertCurrent();
    return &ids_;
}

CommandI* CommandSetC::GetCommand(std::string id) {
    return GetCommandImpl(std::move(id));
}

void CommandSetC::Quit() {}

CommandC* CommandSetC::GetCommandImpl(std::string id) {
    windowThread_.AssertCurrent();
    const auto found = commands_.find(id);
    return found != commands_.end() ? found->second : nullptr;
}

bool CommandSetC::AddCommand(CommandC* command) {
    windowThread_.AssertCurrent();
    // The duplicate check goes through the virtual GetCommand, so a subclass override decides
    // which ids count as taken.
    if (command == nullptr || GetCommand(command->GetId()) != nullptr) {
        return false;
    }
    ids_.emplace_back(command->GetId());
    commands_.emplace(command->GetId(), command);
    return true;
}

void CommandSetC::DeleteCommand(CommandC* command) {
    windowThread_.AssertCurrent();
    if (command == nullptr) {
        return;
    }
    const auto found = commands_.find(command->GetId());
    // A different command held under the same id stays mapped, but the command passed in is still
    // deleted below.
    if (found != commands_.end() && found->second == command) {
        commands_.erase(found);
        // AddCommand put each mapped id into ids_ as well, so find reaches it here.
        ids_.erase(std::find(ids_.begin(), ids_.end(), command->GetId()));
    }
    delete command;
}

}  // namespace host
