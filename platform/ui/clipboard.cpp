/*
 * Holds the process's single clipboard text in a static that is never freed, with a mutex around
 * each read and write so threads always see whole values.
 */
#include "platform/ui/clipboard.h"

#include <mutex>

namespace platform {

namespace {

struct ClipboardC {
    std::mutex mutex;
    std::optional<std::string> text;
};

ClipboardC& Clipboard() {
    static auto* clipboard = new ClipboardC;
    return *clipboard;
}

}  // namespace

void SetClipboardText(const std::string& text) {
    std::lock_guard lock(Clipboard().mutex);
    Clipboard().text = text;
}

std::optional<std::string> GetClipboardText() {
    std::lock_guard lock(Clipboard().mutex);
    return Clipboard().text;
}

void EmptyClipboard() {
    std::lock_guard lock(Clipboard().mutex);
    Clipboard().text.reset();
}

}  // namespace platform
