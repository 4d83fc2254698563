/*
 * Answers modal dialogs, message boxes and pop-up menus from a list of answers keyed by caption,
 * and hands anything unmatched to the fallback agent. For a dialog it first selects a combo box
 * entry and tells the dialog, as a person's choice would, then clicks the named button; when
 * either step fails, the problem is recorded and the dialog is ended with IDCANCEL. A message box
 * is answered by returning a button id, which must be among the buttons that its type offers. The
 * queued menu command, the problems, the notices and the keep-open flags share one mutex, while
 * the answer list is fixed at construction and read without it.
 */
#include "apps/browser/dialog_answers.h"

#include <strings.h>

#include <utility>

#include "platform/base/messages.h"
#include "platform/browser/page_dialog_answerer.h"
#include "platform/browser/web_browser.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"

namespace apps {

namespace {

bool SameText(const std::string& a, const std::string& b) {
    // Case is ignored, so "ok" matches "OK".
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A button's text as it reads: without the ampersands that mark its access key.
std::string ReadableText(const std::string& text) {
    std::string readable;
    for (size_t i = 0; i < text.size(); ++i) {
        // An ampersand is dropped and the character after it is kept, so "&Save" reads "Save" and
        // "&&" reads "&"; a trailing ampersand is kept because nothing follows it.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        readable += text[i];
    }
    return readable;
}

// The button of the dialog with that text; OK and Cancel also find the dialog's IDOK and
// IDCANCEL buttons whatever they read.
platform::WindowHandle FindButton(platform::WindowHandle dialog, const std::string& name) {
    // Only children of class "Button" count, and a match on the text wins over the id fallback
    // below.
    for (const platform::WindowHandle child : platform::GetChildWindows(dialog)) {
        if (SameText(platform::GetClassName(child), "Button") &&
            SameText(ReadableText(platform::GetWindowText(child)), name)) {
            return child;
        }
    }
    // This fallback by id finds OK and Cancel buttons whose text reads otherwise; a null result
    // falls through to the caller's missing-button check.
    if (SameText(name, "OK")) {
        return platform::GetDlgItem(dialog, platform::IDOK);
    }
    if (SameText(name, "Cancel")) {
        return platform::GetDlgItem(dialog, platform::IDCANCEL);
    }
    return nullptr;
}

// Chooses the entry in the first combo box of the dialog that lists it, as a person's choice
// does: the selection changes and the dialog is told. False when no combo box lists it.
bool ChooseEntry(platform::WindowHandle dialog, const std::string& entry) {
    for (const platform::WindowHandle child : platform::GetChildWindows(dialog)) {
        if (!SameText(platform::GetClassName(child), "ComboBox")) {
            continue;
        }
        platform::ComboBoxC combo(child);
        const int index = combo.FindStringExact(-1, entry);
        // A negative index means this box does not list the entry, so the search goes on to the
        // next combo box.
        if (index < 0) {
            continue;
        }
        combo.SetCurSel(index);
        // After the selection is set, CBN_SELCHANGE is sent explicitly inside WM_COMMAND, with the
        // control id and handle, so that the dialog handles the change as it would a person's
        // choice.
        platform::SendMessage(
            dialog, platform::WM_COMMAND,
            platform::MakeCommandWParam(platform::GetDlgCtrlID(child), platform::CBN_SELCHANGE),
            reinterpret_cast<intptr_t>(child));
        return true;
    }
    return false;
}

}  // namespace

DialogAnswersC::DialogAnswersC(std::vector<DialogAnswerC> answers, platform::UiAgentI& fallback)
    : answers_(std::move(answers)), fallback_(fallback) {}

void DialogAnswersC::ChooseNextMenuEntry(uint32_t command) {
    std::lock_guard lock(mutex_);
    // Only one command is kept, so a second call before any pop-up menu replaces the first.
    menuEntry_ = command;
}

std::vector<std::string> DialogAnswersC::TakeProblems() {
    std::lock_guard lock(mutex_);
    // The list is handed back and left empty, so each problem is taken only once.
    return std::exchange(problems_, {});
}

bool DialogAnswersC::KeepWindowOpen(bool keep) {
    std::lock_guard lock(mutex_);
    // The previous state is returned so that the caller can restore it afterwards.
    return std::exchange(keepWindow_, keep);
}

std::vector<std::string> DialogAnswersC::TakeNotices() {
    std::lock_guard lock(mutex_);
    return std::exchange(notices_, {});
}

bool DialogAnswersC::RefuseClose(const std::string& text, const std::string& caption) {
    // Only the exact page-dialog caption with the exact close question qualifies, and the check
    // needs no lock; any other box goes on to the ordinary answers.
    if (caption != platform::kPageDialogCaption || text != platform::kPageCloseQuestion) {
        return false;
    }
    std::lock_guard lock(mutex_);
    // A page that asks again and again is told of once.
    if (keepWindow_ && !closeRefused_) {
        notices_.push_back(
            "the page asked to close its window; it stays open until the download ends");
        closeRefused_ = true;
    }
    // keepWindow_ alone decides the refusal, while closeRefused_ limits the notice to the first
    // refusal and is never reset.
    return keepWindow_;
}

const DialogAnswerC* DialogAnswersC::Find(const std::string& caption) const {
    // The first answer whose caption matches exactly wins, and this comparison is case-sensitive,
    // unlike the one for button names.
    for (const DialogAnswerC& answer : answers_) {
        if (answer.caption == caption) {
            return &answer;
        }
    }
    return nullptr;
}

void DialogAnswersC::Report(std::string problem) {
    std::lock_guard lock(mutex_);
    problems_.push_back(std::move(problem));
}

void DialogAnswersC::OnModalDialog(platform::WindowHandle dialog) {
    const std::string caption = platform::GetWindowText(dialog);
    const DialogAnswerC* answer = Find(caption);
    if (answer == nullptr) {
        // A default button that is off waits for a person's input, which never comes here.
        const intptr_t found = platform::SendMessage(dialog, platform::DM_GETDEFID, 0, 0);
        // The high word equals DC_HASDEFID only when a default button exists, and the low word
        // then holds its id; otherwise no button is checked and the fallback gets the dialog.
        const platform::WindowHandle button =
            ((static_cast<uintptr_t>(found) >> 16) & 0xFFFFu) == platform::DC_HASDEFID
                ? platform::GetDlgItem(dialog, static_cast<uint32_t>(found & 0xFFFF))
                : nullptr;
        if (button != nullptr && !platform::IsWindowEnabled(button)) {
            Report("the dialog \"" + caption + "\" waits for input: its default button is off");
            platform::EndDialog(dialog, platform::IDCANCEL);
            return;
        }
        fallback_.OnModalDialog(dialog);
        return;
    }
    // An empty choice skips the combo boxes; a choice that no combo box lists cancels the dialog
    // instead of pressing the button with the wrong selection.
    if (!answer->choice.empty() && !ChooseEntry(dialog, answer->choice)) {
        Report("the dialog \"" + caption + "\" offers no \"" + answer->choice + "\"");
        platform::EndDialog(dialog, platform::IDCANCEL);
        return;
    }
    const platform::WindowHandle button = FindButton(dialog, answer->button);
    // A disabled button counts as missing.
    if (button == nullptr || !platform::IsWindowEnabled(button)) {
        Report("the dialog \"" + caption + "\" has no button \"" + answer->button + "\" to press");
        platform::EndDialog(dialog, platform::IDCANCEL);
        return;
    }
    // The dialog is clicked rather than ended here, so its own handler for that button runs.
    platform::ClickWindow(button);
}

int DialogAnswersC::OnMessageBox(platform::WindowHandle owner, const std::string& text,
                                 const std::string& caption, uint32_t type) {
    // The close question is checked before the caption lookup, so while the window is kept open,
    // no answer for the same caption can override the refusal.
    if (RefuseClose(text, caption)) {
        return platform::IDCANCEL;
    }
    const DialogAnswerC* answer = Find(caption);
    if (answer == nullptr) {
        return fallback_.OnMessageBox(owner, text, caption, type);
    }
    const int button = FindMessageBoxButton(type, answer->button);
    // A named button that the box lacks is reported, and the fallback still answers the box.
    if (button == 0) {
        Report("the message box \"" + caption + "\" has no button \"" + answer->button + "\"");
        return fallback_.OnMessageBox(owner, text, caption, type);
    }
    return button;
}

uint32_t DialogAnswersC::OnPopupMenu(platform::MenuHandle menu, platform::WindowHandle owner) {
    {
        std::lock_guard lock(mutex_);
        if (menuEntry_ != 0) {
            // A queued command is used once and reset to 0, which means none is queued; the lock
            // is released before the fallback is called.
            return std::exchange(menuEntry_, 0);
        }
    }
    return fallback_.OnPopupMenu(menu, owner);
}

int FindMessageBoxButton(uint32_t type, const std::string& name) {
    static constexpr std::pair<const char*, int> kNames[] = {
        {"OK", platform::IDOK},       {"Cancel", platform::IDCANCEL}, {"Abort", platform::IDABORT},
        {"Retry", platform::IDRETRY}, {"Ignore", platform::IDIGNORE}, {"Yes", platform::IDYES},
        {"No", platform::IDNO}};
    // MessageBoxButtons fills in at most three ids, and count says how many of them are valid.
    int buttons[3] = {};
    const int count = platform::MessageBoxButtons(type, buttons);
    // The name is first mapped to an id, which is then checked against the box's buttons; for
    // example, "Yes" on an OK/Cancel box yields 0.
    for (const auto& [text, id] : kNames) {
        if (SameText(name, text)) {
            for (int i = 0; i < count; ++i) {
                if (buttons[i] == id) {
                    return id;
                }
            }
        }
    }
    return 0;
}

}  // namespace apps
