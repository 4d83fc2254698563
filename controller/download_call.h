// The call through which page script hands the plug-in a link to download: "download:" + the
// link address, optionally followed by "*" and a second address (page_action_guard.h says which
// pages may make it); and the target of the search results' "GoTo" action.
#pragma once

#include <optional>
#include <string>

namespace controller {

struct DownloadCallC {
    std::string address;
    std::optional<std::string> secondAddress;
};

// The call in `text`: none unless it begins with "download:" (exact case). The rest is split at
// its first "*".
std::optional<DownloadCallC> ParseDownloadCall(const std::string& text);

// The target of a "found.htm/GoTo?..." action behind its prefix: the text after the prefix and
// the "?" names a local description file (a ".xml" file) by a file: address or an absolute path,
// escaped as platform::MakeFileAddress escapes it; the target is that file's address, made again
// from its path with the escapes decoded once. None when nothing follows the prefix or the text
// names no local description file.
std::optional<std::string> GetGoToTarget(const std::string& address, size_t prefixLength);

}  // namespace controller
