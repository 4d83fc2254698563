// Addresses of the plug-in's own pages: resources of a library ("res://" + the library's path +
// "/" + the page) and files in a folder ("file://" addresses).
//
// The addresses that these functions make keep the case of the paths in them, so that they can
// be navigated to on a file system that tells case apart. Addresses are compared on a normal
// form instead: lower case (ASCII letters only, so that lengths stay), "/" as separator.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// "res://" + module + "/" + page; without a page, "res://" + module. On this platform the module
// is a library's absolute path ("res:///opt/app/download.so/options.htm"), and a res: address is
// split again after the first path component that ends in ".so" (platform::CrackUrl). The
// module's path is escaped (platform::MakeResAddress), so that a folder with "#", "?" or "%"
// in its name can be named; the page is taken as it is.
std::string MakeResUrl(const char* module, const char* page);

// "file://" + the folder or path, then "/" + page when a page is given; every "\" becomes "/",
// and the whole path is escaped (platform::MakeFileAddress). A folder given as a file: address
// loses its "file://" and its escapes first ("file:///home/u/My%20Views" gives
// "file:///home/u/My%20Views"; a drive form "file:///C:/x" gives "file://C%3A/x"). Without a
// folder: an empty text.
std::string MakeFileUrl(const char* folder, const char* page);

// Whether `address` names `page` in the module or folder: a res: address is compared with
// MakeResUrl (module, page), a file: address or a plain path with MakeFileUrl (folder, page),
// both on the normal form, the address's escapes decoded and its path escaped again as those
// make it (a plain path is taken as it is); the query and fragment of the address are not looked
// at. Any other scheme, or an address that does not crack (host or path above 260 characters),
// gives false.
bool IsSameUrl(const char* moduleOrFolder, const char* page, const char* address);

// As IsSameUrl, but the address (with its query and fragment this time) may also continue
// behind the page's address, as action addresses do ("options.htm/OnOk", "open?gallery").
// `length` (when given) is 0 for the page's address itself and, when the address continues
// behind it, the length of the page's address as the address spells it (escaped or not: a blank
// counts one, "%20" three), so that what follows starts there; 0 on false as well.
bool IsSameUrlPrefix(const char* moduleOrFolder, const char* page, const char* address,
                     size_t* length);

// The local path that an address names: "file://" is put in front unless the address starts
// with it; the path part, escapes decoded. Empty when the address does not crack or the path
// is above 260 characters.
std::string UrlToPath(const char* address);

}  // namespace engine
