// Command sets: the commands a plug-in hands to the host (CommandSetI, what the host needs of a
// set) and the exported base of every set (CommandSetC), which owns its commands.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/host_export.h"
#include "platform/base/thread_checker.h"

namespace host {

class CommandI;
class CommandC;

class FM_HOST_API CommandSetI {
public:
    virtual ~CommandSetI() = default;
    // The ids in the order the commands were added.
    virtual const std::vector<std::string>* GetCommandIds() = 0;
    // The command of that id (exact, case-sensitive), or null.
    virtual CommandI* GetCommand(std::string id) = 0;
    // Lets go of what the set holds before it is deleted.
    virtual void Quit() = 0;
};

class FM_HOST_API CommandSetC : public CommandSetI {
public:
    CommandSetC();
    // A copy would share the commands that each copy deletes.
    CommandSetC(const CommandSetC&) = delete;
    CommandSetC& operator=(const CommandSetC&) = delete;
    // Deletes every command it holds.
    ~CommandSetC() override;

    const std::vector<std::string>* GetCommandIds() override;
    CommandI* GetCommand(std::string id) override;
    void Quit() override;
    virtual CommandC* GetCommandImpl(std::string id);
    // Takes the command and owns it from now on; true then. When the set holds a command of
    // that id already (or the command is null), nothing happens: false, and the command stays
    // the caller's.
    virtual bool AddCommand(CommandC* command);
    // Deletes the command; when it is the one the set holds under its id, the set forgets it
    // first. Null deletes nothing.
    virtual void DeleteCommand(CommandC* command);

protected:
    // A set and its commands belong to the browser window's thread that made it.
    const platform::ThreadCheckerC windowThread_;

private:
    std::vector<std::string> ids_ FM_GUARDED_BY(windowThread_);
    std::map<std::string, CommandC*> commands_ FM_GUARDED_BY(windowThread_);
};

}  // namespace host
