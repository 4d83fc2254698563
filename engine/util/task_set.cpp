/*
 * Keeps tasks in a map keyed by name, which both refuses duplicates and sets the run order.
 */
#include "engine/util/task_set.h"

namespace engine {

void TaskSetC::Add(std::unique_ptr<NamedTaskC> task) {
    if (task == nullptr) {
        return;
    }
    const std::string key = task->GetName();
    tasks_.try_emplace(key, std::move(task));
}

void TaskSetC::RunAll() {
    while (!tasks_.empty()) {
        auto first = tasks_.begin();
        // The task leaves the map before it runs, so a task it adds under its own name is queued
        // anew, not refused.
        std::unique_ptr<NamedTaskC> task = std::move(first->second);
        tasks_.erase(first);
        task->Run();
    }
}

}  // namespace engine
