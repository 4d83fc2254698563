// A toolbar command of the plug-in: it hands its Execute, Apply and DropDown to operations of
// its controller (none: the command does nothing there).
#pragma once

#include "host/command_api.h"

class DownloadCommandSetC;

class DownloadCommandC : public CommandC {
public:
    using ActionFn = void (DownloadCommandSetC::*)();
    using ApplyFn = void (DownloadCommandSetC::*)(const char* text);

    // `controller` outlives the command (it owns it).
    DownloadCommandC(DownloadCommandSetC* controller, const char* id, bool sensitive,
                     ActionFn execute, ApplyFn apply = nullptr, ActionFn dropDown = nullptr);

    void Execute() override;
    void Apply(platform::CStringC text) override;
    void DropDown() override;

protected:
    DownloadCommandSetC* GetController() const { return controller_; }

private:
    DownloadCommandSetC* const controller_;
    const ActionFn execute_;
    const ApplyFn apply_;
    const ActionFn dropDown_;
};
