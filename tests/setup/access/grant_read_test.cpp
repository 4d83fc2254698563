/*
 * Tests setup::GrantReadToEveryone on POSIX access ACLs. Reading is added for the owner, the
 * owning group, named entries, the mask and others, every other permission is kept, a second grant
 * changes nothing, and a missing file fails without being created. Further, the FM_OSTREVAN
 * program is run on a long path with blanks split over two arguments. AclText and SetAclText
 * convert between a file's ACL and its short text form with libacl.
 */
#include "setup/access/grant_read.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/shell/process.h"
#include "tests/support/scratch_dir.h"

namespace {

// The file's access ACL in its short text form ("u::rw-,g::---,o::r--"), or "" when unreadable.
std::string AclText(const std::string& path) {
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (acl == nullptr) {
        return "";
    }
    // Abbreviated entries with numeric ids and commas between them, so the expected texts are
    // built from getuid and getgid.
    char* text = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
    std::string result = text != nullptr ? text : "";
    acl_free(text);
    acl_free(acl);
    return result;
}

bool SetAclText(const std::string& path, const std::string& text) {
    acl_t acl = acl_from_text(text.c_str());
    const bool done = acl != nullptr && acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0;
    acl_free(acl);
    return done;
}

std::string NewFile(const test_support::ScratchDirC& dir, const std::string& name) {
    const std::string path = dir.Write(name, "bytes");
    // Starts owner-only, so a grant has something to add. After the program runs, the path's ACL
    // reads "u::rw-,g::r--,o::r--".
    chmod(path.c_str(), 0600);
    return path;
}

TEST(GrantReadToEveryoneTest, AddsReadForEveryUserAndKeepsTheRest) {
    test_support::ScratchDirC dir;
    const std::string uid = std::to_string(getuid());
    const std::string gid = std::to_string(getgid());
    struct Case {
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"u::rw-,g::---,o::---", "u::rw-,g::r--,o::r--"},
        {"u::rw-,g::r--,o::-w-", "u::rw-,g::r--,o::rw-"},
        // Members of the file's group and users and groups with entries of their own read too:
        // their entries and the mask that bounds them gain reading, and nothing else changes.
        {"u::-w-,u:" + uid + ":-w-,g::--x,g:" + gid + ":---,m::-w-,o::---",
         "u::rw-,u:" + uid + ":rw-,g::r-x,g:" + gid + ":r--,m::rw-,o::r--"},
        {"u::rw-,g::r--,o::r--", "u::rw-,g::r--,o::r--"},
    };
    for (const Case& c : cases) {
        const std::string path = NewFile(dir, "file");
        if (!SetAclText(path, c.before)) {
            // Ends the whole test, with no case checked, once the file system refuses ACLs.
            GTEST_SKIP() << "the test folder's file system keeps no ACLs";
        }
        EXPECT_TRUE(setup::GrantReadToEveryone(path)) << c.before;
        EXPECT_EQ(AclText(path), c.after) << c.before;
        // A second grant leaves the one grant as it is.
        EXPECT_TRUE(setup::GrantReadToEveryone(path)) << c.before;
        EXPECT_EQ(AclText(path), c.after) << c.before;
        // Removed so that NewFile creates a fresh file for the next case.
        std::filesystem::remove(path);
    }
}

TEST(GrantReadToEveryoneTest, MissingFileFailsAndCreatesNothing) {
    test_support::ScratchDirC dir;
    EXPECT_FALSE(setup::GrantReadToEveryone(dir.File("missing")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST(GrantReadToEveryoneTest, ProgramTakesALongPathWithBlanksFromItsArguments) {
    test_support::ScratchDirC dir;
    std::string name;
    for (int i = 0; i < 12; ++i) {
        // Twelve folders of 30 letters, " x" and a slash, 33 characters each, plus "the file",
        // make 404 characters below the scratch folder.
        name += std::string(30, static_cast<char>('a' + i)) + " x/";
    }
    name += "the file";
    const std::string path = NewFile(dir, name);
    ASSERT_GT(path.size(), 400u);
    const auto space = path.find(' ');
    int code = -1;
    ASSERT_TRUE(
        platform::RunProgram(FM_OSTREVAN, {path.substr(0, space), path.substr(space + 1)}, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(AclText(path), "u::rw-,g::r--,o::r--");

    ASSERT_TRUE(platform::RunProgram(FM_OSTREVAN, {dir.File("missing")}, &code));
    // A missing path still gives exit code 0.
    EXPECT_EQ(code, 0);
}

}  // namespace
