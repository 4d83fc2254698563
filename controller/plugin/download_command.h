// A toolbar command of the plug-in: its Execute, Apply and DropDown run the operations that it
// was made with, each bound to the collaborator that owns it (none: the command does nothing
// there). A command may also name the gallery view's keys that run its Execute.
#pragma once

#include <functional>
#include <vector>

#include "controller/plugin/shortcut_key.h"
#include "host/command_api.h"

namespace controller {

class DownloadCommandC : public host::CommandC {
public:
    using ActionFn = std::function<void()>;
    using ApplyFn = std::function<void(const char* text)>;

    // A button; `keys` are its keyboard shortcuts in the gallery view.
    DownloadCommandC(const char* id, bool sensitive, ActionFn execute,
                     std::vector<ShortcutKeyC> keys = {});
    // A combo box: `apply` takes the text chosen or typed, `dropDown` runs as its list opens.
    DownloadCommandC(const char* id, bool sensitive, ApplyFn apply, ActionFn dropDown);

    void Execute() override;
    void Apply(platform::CStringC text) override;
    void DropDown() override;

    const std::vector<ShortcutKeyC>& GetKeys() const { return keys_; }

private:
    const ActionFn execute_;
    const ApplyFn apply_;
    const ActionFn dropDown_;
    const std::vector<ShortcutKeyC> keys_;
};

}  // namespace controller
