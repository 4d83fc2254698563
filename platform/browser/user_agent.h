// The user-agent text of the browser (navigator.userAgent of its page windows).
#pragma once

#include <string>

namespace platform {

// The default text.
inline constexpr char kDefaultUserAgent[] = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0;)";

// The registry key (below HKEY_CURRENT_USER) whose default value, a string, replaces the
// default text when it is set and not empty.
inline constexpr char kUserAgentKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\User Agent";

// The text as the setting stands now.
std::string GetBrowserUserAgentText();

}  // namespace platform
