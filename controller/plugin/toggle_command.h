// A command that toggles a view setting: its state follows its own flag (the host flips the
// state before Execute), and Execute hands the new flag to the operation that it was made with.
// The pane command also names what a press will do in its text.
#pragma once

#include <functional>
#include <vector>

#include "controller/plugin/download_command.h"

namespace controller {

class ToggleCommandC : public DownloadCommandC {
public:
    using SetFn = std::function<void(bool on)>;

    // `offText`/`onText` (both null: the text is left alone) name the command in either state;
    // `keys` are its keyboard shortcuts in the gallery view.
    ToggleCommandC(const char* id, SetFn set, std::vector<ShortcutKeyC> keys,
                   const char* offText = nullptr, const char* onText = nullptr);

    void Execute() override;
    // The state without running the operation.
    virtual void SetChecked(bool on);

private:
    const SetFn set_;
    const char* const offText_;
    const char* const onText_;
    bool on_ = false;
};

}  // namespace controller
