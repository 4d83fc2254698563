// Menus and pop-up menus: items with a command id, a text and flags (checked, greyed, disabled,
// separator), or a sub-menu, reached by position or by command id (searched through the
// sub-menus). A pop-up menu is tracked by asking the process's agent (ui_agent.h) which entry a
// person chooses. Menu resources are XML documents of the type "MENU" (menu_resource.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/window_handle.h"
#include "platform/ui/ui_agent.h"

namespace platform {

// How an item is named: by command id (searched in the sub-menus too) or by position.
constexpr uint32_t MF_BYCOMMAND = 0x0000;
constexpr uint32_t MF_BYPOSITION = 0x0400;
// Item kinds and states.
constexpr uint32_t MF_STRING = 0x0000;
constexpr uint32_t MF_ENABLED = 0x0000;
constexpr uint32_t MF_GRAYED = 0x0001;
constexpr uint32_t MF_DISABLED = 0x0002;
constexpr uint32_t MF_UNCHECKED = 0x0000;
constexpr uint32_t MF_CHECKED = 0x0008;
constexpr uint32_t MF_POPUP = 0x0010;
constexpr uint32_t MF_SEPARATOR = 0x0800;

// Tracking flags. Without TPM_RETURNCMD the choice is posted to the owner as WM_COMMAND; with
// TPM_NONOTIFY the owner gets no WM_INITMENUPOPUP first.
constexpr uint32_t TPM_LEFTALIGN = 0x0000;
constexpr uint32_t TPM_LEFTBUTTON = 0x0000;
constexpr uint32_t TPM_TOPALIGN = 0x0000;
constexpr uint32_t TPM_RIGHTBUTTON = 0x0002;
constexpr uint32_t TPM_CENTERALIGN = 0x0004;
constexpr uint32_t TPM_RIGHTALIGN = 0x0008;
constexpr uint32_t TPM_VCENTERALIGN = 0x0010;
constexpr uint32_t TPM_BOTTOMALIGN = 0x0020;
constexpr uint32_t TPM_NONOTIFY = 0x0080;
constexpr uint32_t TPM_RETURNCMD = 0x0100;

// What item queries give for no such item.
constexpr uint32_t kNoMenuItem = 0xFFFFFFFFu;

MenuHandle CreateMenu();
MenuHandle CreatePopupMenu();
// Destroys the menu and its sub-menus; false when it is no menu.
bool DestroyMenu(MenuHandle menu);
bool IsMenu(MenuHandle menu);

// `idOrPopup` is the command id, or with MF_POPUP the sub-menu (as an integer), which the menu
// then owns. A sub-menu that is no menu, or that holds `menu` itself, is refused. InsertMenu
// puts the item before the one named (by position, kNoMenuItem appends).
bool AppendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrPopup, std::string_view text);
bool InsertMenu(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrPopup,
                std::string_view text);
// Replaces the item named with the new one (its sub-menu, if any, is destroyed when replaced by
// another).
bool ModifyMenu(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrPopup,
                std::string_view text);
// Takes the item out; RemoveMenu keeps its sub-menu alive for the caller, DeleteMenu destroys it.
bool RemoveMenu(MenuHandle menu, uint32_t item, uint32_t flags);
bool DeleteMenu(MenuHandle menu, uint32_t item, uint32_t flags);

// -1 for no menu.
int32_t GetMenuItemCount(MenuHandle menu);
// The command id at the position; 0 for a separator, kNoMenuItem for a sub-menu or no item.
uint32_t GetMenuItemID(MenuHandle menu, int32_t position);
MenuHandle GetSubMenu(MenuHandle menu, int32_t position);
// The item's flags (MF_CHECKED, MF_GRAYED, ...; a sub-menu also has MF_POPUP and its item count
// in bits 8 to 15); kNoMenuItem when there is no such item.
uint32_t GetMenuState(MenuHandle menu, uint32_t item, uint32_t flags);
// False when there is no such item.
bool GetMenuString(MenuHandle menu, uint32_t item, uint32_t flags, std::string* text);
// Give the former check state (MF_CHECKED or MF_UNCHECKED) or enable state (MF_ENABLED,
// MF_GRAYED, MF_DISABLED bits), kNoMenuItem when there is no such item.
uint32_t CheckMenuItem(MenuHandle menu, uint32_t item, uint32_t flags);
uint32_t EnableMenuItem(MenuHandle menu, uint32_t item, uint32_t flags);

// Shows a pop-up menu for `owner` at (x, y) in screen coordinates: the owner gets
// WM_INITMENUPOPUP (unless TPM_NONOTIFY), then the agent chooses. A choice counts only when it
// names an item of the menu or its sub-menus that is neither greyed nor disabled. With
// TPM_RETURNCMD gives the command chosen, 0 for none; otherwise posts WM_COMMAND with it to the
// owner and gives 1. 0 when `menu` is no menu or `owner` no window.
uint32_t TrackPopupMenu(MenuHandle menu, uint32_t flags, int32_t x, int32_t y, WindowHandle owner);

// The menu as text, one line per item, sub-menus indented: the text, then "id=N" and the flags
// ("checked", "grayed", "disabled"); "-" for a separator. Empty when it is no menu.
std::string PrintMenu(MenuHandle menu);

}  // namespace platform
