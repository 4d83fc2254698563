// Who the outer setup's browser runs as. The browser is meant to run with the ordinary rights of
// the user who installs; run as root through sudo or pkexec, that is the user who asked, not
// root, and root alone starts no browser at all (it would run page script with root's rights).
#pragma once

#include <sys/types.h>

#include "platform/shell/process.h"

namespace setup {

struct BrowserUserC {
    enum class Kind {
        // The user this program runs as.
        kThisUser,
        // Another user: `user`.
        kOtherUser,
        // Nobody: no browser is started.
        kNone,
    };
    Kind kind = Kind::kThisUser;
    platform::ProcessUserC user;
};

// For a program whose effective user is `effectiveUid`: this user, unless that is root. For root,
// the user that sudo names (SUDO_UID, and SUDO_GID when set) or else pkexec (PKEXEC_UID), when
// that is another user known to the system: with its groups and this program's environment in
// which HOME, USER and LOGNAME are that user's, without the variables that name this user's own
// folders (FETCHMERE_USER_DIR, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR,
// TMPDIR), so that the browser finds the other user's. Else none.
BrowserUserC GetBrowserUser(uid_t effectiveUid);

}  // namespace setup
