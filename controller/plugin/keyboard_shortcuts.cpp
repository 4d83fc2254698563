// The keyboard shortcuts of the gallery view: a keyboard hook of the browser window's thread
// acts on keys pressed in the page while a view page is shown, and passes every key on. The
// hook's procedure finds its controller through the thread's record, and the controller finds
// the key's action in its shortcut table.
#include <functional>

#include "controller/plugin/command_keys.h"
#include "controller/plugin/download_command_set.h"
#include "engine/util/thread_records.h"
#include "platform/base/key_state.h"
#include "platform/base/keyboard_hooks.h"
#include "platform/base/message.h"
#include "platform/base/messages.h"
#include "platform/ui/control_support.h"
#include "platform/ui/focus.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"

using engine::GetThreadSlot;
using engine::ThreadRecordC;
using engine::ThreadRecordListC;

namespace controller {

namespace {

// Each thread's hook: the controller and the hook handle.
ThreadRecordListC g_keyboardHooks;

// Bits of a key message's data.
constexpr uint32_t kAltDown = 1u << 29;
constexpr uint32_t kReservedBits = (1u << 27) | (1u << 28);
constexpr uint32_t kKeyReleased = 1u << 31;

bool IsDown(uint32_t virtualKey) {
    return (platform::GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

intptr_t KeyboardHookProc(int code, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const ThreadRecordC* record = GetThreadSlot(g_keyboardHooks);
    if (record == nullptr) {
        return 0;
    }
    const platform::HookHandle hook = record->handle;
    const auto data = static_cast<uint32_t>(lParam);
    // Keystrokes only: the characters that they make come as messages of their own.
    if (code == platform::HC_ACTION && record->object != nullptr &&
        (message == platform::WM_KEYDOWN || message == platform::WM_SYSKEYDOWN) &&
        (data & (kAltDown | kReservedBits | kKeyReleased)) == 0) {
        static_cast<DownloadCommandSetC*>(record->object)
            ->OnGalleryKey(static_cast<uint32_t>(wParam), IsDown(platform::VK_CONTROL),
                           IsDown(platform::VK_SHIFT));
    }
    return platform::CallNextKeyboardHook(hook, code, message, wParam, lParam);
}

}  // namespace

void DownloadCommandSetC::SetKeyboardHook(bool installed) {
    windowThread_.AssertCurrent();
    ThreadRecordC* record = GetThreadSlot(g_keyboardHooks);
    if (record == nullptr) {
        return;
    }
    if (installed) {
        if (record->handle == 0) {
            record->handle = platform::SetKeyboardHook(&KeyboardHookProc);
            record->object = this;
        }
        return;
    }
    // Another controller's hook on this thread stays.
    if (record->handle != 0 && record->object == this) {
        platform::UnhookKeyboardHook(record->handle);
        record->handle = 0;
        record->object = nullptr;
    }
}

void DownloadCommandSetC::CreateShortcuts() {
    using platform::VK_LEFT;
    using platform::VK_RETURN;
    using platform::VK_RIGHT;
    // Starts or stops the slideshow.
    AddShortcutKey(shortcuts_, {.key = VK_RETURN}, [this] { Play(false); });
    AddShortcutKey(shortcuts_, {.key = VK_RETURN, .ctrl = true},
                   std::bind_front(&GalleryViewC::GoToGalleryDialog, &view_));
    AddShortcutKey(shortcuts_, {.key = VK_LEFT, .ctrl = true, .shift = true},
                   std::bind_front(&GalleryViewC::GoFirstGallery, &view_));
    AddShortcutKey(shortcuts_, {.key = VK_RIGHT, .ctrl = true, .shift = true},
                   std::bind_front(&GalleryViewC::GoLastGallery, &view_));
}

void DownloadCommandSetC::OnGalleryKey(uint32_t key, bool ctrl, bool shift) {
    windowThread_.AssertCurrent();
    if (!view_.IsPageShown()) {
        return;
    }
    // Keys in the toolbar or an address field are theirs.
    const platform::WindowHandle focus = platform::GetFocus();
    if (focus == nullptr || platform::GetClassName(focus) != "Internet Explorer_Server") {
        return;
    }
    const ShortcutTableC::EntryC* shortcut = shortcuts_.Find(key, ctrl, shift);
    if (shortcut == nullptr) {
        return;
    }
    const bool scrollToTop = shortcut->key.scrollsToTop;
    shortcut->action();
    if (scrollToTop) {
        platform::PostMessage(focus, platform::WM_VSCROLL, platform::SB_TOP, 0);
    }
}

}  // namespace controller
