// Bytes written as "%" and two upper-case hexadecimal digits, as addresses and the Trash's
// records carry them, and the addresses that name a local file or a module's page by its path.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends "%XX" for the byte.
void AppendPercentEscape(unsigned char byte, std::string* out);

// The path with every byte but the unreserved characters (letters, digits, "-", ".", "_", "~")
// and "/" written as "%XX".
std::string PercentEncodePath(std::string_view path);

// The text with every "%" that two hexadecimal digits follow replaced by the byte they stand
// for; any other "%" stays.
std::string PercentDecode(std::string_view text);

// "res://" + the module's path escaped as PercentEncodePath does, then "/" + `page` unless
// `page` is null. The page is appended as given, as it may carry an action, a query or a
// fragment: "/opt/a#b/download.so" and "found.htm/GoTo?x" give
// "res:///opt/a%23b/download.so/found.htm/GoTo?x".
std::string MakeResAddress(std::string_view modulePath, const char* page = nullptr);

// "file://" + the absolute path escaped as PercentEncodePath does.
std::string MakeFileAddress(std::string_view path);

}  // namespace platform
