// Menu resources: XML documents of the resource type "MENU". The root element `menu` holds the
// items in order:
//   <item id="100" text="&amp;Open" checked="yes" grayed="yes" disabled="yes"/>
//   <separator/>
//   <popup text="&amp;More"> ...items... </popup>
// Only the value "yes" sets a flag; an id is a decimal number from 1 to 65535.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/module.h"
#include "platform/ui/menu.h"

namespace platform {

// The menu bar (CreateMenu) of the module's menu resource with that number; its pop-ups are
// reached with GetSubMenu. None when there is no such resource or it is malformed: not XML, an
// unknown element or attribute value, an item without a valid id, or a pop-up without items.
MenuHandle LoadMenu(ModuleHandle module, uint32_t id);

// The same from the document's bytes.
MenuHandle ParseMenuResource(std::string_view xml);

}  // namespace platform
