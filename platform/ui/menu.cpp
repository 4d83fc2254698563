/*
 * Keeps each menu as a MenuC record in a handle table, where a handle is a table number that Find
 * turns back into a shared record. An item holds either a command id or the handle of a sub-menu
 * it owns, so DestroyMenu, DeleteMenu and ModifyMenu destroy sub-menus along with their items.
 * Locate resolves an item named by position in the given menu, or by command id searched
 * depth-first through sub-menus, to a FoundC that the editing and query functions work on.
 * TrackPopupMenu asks the process's UI agent for a choice and accepts it only when IsChoosable
 * finds an enabled item with that id.
 */
#include "platform/ui/menu.h"

#include <memory>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/handle_table.h"
#include "platform/ui/window.h"

namespace platform {

struct MenuItemRecordC {
    // Only kStateFlags, MF_SEPARATOR and MF_POPUP survive MakeItem, and MF_POPUP and MF_SEPARATOR
    // never appear together.
    uint32_t flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    // 0 for separators and sub-menu items, so IsChoosable can never accept them.
    uint32_t id = 0;
    MenuHandle subMenu = nullptr;  // owned, with MF_POPUP
    std::string text;
};

// The record of a menu. Its handle is a number of the menu table, not the record's address.
struct MenuC {
    bool popup = false;
    std::vector<MenuItemRecordC> items;
};

namespace {

using MenuTableC = HandleTableC<MenuC, MenuC>;

constexpr uint32_t kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

std::shared_ptr<MenuC> Find(MenuHandle menu) {
    // The returned shared pointer keeps the record alive while the caller uses it, even if the
    // menu is removed from the table meanwhile.
    return MenuTableC::Get().Find(menu);
}

MenuHandle MakeMenu(bool popup) {
    auto record = std::make_shared<MenuC>();
    record->popup = popup;
    return MenuTableC::Get().Add(std::move(record));
}

// Whether `inner` is `menu` or holds it among its sub-menus at any depth.
bool Holds(MenuHandle inner, MenuHandle menu) {
    // Handles are compared before any lookup, so this is true even when `inner` is no live menu.
    if (inner == menu) {
        return true;
    }
    auto record = Find(inner);
    if (record == nullptr) {
        return false;
    }
    for (const MenuItemRecordC& item : record->items) {
        if (item.subMenu != nullptr && Holds(item.subMenu, menu)) {
            return true;
        }
    }
    return false;
}

// Where an item named by position or command id lives: its menu and its index there.
struct FoundC {
    std::shared_ptr<MenuC> menu;
    size_t index = 0;
    // Points into the items vector, so it is valid only until that menu's items are inserted or
    // erased.
    MenuItemRecordC* operator->() const { return &menu->items[index]; }
};

bool Locate(MenuHandle handle, uint32_t item, uint32_t flags, FoundC* found) {
    auto menu = Find(handle);
    if (menu == nullptr) {
        return false;
    }
    if ((flags & MF_BYPOSITION) != 0) {
        // By position, only this menu's own items count, never a sub-menu's.
        if (item >= menu->items.size()) {
            return false;
        }
        *found = FoundC{menu, item};
        return true;
    }
    // By command id the search is depth-first in item order: a sub-menu is searched completely
    // before the items after it. With duplicate ids the first one found in that order wins.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemRecordC& entry = menu->items[i];
        if (entry.subMenu != nullptr) {
            if (Locate(entry.subMenu, item, flags, found)) {
                return true;
            }
        } else if ((entry.flags & MF_SEPARATOR) == 0 && entry.id == item) {
            *found = FoundC{menu, i};
            return true;
        }
    }
    return false;
}

// The item that AppendMenu, InsertMenu or ModifyMenu describe; false for a bad sub-menu.
bool MakeItem(MenuHandle menu, uint32_t flags, uintptr_t idOrPopup, std::string_view text,
              MenuItemRecordC* item) {
    // Any other bits of `flags`, such as MF_BYPOSITION, are dropped here.
    item->flags = flags & (kStateFlags | MF_SEPARATOR | MF_POPUP);
    item->text = (flags & MF_SEPARATOR) != 0 ? std::string() : std::string(text);
    if ((flags & MF_POPUP) != 0) {
        auto subMenu = reinterpret_cast<MenuHandle>(idOrPopup);
        // Refusing a sub-menu that already holds `menu` keeps the menus a tree. A cycle would make
        // DestroyMenu, Holds, Locate and PrintInto recurse without end.
        if (Find(subMenu) == nullptr || Holds(subMenu, menu)) {
            return false;
        }
        item->subMenu = subMenu;
        // A sub-menu item is never a separator, so its text is kept only if MF_SEPARATOR was not
        // also asked for.
        item->flags &= ~MF_SEPARATOR;
    } else {
        item->id = (flags & MF_SEPARATOR) != 0 ? 0 : static_cast<uint32_t>(idOrPopup);
    }
    return true;
}

bool TakeOut(MenuHandle menu, uint32_t item, uint32_t flags, bool destroy) {
    FoundC found;
    if (!Locate(menu, item, flags, &found)) {
        return false;
    }
    // The handle is read before the erase, because `found->` points into the element being erased.
    const MenuHandle subMenu = found->subMenu;
    found.menu->items.erase(found.menu->items.begin() + static_cast<ptrdiff_t>(found.index));
    if (destroy && subMenu != nullptr) {
        DestroyMenu(subMenu);
    }
    return true;
}

bool IsChoosable(MenuHandle menu, uint32_t id) {
    FoundC found;
    // Id 0 is refused first, since only separators and sub-menu items carry it.
    return id != 0 && Locate(menu, id, MF_BYCOMMAND, &found) &&
           (found->flags & (MF_GRAYED | MF_DISABLED)) == 0;
}

void PrintInto(MenuHandle menu, const std::string& indent, std::string* out) {
    auto record = Find(menu);
    if (record == nullptr) {
        return;
    }
    for (const MenuItemRecordC& item : record->items) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            *out += indent + "-\n";
            continue;
        }
        *out += indent + "\"" + item.text + "\"";
        if (item.subMenu == nullptr) {
            *out += " id=" + std::to_string(item.id);
        }
        if ((item.flags & MF_CHECKED) != 0) {
            *out += " checked";
        }
        if ((item.flags & MF_GRAYED) != 0) {
            *out += " grayed";
        }
        if ((item.flags & MF_DISABLED) != 0) {
            *out += " disabled";
        }
        *out += "\n";
        if (item.subMenu != nullptr) {
            // Each level of sub-menu is indented two more spaces.
            PrintInto(item.subMenu, indent + "  ", out);
        }
    }
}

}  // namespace

MenuHandle CreateMenu() {
    return MakeMenu(false);
}

MenuHandle CreatePopupMenu() {
    return MakeMenu(true);
}

bool DestroyMenu(MenuHandle menu) {
    auto record = Find(menu);
    // The menu leaves the table before its sub-menus are destroyed. The local record keeps its
    // items readable for the loop below.
    if (record == nullptr || !MenuTableC::Get().Remove(menu)) {
        return false;
    }
    for (const MenuItemRecordC& item : record->items) {
        if (item.subMenu != nullptr) {
            DestroyMenu(item.subMenu);
        }
    }
    return true;
}

bool IsMenu(MenuHandle menu) {
    return Find(menu) != nullptr;
}

bool AppendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrPopup, std::string_view text) {
    // kNoMenuItem is past any position, so InsertMenu takes its push_back path.
    return InsertMenu(menu, kNoMenuItem, flags | MF_BYPOSITION, idOrPopup, text);
}

bool InsertMenu(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrPopup,
                std::string_view text) {
    auto record = Find(menu);
    MenuItemRecordC entry;
    if (record == nullptr || !MakeItem(menu, flags, idOrPopup, text, &entry)) {
        return false;
    }
    // A position past the end appends to this menu. Only a position inside it goes through Locate.
    if ((flags & MF_BYPOSITION) != 0 && item >= record->items.size()) {
        record->items.push_back(std::move(entry));
        return true;
    }
    FoundC found;
    if (!Locate(menu, item, flags, &found)) {
        return false;
    }
    // By command id the new item goes before the found one, in whichever sub-menu that item lives,
    // not necessarily in `menu` itself.
    found.menu->items.insert(found.menu->items.begin() + static_cast<ptrdiff_t>(found.index),
                             std::move(entry));
    return true;
}

bool ModifyMenu(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrPopup,
                std::string_view text) {
    FoundC found;
    MenuItemRecordC entry;
    if (!Locate(menu, item, flags, &found) || !MakeItem(menu, flags, idOrPopup, text, &entry)) {
        return false;
    }
    const MenuHandle old = found->subMenu;
    found.menu->items[found.index] = std::move(entry);
    // Replacing an item with the same sub-menu keeps that sub-menu alive. Only a sub-menu that is
    // no longer referenced is destroyed.
    if (old != nullptr && old != found->subMenu) {
        DestroyMenu(old);
    }
    return true;
}

bool RemoveMenu(MenuHandle menu, uint32_t item, uint32_t flags) {
    return TakeOut(menu, item, flags, false);
}

bool DeleteMenu(MenuHandle menu, uint32_t item, uint32_t flags) {
    return TakeOut(menu, item, flags, true);
}

int32_t GetMenuItemCount(MenuHandle menu) {
    auto record = Find(menu);
    return record == nullptr ? -1 : static_cast<int32_t>(record->items.size());
}

uint32_t GetMenuItemID(MenuHandle menu, int32_t position) {
    FoundC found;
    if (position < 0 || !Locate(menu, static_cast<uint32_t>(position), MF_BYPOSITION, &found) ||
        found->subMenu != nullptr) {
        return kNoMenuItem;
    }
    return found->id;
}

MenuHandle GetSubMenu(MenuHandle menu, int32_t position) {
    FoundC found;
    if (position < 0 || !Locate(menu, static_cast<uint32_t>(position), MF_BYPOSITION, &found)) {
        return nullptr;
    }
    return found->subMenu;
}

uint32_t GetMenuState(MenuHandle menu, uint32_t item, uint32_t flags) {
    FoundC found;
    if (!Locate(menu, item, flags, &found)) {
        return kNoMenuItem;
    }
    uint32_t state = found->flags;
    if (found->subMenu != nullptr) {
        // Example: a sub-menu with 3 items gives MF_POPUP (0x10) | 0x0300 plus its state flags.
        // The count is cut to 8 bits, so 256 items would read as 0.
        state |= (static_cast<uint32_t>(GetMenuItemCount(found->subMenu)) & 0xFF) << 8;
    }
    return state;
}

bool GetMenuString(MenuHandle menu, uint32_t item, uint32_t flags, std::string* text) {
    FoundC found;
    if (text == nullptr || !Locate(menu, item, flags, &found)) {
        return false;
    }
    *text = found->text;
    return true;
}

uint32_t CheckMenuItem(MenuHandle menu, uint32_t item, uint32_t flags) {
    FoundC found;
    if (!Locate(menu, item, flags, &found)) {
        return kNoMenuItem;
    }
    const uint32_t before = found->flags & MF_CHECKED;
    // `flags` both names the item (through MF_BYPOSITION) and carries the new state, since
    // MF_CHECKED does not overlap MF_BYPOSITION.
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    // The former MF_CHECKED bit, which is 0 (MF_UNCHECKED) when the item was not checked.
    return before;
}

uint32_t EnableMenuItem(MenuHandle menu, uint32_t item, uint32_t flags) {
    FoundC found;
    if (!Locate(menu, item, flags, &found)) {
        return kNoMenuItem;
    }
    const uint32_t before = found->flags & (MF_GRAYED | MF_DISABLED);
    found->flags =
        (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return before;
}

uint32_t TrackPopupMenu(MenuHandle menu, uint32_t flags, int32_t, int32_t, WindowHandle owner) {
    if (!IsMenu(menu) || !IsWindow(owner)) {
        return 0;
    }
    if ((flags & TPM_NONOTIFY) == 0) {
        // This is sent before the agent is asked, so items the owner checks, greys or disables
        // here already count in IsChoosable.
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<uintptr_t>(menu), 0);
    }
    const uint32_t chosen = GetUiAgent().OnPopupMenu(menu, owner);
    const bool valid = IsChoosable(menu, chosen);
    if ((flags & TPM_RETURNCMD) != 0) {
        return valid ? chosen : 0;
    }
    if (valid) {
        // The command id goes in as if sent by a menu (0 in the second argument). It is posted, so
        // the owner handles it after this call returns.
        PostMessage(owner, WM_COMMAND, MakeCommandWParam(chosen, 0), 0);
    }
    // 1 even when nothing valid was chosen.
    return 1;
}

std::string PrintMenu(MenuHandle menu) {
    std::string out;
    PrintInto(menu, "", &out);
    return out;
}

}  // namespace platform
