#include "platform/ui/menu_resource.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/resources.h"

namespace platform {

namespace {

struct XmlDocDeleterC {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool NameIs(const xmlNode* node, const char* name) {
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The attribute's value; none when it is missing.
bool Attribute(const xmlNode* node, const char* name, std::string* value) {
    xmlChar* raw = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (raw == nullptr) {
        return false;
    }
    *value = reinterpret_cast<const char*>(raw);
    xmlFree(raw);
    return true;
}

// The item flags of the yes/no attributes; false for a value other than "yes" or "no".
bool ReadFlags(const xmlNode* node, uint32_t* flags) {
    const struct {
        const char* name;
        uint32_t flag;
    } kFlags[] = {{"checked", MF_CHECKED}, {"grayed", MF_GRAYED}, {"disabled", MF_DISABLED}};
    for (const auto& entry : kFlags) {
        std::string value;
        if (!Attribute(node, entry.name, &value)) {
            continue;
        }
        if (value == "yes") {
            *flags |= entry.flag;
        } else if (value != "no") {
            return false;
        }
    }
    return true;
}

bool ReadId(const xmlNode* node, uint32_t* id) {
    std::string text;
    if (!Attribute(node, "id", &text) || text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *id);
    return error == std::errc() && end == text.data() + text.size() && *id >= 1 && *id <= 0xFFFF;
}

// Appends the children of `node` to `menu`; false at the first fault.
bool AddItems(const xmlNode* node, MenuHandle menu) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        uint32_t flags = 0;
        std::string text;
        Attribute(child, "text", &text);
        if (!ReadFlags(child, &flags)) {
            return false;
        }
        if (NameIs(child, "separator")) {
            AppendMenu(menu, MF_SEPARATOR, 0, "");
        } else if (NameIs(child, "item")) {
            uint32_t id = 0;
            if (!ReadId(child, &id)) {
                return false;
            }
            AppendMenu(menu, flags, id, text);
        } else if (NameIs(child, "popup")) {
            MenuHandle popup = CreatePopupMenu();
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
    if (xml.size() > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    std::unique_ptr<xmlDoc, XmlDocDeleterC> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "menu.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const xmlNode* root = doc == nullptr ? nullptr : xmlDocGetRootElement(doc.get());
    if (root == nullptr || !NameIs(root, "menu")) {
        return nullptr;
    }
    MenuHandle menu = CreateMenu();
    if (!AddItems(root, menu)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

MenuHandle LoadMenu(ModuleHandle module, uint32_t id) {
    auto bytes = FindResource(module, "MENU", id);
    return bytes ? ParseMenuResource(*bytes) : nullptr;
}

}  // namespace platform
