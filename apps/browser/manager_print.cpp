#include "apps/browser/manager_print.h"

#include <regex>

namespace apps {

std::string DropItemData(const std::string& print) {
    // A grid cell's extras in braces ("{data=1 format=0x8826}"), an item's at the end of its
    // words (" data=0").
    static const std::regex alone("\\{data=[0-9]+\\}");
    static const std::regex first("\\{data=[0-9]+ ");
    static const std::regex word(" data=[0-9]+");
    std::string text = std::regex_replace(print, alone, "");
    text = std::regex_replace(text, first, "{");
    return std::regex_replace(text, word, "");
}

}  // namespace apps
