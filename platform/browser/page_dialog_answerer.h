// Who answers the dialogs that page script opens (alert, confirm, and the question before a
// script closes its window). A person answers them; in this headless browser the process's
// answerer does, on the page's thread, while the script waits for the answer. The default
// answerer shows them as message boxes to the process's UI agent (ui_agent.h), whose default
// answer is OK.
#pragma once

#include <string>

#include "platform/base/window_handle.h"

namespace platform {

class PageDialogAnswererI {
public:
    virtual ~PageDialogAnswererI() = default;
    // An alert with its message; `owner` is the browser's frame window (may be null).
    virtual void Alert(WindowHandle owner, const std::string& message) = 0;
    // A question with OK and Cancel: true for OK.
    virtual bool Confirm(WindowHandle owner, const std::string& message) = 0;
};

// The caption of the message boxes that the default answerer shows.
inline constexpr char kPageDialogCaption[] = "Message from webpage";

// Sets the process's answerer (not owned; it must stay until it is replaced). Null restores the
// default: an alert is a message box with an OK button and a warning icon, a question one with
// OK and Cancel and a question mark; the agent's OK accepts. Thread-safe.
void SetPageDialogAnswerer(PageDialogAnswererI* answerer);

// The answerer in force.
PageDialogAnswererI& GetPageDialogAnswerer();

}  // namespace platform
