// The clipboard of the process: one text that copying puts there and pasting takes (the
// platform has no desktop to share it with).
#pragma once

#include <optional>
#include <string>

namespace platform {

// Replaces the clipboard's content with the text.
void SetClipboardText(const std::string& text);
// The text on the clipboard; none when it is empty.
std::optional<std::string> GetClipboardText();
// Empties the clipboard.
void EmptyClipboard();

}  // namespace platform
