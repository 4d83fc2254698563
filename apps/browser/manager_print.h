// The Download Manager as the browser program prints it for a person (--print-manager).
#pragma once

#include <string>

namespace apps {

// `print`, a window tree's print (platform/ui/window_print.h), without the values that the
// program keeps with the items of its lists, grids, tabs and trees ("data=..."): addresses in
// its memory, which mean nothing to a person.
std::string DropItemData(const std::string& print);

}  // namespace apps
