// res: addresses name a page among the resources of a loaded module:
// "res://" + the module's file path + "/" + the page name, as "res:///opt/app/download.so/
// options.htm" (see CrackUrl for where the module path ends).
//
// The module is the loaded module (the program or a shared library) whose file path is the
// address's module path, compared exactly, else without regard to case (the system's own
// addresses are lower-cased). The page is the first resource of that module, of any type,
// whose name is the page name without regard to case: pages, style sheets, XML documents and
// pictures are all found by their names. Escapes in the address are decoded; a query or a
// fragment is not part of the page name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes of the page that a res: address names; none when the address is no res: address,
// no loaded module has its path or the module has no resource of its name. The bytes stay
// valid while the module is loaded.
std::optional<std::string_view> FindResAddressResource(const std::string& address);

// Registers the loader of res: addresses with the XML service, so that XML documents and
// style sheets load from module resources. Idempotent; browsers install it when the first one
// is made.
void InstallResXmlLoader();

}  // namespace platform
