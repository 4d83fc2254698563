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

acl_entry_t FindOtherEntry(acl_t acl) {
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1;
         which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        if (acl_get_tag_type(entry, &tag) == 0 && tag == ACL_OTHER) {
            return entry;
        }
    }
    return nullptr;
}

}  // namespace

bool GrantReadToEveryone(const std::string& path) {
    AclOwnerC acl(acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
    if (acl.Get() == nullptr) {
        return false;
    }
    acl_entry_t other = FindOtherEntry(acl.Get());
    acl_permset_t permissions;
    if (other == nullptr || acl_get_permset(other, &permissions) != 0) {
        return false;
    }
    if (acl_get_perm(permissions, ACL_READ) == 1) {
        return true;
    }
    if (acl_add_perm(permissions, ACL_READ) != 0 || acl_set_permset(other, permissions) != 0 ||
        acl_valid(acl.Get()) != 0) {
        return false;
    }
    return acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl.Get()) == 0;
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
