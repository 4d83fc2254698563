/*
 * Parses key names such as "Ctrl+Shift+A" or "Escape" into a key code and modifier flags.
 */
#include "apps/browser/key_names.h"

#include <strings.h>

#include <cctype>
#include <utility>

#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"

namespace apps {

namespace {

bool StartsWithWord(const std::string& text, size_t at, const char* word) {
    const size_t length = std::char_traits<char>::length(word);
    // The length check keeps the comparison from reading past the end of the text.
    return text.size() - at >= length && strncasecmp(text.c_str() + at, word, length) == 0;
}

}  // namespace

bool ParseKeyName(const std::string& name, uint32_t* key, uint32_t* modifiers) {
    static constexpr std::pair<const char*, uint32_t> kKeys[] = {
        {"Enter", platform::VK_RETURN},   {"Escape", platform::VK_ESCAPE},
        {"Space", platform::VK_SPACE},    {"Tab", platform::VK_TAB},
        {"Backspace", platform::VK_BACK}, {"Delete", platform::VK_DELETE},
        {"Home", platform::VK_HOME},      {"End", platform::VK_END},
        {"Left", platform::VK_LEFT},      {"Right", platform::VK_RIGHT},
        {"Up", platform::VK_UP},          {"Down", platform::VK_DOWN}};
    *modifiers = 0;
    size_t at = 0;
    // Modifier prefixes may come in either order but count only once, so "Shift+Ctrl+Tab" parses,
    // while "Ctrl+Ctrl+A" leaves the rest "Ctrl+A" and fails.
    for (bool more = true; more;) {
        more = false;
        if (StartsWithWord(name, at, "Ctrl+") && (*modifiers & platform::kWithControl) == 0) {
            *modifiers |= platform::kWithControl;
            at += 5;
            more = true;
        } else if (StartsWithWord(name, at, "Shift+") && (*modifiers & platform::kWithShift) == 0) {
            *modifiers |= platform::kWithShift;
            at += 6;
            more = true;
        }
    }
    const std::string rest = name.substr(at);
    // A single letter or digit becomes its upper-case character code, so "ctrl+a" gives 'A' with
    // kWithControl.
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        *key = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(rest[0])));
        return true;
    }
    for (const auto& [text, code] : kKeys) {
        if (strcasecmp(rest.c_str(), text) == 0) {
            *key = code;
            return true;
        }
    }
    // An unknown name returns false, but *modifiers may already hold the parsed prefixes.
    return false;
}

}  // namespace apps
