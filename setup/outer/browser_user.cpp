#include "setup/outer/browser_user.h"

#include <grp.h>
#include <pwd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace setup {

namespace {

// A user or group id that the environment variable holds as a plain decimal number.
std::optional<unsigned long> IdFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text < '0' || *text > '9') {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(text, &end, 10);
    return *end == '\0' ? std::optional<unsigned long>(id) : std::nullopt;
}

// The variables that name this user's own folders: the other user's come from its home.
constexpr std::string_view kOwnFolders[] = {"FETCHMERE_USER_DIR", "XDG_CONFIG_HOME",
                                            "XDG_DATA_HOME",      "XDG_CACHE_HOME",
                                            "XDG_RUNTIME_DIR",    "TMPDIR"};

// This program's environment without the variables of its own folders, with the values of
// `replaced` in place of its own.
std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& replaced) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::string_view name = text.substr(0, text.find('='));
        bool kept = std::find(std::begin(kOwnFolders), std::end(kOwnFolders), name) ==
                    std::end(kOwnFolders);
        for (const auto& [replacedName, value] : replaced) {
            kept = kept && name != replacedName;
        }
        if (kept) {
            environment.emplace_back(text);
        }
    }
    for (const auto& [name, value] : replaced) {
        environment.push_back(name + "=" + value);
    }
    return environment;
}

}  // namespace

BrowserUserC GetBrowserUser(uid_t effectiveUid) {
    BrowserUserC browser;
    if (effectiveUid != 0) {
        return browser;
    }
    browser.kind = BrowserUserC::Kind::kNone;
    std::optional<unsigned long> uid = IdFromEnvironment("SUDO_UID");
    std::optional<unsigned long> gid = uid ? IdFromEnvironment("SUDO_GID") : std::nullopt;
    if (!uid) {
        uid = IdFromEnvironment("PKEXEC_UID");
    }
    const passwd* account = uid && *uid != 0 ? getpwuid(static_cast<uid_t>(*uid)) : nullptr;
    if (account == nullptr) {
        return browser;
    }
    browser.kind = BrowserUserC::Kind::kOtherUser;
    browser.user.uid = account->pw_uid;
    browser.user.gid = gid ? static_cast<gid_t>(*gid) : account->pw_gid;
    int count = 0;
    getgrouplist(account->pw_name, browser.user.gid, nullptr, &count);
    browser.user.groups.resize(static_cast<size_t>(count));
    if (getgrouplist(account->pw_name, browser.user.gid, browser.user.groups.data(), &count) < 0) {
        browser.user.groups = {browser.user.gid};
    } else {
        browser.user.groups.resize(static_cast<size_t>(count));
    }
    browser.user.environment = EnvironmentWith(
        {{"HOME", account->pw_dir}, {"USER", account->pw_name}, {"LOGNAME", account->pw_name}});
    return browser;
}

}  // namespace setup
