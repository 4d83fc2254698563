/*
 * Adds a custom context menu and character-level wrapping to an existing edit control. The
 * constructor sets a word-break callback that breaks anywhere and replaces the edit's window
 * procedure with a lambda. The lambda sends right-button-up, context-menu and menu-key messages to
 * ShowContextMenu and passes every other message to the procedure it replaced. The menu's first
 * three commands append the selection to one of three pattern edits through
 * AppendSelectionToPatterns; the fourth copies the selection. The edit counts positions in
 * characters while its text is UTF-8, so every selection or caret position is converted between
 * the two.
 */
#include "controller/address_edit.h"

#include "platform/base/messages.h"
#include "platform/base/utf8.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/control_support.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/menu.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_messages.h"

namespace controller {

namespace {

// The menu key, which opens a window's context menu.
constexpr uint32_t kMenuKey = 0x5D;

// Every place is a place to break a line, so that a long address wraps at any character.
int32_t BreakAnywhere(const char32_t*, int32_t current, int32_t, int32_t) {
    // The position asked about is answered back whatever the query, so every position counts as a
    // break.
    return current;
}

// The selected text of an edit; empty when nothing is selected. The edit counts its positions
// in characters, the text is UTF-8.
std::string SelectedText(platform::WindowHandle edit) {
    // EM_GETSEL writes the selection's character positions into these two; a bare caret gives
    // start equal to end and so an empty result.
    uint32_t start = 0;
    uint32_t end = 0;
    platform::SendMessage(edit, platform::EM_GETSEL, reinterpret_cast<uintptr_t>(&start),
                          reinterpret_cast<intptr_t>(&end));
    const std::string text = platform::GetWindowText(edit);
    // Character positions become byte offsets; for "añb" with characters 1 to 2 selected, the
    // bytes are 1 to 3, since "ñ" takes two bytes.
    const size_t from = platform::GetUtf8CharOffset(text, start);
    const size_t to = platform::GetUtf8CharOffset(text, end);
    // An equal or reversed pair yields an empty string rather than a substring.
    return from < to ? text.substr(from, to - from) : std::string();
}

}  // namespace

// The comma goes in only after existing text, so an empty pattern edit never starts with one; "a"
// plus the selection "b.io" gives "a,b.io". The menu grays these commands when nothing is
// selected.
void AppendSelectionToPatterns(platform::WindowHandle addressEdit,
                               platform::WindowHandle patternEdit) {
    std::string text = platform::GetWindowText(patternEdit);
    if (!text.empty()) {
        text += ',';
    }
    text += SelectedText(addressEdit);
    platform::SetWindowText(patternEdit, text);
    const size_t characters = platform::CountUtf8Chars(text);
    // EM_SETSEL takes characters, so the count is of UTF-8 characters, not bytes; "a,b" has 3,
    // giving caret 2, just before "b". The test for 0 keeps the unsigned subtraction from wrapping
    // on an empty text.
    const intptr_t caret = characters == 0 ? 0 : static_cast<intptr_t>(characters - 1);
    platform::SendMessage(patternEdit, platform::EM_SETSEL, caret, caret);
    platform::SendMessage(patternEdit, platform::EM_SCROLLCARET, 0, 0);
}

// The pattern edits are stored in the order required, skipped, priority, which matches the
// consecutive command values 1 to 3 used as indexes in ShowContextMenu.
AddressEditC::AddressEditC(platform::WindowHandle edit, platform::WindowHandle required,
                           platform::WindowHandle skipped, platform::WindowHandle priority)
    : edit_(edit), patterns_{required, skipped, priority} {
    platform::SendMessage(edit, platform::EM_SETWORDBREAKPROC, 0,
                          reinterpret_cast<intptr_t>(&BreakAnywhere));
    // The replaced procedure becomes known only when the new one is installed, so the lambda
    // captures a shared slot that is filled right after SetWindowProc returns.
    auto previous = std::make_shared<platform::WindowProc>();
    *previous = platform::SetWindowProc(
        edit,
        [this, previous](platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) -> intptr_t {
            // The point in lParam is in client coordinates, as ShowContextMenu expects; the
            // message is handled here and not passed on.
            if (message == platform::WM_RBUTTONUP) {
                ShowContextMenu(platform::PointParamX(lParam), platform::PointParamY(lParam));
                return 0;
            }
            // A keyboard-opened menu has no usable mouse point, so it opens at the centre of the
            // client area.
            if (message == platform::WM_CONTEXTMENU ||
                (message == platform::WM_KEYDOWN && wParam == kMenuKey)) {
                const platform::RectC rect = platform::GetClientRect(window);
                ShowContextMenu(rect.Width() / 2, rect.Height() / 2);
                return 0;
            }
            // Every other message reaches the edit's original procedure unchanged.
            return (*previous)(window, message, wParam, lParam);
        });
}

void AddressEditC::ShowContextMenu(int32_t x, int32_t y) {
    platform::SetFocus(edit_);
    // One state serves all four commands: grayed when the selection is empty, enabled otherwise.
    const uint32_t state = SelectedText(edit_).empty() ? platform::MF_GRAYED : platform::MF_STRING;
    const platform::MenuHandle menu = platform::CreatePopupMenu();
    platform::AppendMenu(menu, state, kAddRequired, "Add to &required patterns");
    platform::AppendMenu(menu, state, kAddSkipped, "Add to &skipped patterns");
    platform::AppendMenu(menu, state, kAddPriority, "Add to &priority patterns");
    platform::AppendMenu(menu, platform::MF_SEPARATOR, 0, {});
    platform::AppendMenu(menu, state, kCopy, "&Copy");
    platform::PointC point{x, y};
    platform::ClientToScreen(edit_, &point);
    // With TPM_RETURNCMD the chosen command id is returned instead of being posted; a dismissed
    // menu gives 0, which matches no command because they start at 1.
    const uint32_t command =
        platform::TrackPopupMenu(menu, platform::TPM_RETURNCMD, point.x, point.y, edit_);
    platform::DestroyMenu(menu);
    // The commands are consecutive, so kAddSkipped (2) selects patterns_[1], the skipped edit.
    if (command >= kAddRequired && command <= kAddPriority) {
        AppendSelectionToPatterns(edit_, patterns_[command - kAddRequired]);
    } else if (command == kCopy) {
        platform::SetClipboardText(SelectedText(edit_));
    }
}

}  // namespace controller
