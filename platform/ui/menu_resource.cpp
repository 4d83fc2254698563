/*
 * Builds a menu from an XML document whose root is "menu" and whose children are "item",
 * "separator" and "popup" elements, with popups nesting. AddItems appends items in document order
 * and recurses for each popup. At the first fault, whether a bad flag value, a bad id, an empty
 * popup or an unknown element, the partly built menu and its sub-menus are destroyed and nullptr
 * is returned.
 */
#include "platform/ui/menu_resource.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/base/resources.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_node.h"

namespace platform {

namespace {

// The item flags of the yes/no attributes; false for a value other than "yes" or "no".
bool ReadFlags(const XmlNodeC& element, uint32_t* flags) {
    const struct {
        const char* name;
        uint32_t flag;
    } kFlags[] = {{"checked", MF_CHECKED}, {"grayed", MF_GRAYED}, {"disabled", MF_DISABLED}};
    // An absent attribute leaves the flags alone. Example: checked="yes" grayed="no" adds
    // MF_CHECKED only.
    for (const auto& entry : kFlags) {
        if (!element.HasAttribute(entry.name)) {
            continue;
        }
        const std::string value = element.GetAttribute(entry.name);
        if (value == "yes") {
            *flags |= entry.flag;
        } else if (value != "no") {
            return false;
        }
    }
    return true;
}

bool ReadId(const XmlNodeC& element, uint32_t* id) {
    const std::string text = element.GetAttribute("id");
    if (text.empty()) {
        return false;
    }
    // Only decimal digits are accepted, and the whole text must be consumed, so "12a", "-1", "0"
    // and "70000" are all refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *id);
    return error == std::errc() && end == text.data() + text.size() && *id >= 1 && *id <= 0xFFFF;
}

// Appends the child elements of `element` to `menu`; false at the first fault.
bool AddItems(const XmlNodeC& element, MenuHandle menu) {
    for (const XmlNodeC& child : element.GetChildElements()) {
        uint32_t flags = 0;
        // Flags are checked on every child, separators included, although a separator is appended
        // without them.
        if (!ReadFlags(child, &flags)) {
            return false;
        }
        const std::string name = child.GetName();
        const std::string text = child.GetAttribute("text");
        if (name == "separator") {
            AppendMenu(menu, MF_SEPARATOR, 0, "");
        } else if (name == "item") {
            uint32_t id = 0;
            if (!ReadId(child, &id)) {
                return false;
            }
            AppendMenu(menu, flags, id, text);
        } else if (name == "popup") {
            MenuHandle popup = CreatePopupMenu();
            // A popup must end up with at least one item. On any failure it is destroyed here,
            // which also destroys its own sub-menus, because `menu` does not own it yet.
            if (!AddItems(child, popup) || GetMenuItemCount(popup) == 0 ||
                !AppendMenu(menu, flags | MF_POPUP, reinterpret_cast<uintptr_t>(popup), text)) {
                DestroyMenu(popup);
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

MenuHandle ParseMenuResource(std::string_view xml) {
    const XmlDocumentC document = XmlDocumentC::Create();
    if (!document || !document.LoadXml(std::string(xml))) {
        return nullptr;
    }
    const XmlNodeC root = document.GetDocumentElement();
    if (!root || root.GetName() != "menu") {
        return nullptr;
    }
    MenuHandle menu = CreateMenu();
    // Cleanup happens only here at the top: the nested AddItems calls have already appended their
    // popups to this menu, so DestroyMenu removes all of them.
    if (!AddItems(root, menu)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

MenuHandle LoadMenu(ModuleHandle module, uint32_t id) {
    auto bytes = FindResource(module, "MENU", id);
    // nullptr when the lookup finds no MENU resource with this id in the module, or when the text
    // does not parse.
    return bytes ? ParseMenuResource(*bytes) : nullptr;
}

}  // namespace platform
