#include "setup/access/grant_read.h"

#include <acl/libacl.h>
#include <sys/acl.h>

namespace setup {

namespace {

// Frees a list that libacl gave when the scope ends.
class AclOwnerC {
public:
    explicit AclOwnerC(acl_t acl) : acl_(acl) {}
    ~AclOwnerC() {
        if (acl_ != nullptr) {
            acl_free(acl_);
        }
    }
    AclOwnerC(const AclOwnerC&) = delete;
    AclOwnerC& operator=(const AclOwnerC&) = delete;
    acl_t Get() const { return acl_; }

private:
    acl_t acl_;
};

// Adds read to the entry; true when it had it already, false when it could not be added.
bool AddRead(acl_entry_t entry, bool* changed) {
    acl_permset_t permissions;
    if (acl_get_permset(entry, &permissions) != 0) {
        return false;
    }
    const int has = acl_get_perm(permissions, ACL_READ);
    if (has == 1) {
        return true;
    }
    *changed = true;
    return has == 0 && acl_add_perm(permissions, ACL_READ) == 0 &&
           acl_set_permset(entry, permissions) == 0;
}

}  // namespace

bool GrantReadToEveryone(const std::string& path) {
    AclOwnerC acl(acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
    if (acl.Get() == nullptr) {
        return false;
    }
    // Everyone: the owner, the owning group, every named user and group (through the mask,
    // which bounds them) and all others.
    bool changed = false;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl.Get(), which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        if (!AddRead(entry, &changed)) {
            return false;
        }
    }
    if (!changed) {
        return true;
    }
    return acl_valid(acl.Get()) == 0 && acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl.Get()) == 0;
}

std::string PathFromArguments(int argc, const char* const* argv) {
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            path += ' ';
        }
        path += argv[i];
    }
    return path;
}

}  // namespace setup
