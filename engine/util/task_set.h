// Pending work that is unique by name and runs in name order.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

class NamedTaskC {
public:
    explicit NamedTaskC(std::string name) : name(std::move(name)) {}
    virtual ~NamedTaskC() = default;
    virtual void Run() = 0;

    const std::string& GetName() const { return name; }

protected:
    std::string name;
};

// Owns its tasks. Has no lock of its own: its users guard it.
class TaskSetC {
public:
    // Takes the task; when a task of that name is queued already, the new one is destroyed and
    // the set stays as it was.
    void Add(std::unique_ptr<NamedTaskC> task);

    // Runs and destroys tasks, smallest name first (byte order), until the set is empty; tasks
    // added by a running task are run in the same call.
    void RunAll();

private:
    std::map<std::string, std::unique_ptr<NamedTaskC>> tasks_;
};

}  // namespace engine
