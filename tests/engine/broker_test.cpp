/*
 * Tests the broker file operations: creating folders, deleting files, removing folders, copying,
 * moving, recycling and writing text. Each is run either directly or, in protected mode, through
 * the real broker program, which is found through its elevation policy entries in the registry.
 * The fixture points the program's machine and user stores, data home and temporary folder into a
 * scratch folder of its own, through environment variables. Results are judged only by reading
 * files and listing folders afterwards, including the check that no temporary file is left behind.
 */
#include "engine/util/broker.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/util/registry_values.h"
#include "engine/util/temp_file.h"
#include "platform/base/owner_lock.h"
#include "platform/shell/file_operations.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using platform::PathKind;
using test_support::ReadFile;
using test_support::ScopedEnvC;

// A policy id is appended to this key; under it, AppPath holds the broker program's folder and
// AppName its file name.
constexpr char kPolicyPath[] =
    "Software\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\";
// No test writes a policy under this id, so a lookup for it finds no broker.
constexpr char kUnregisteredId[] = "{00000000-0000-0000-0000-000000000000}";

// The names in a folder, sorted; none when it is missing.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload makes a missing folder yield no entries instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before being compared with the
    // expected vectors.
    std::sort(names.begin(), names.end());
    return names;
}

// Every case has a registry, a Trash and a temporary folder of its own, and works in a folder
// whose name holds blanks and double quotes.
class BrokerTest : public testing::Test {
protected:
    BrokerTest() {
        // TMPDIR points at this folder, so it must exist before any operation makes a temporary
        // file.
        fs::create_directories(scratch_.File("tmp"));
        fs::create_directories(work_);
    }

    // Registers the real broker program under `policyId`.
    static void RegisterBroker(const char* policyId) {
        // The program path is split in two: its folder goes to AppPath and its file name to
        // AppName. RunBrokerGivesTheExitCode later overwrites AppName to break the lookup.
        const fs::path program = FERRULE_PATH;
        ASSERT_TRUE(RegWriteString(platform::HKEY_LOCAL_MACHINE,
                                   kPolicyPath + std::string(policyId), "AppPath",
                                   program.parent_path().c_str()));
        ASSERT_TRUE(RegWriteString(platform::HKEY_LOCAL_MACHINE,
                                   kPolicyPath + std::string(policyId), "AppName",
                                   program.filename().c_str()));
    }

    std::string Work(const std::string& name) const { return work_ + "/" + name; }
    std::string WriteWork(const std::string& name, const std::string& bytes) const {
        // The folder name here must stay identical to the one in work_, or files would land
        // outside the work folder.
        return scratch_.Write("work \"one\" x/" + name, bytes);
    }
    // The process's temporary files: the entries of its folder but the folder's lock file.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names = Entries(GetTempFileFolder());
        // The lock file belongs to the folder's owner rather than to any operation, so it is
        // dropped before the emptiness checks.
        std::erase(names, platform::kOwnerLockFileName);
        return names;
    }

    // Declared first because the members below build their values from scratch_.File, and members
    // are initialised in declaration order.
    test_support::ScratchDirC scratch_;
    // The Trash that RecyclesIntoTheTrash reads sits under the data folder set here, as
    // data/Trash/files.
    ScopedEnvC machine_{"FETCHMERE_MACHINE_DIR", scratch_.File("machine")};
    ScopedEnvC user_{"FETCHMERE_USER_DIR", scratch_.File("user")};
    ScopedEnvC data_{"XDG_DATA_HOME", scratch_.File("data")};
    ScopedEnvC temp_{"TMPDIR", scratch_.File("tmp")};
    const std::string work_ = scratch_.File("work \"one\" x");
};

// Each operation on both roads: done directly (a policy id, but not protected, and no broker
// registered), and through the real broker program in protected mode.
class BrokerOperations : public BrokerTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Only the Broker road registers the program. The Direct road still passes
        // kBrokerPolicyId, but with protected mode off the operations run directly.
        if (GetParam()) {
            RegisterBroker(kBrokerPolicyId);
        }
    }

    ScopedEnvC protected_{"FETCHMERE_PROTECTED_MODE",
                          GetParam() ? std::optional<std::string>("1") : std::nullopt};
};

// Names the two instances after the bool parameter: true becomes "Broker" and false becomes
// "Direct".
INSTANTIATE_TEST_SUITE_P(Roads, BrokerOperations, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Broker" : "Direct";
                         });

TEST_P(BrokerOperations, CreatesFolderTreesButNotOverFiles) {
    // The trailing slash is accepted, and asking again for a folder that exists still gives true.
    EXPECT_TRUE(BrokerCreateFolder(Work("a/b/c/"), kBrokerPolicyId));
    EXPECT_EQ(PathKind::kFolder, platform::GetPathKind(Work("a/b/c")));
    EXPECT_TRUE(BrokerCreateFolder(Work("a/b/c"), kBrokerPolicyId));

    const std::string file = WriteWork("file", "x");
    EXPECT_FALSE(BrokerCreateFolder(file, kBrokerPolicyId));
    // An existing file blocks both its own name and any path below it, and its content survives.
    EXPECT_FALSE(BrokerCreateFolder(file + "/below", kBrokerPolicyId));
    EXPECT_EQ("x", ReadFile(file));
}

TEST_P(BrokerOperations, DeletesFilesAndRemovesEmptyFolders) {
    const std::string file = WriteWork("file", "x");
    EXPECT_TRUE(BrokerDeleteFile(file, kBrokerPolicyId));
    EXPECT_FALSE(platform::PathExists(file));
    // A second delete of the same file fails, because nothing is there.
    EXPECT_FALSE(BrokerDeleteFile(file, kBrokerPolicyId));

    WriteWork("full/kept", "x");
    EXPECT_FALSE(BrokerRemoveFolder(Work("full"), kBrokerPolicyId));
    EXPECT_EQ("x", ReadFile(Work("full/kept")));
    fs::create_directory(Work("empty"));
    EXPECT_TRUE(BrokerRemoveFolder(Work("empty"), kBrokerPolicyId));
    EXPECT_FALSE(platform::PathExists(Work("empty")));
}

TEST_P(BrokerOperations, CopyReplacesButMoveNeverDoes) {
    const std::string source = WriteWork("new", "new");
    const std::string target = WriteWork("old", "old");
    // Moving onto an existing file fails and leaves both files as they were, whereas copying onto
    // it replaces the target.
    EXPECT_FALSE(BrokerMoveFile(source, target, kBrokerPolicyId));
    EXPECT_EQ("new", ReadFile(source));
    EXPECT_EQ("old", ReadFile(target));

    EXPECT_TRUE(BrokerCopyFile(source, target, kBrokerPolicyId));
    EXPECT_EQ("new", ReadFile(target));
    EXPECT_EQ("new", ReadFile(source));

    EXPECT_TRUE(BrokerMoveFile(source, Work("moved"), kBrokerPolicyId));
    EXPECT_FALSE(platform::PathExists(source));
    EXPECT_EQ("new", ReadFile(Work("moved")));
}

TEST_P(BrokerOperations, RecyclesIntoTheTrash) {
    const std::string file = WriteWork("picture.jpg", "x");
    EXPECT_TRUE(BrokerRecycle(file, kBrokerPolicyId));
    EXPECT_FALSE(platform::PathExists(file));
    EXPECT_EQ("x", ReadFile(scratch_.File("data/Trash/files/picture.jpg")));
}

TEST_P(BrokerOperations, WritesTextLinesOverTheOldFile) {
    const std::string target = WriteWork("gallery.xml", "old content");
    const std::string text = "<a>\n<b/>\n</a>\n";
    EXPECT_TRUE(BrokerWriteFile(target, text.data(), text.size(), kBrokerPolicyId));
    // Each line feed becomes CR LF: the 14 input bytes come out as 17, one more per line.
    EXPECT_EQ("<a>\r\n<b/>\r\n</a>\r\n", ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"gallery.xml"}, Entries(work_));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_P(BrokerOperations, KeepsTheOldFileWhenTheWriteFails) {
    const std::string target = WriteWork("gallery.xml", "old");
    // A write of zero bytes counts as a failure and keeps the old content.
    EXPECT_FALSE(BrokerWriteFile(target, "", 0, kBrokerPolicyId));
    EXPECT_EQ("old", ReadFile(target));

    // The system stops the write at 1 KB.
    const std::string text(64 * 1024, '\n');
    // Starts true so that the EXPECT_FALSE below passes only if the call itself returned false.
    bool written = true;
    {
        // The block ends the limit object's life before the reads and listings below.
        const test_support::FileSizeLimitC limit(1024);
        written = BrokerWriteFile(target, text.data(), text.size(), kBrokerPolicyId);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ("old", ReadFile(target));
    EXPECT_EQ(std::vector<std::string>{"gallery.xml"}, Entries(work_));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_P(BrokerOperations, LeavesNoTemporaryFileWhenTheTargetCannotBeReplaced) {
    // The target is a folder with something inside it, so it cannot be replaced by the written
    // file.
    fs::create_directories(Work("taken/inside"));
    const std::string text = "x\n";
    EXPECT_FALSE(BrokerWriteFile(Work("taken"), text.data(), text.size(), kBrokerPolicyId));
    EXPECT_EQ(std::vector<std::string>{"taken"}, Entries(work_));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(BrokerTest, CreateFolderFollowsThePathUpToAnExistingFolder) {
    // No protected mode and the default policy id: the operation runs directly. An existing folder
    // counts as success.
    EXPECT_TRUE(BrokerCreateFolder(work_));
    EXPECT_TRUE(BrokerCreateFolder(Work("b/c//")));
    EXPECT_EQ(PathKind::kFolder, platform::GetPathKind(Work("b/c")));
    // A relative name with no folder to start from.
    EXPECT_FALSE(BrokerCreateFolder("fetchmere-no-such-folder"));
    EXPECT_FALSE(platform::PathExists("fetchmere-no-such-folder"));
}

// In protected mode with the broker registered.
class BrokerProtected : public BrokerTest {
protected:
    void SetUp() override { RegisterBroker(kBrokerPolicyId); }

    ScopedEnvC protected_{"FETCHMERE_PROTECTED_MODE", "1"};
};

TEST_F(BrokerProtected, EveryOperationNeedsARegisteredBroker) {
    const std::string file = WriteWork("file", "x");
    fs::create_directory(Work("empty"));
    const std::string text = "y\n";
    // Each operation names the unregistered id. In protected mode each must fail without touching
    // the work folder or leaving a temporary file.
    const std::function<bool()> operations[] = {
        [&] { return BrokerCreateFolder(Work("folder"), kUnregisteredId); },
        [&] { return BrokerRecycle(file, kUnregisteredId); },
        [&] { return BrokerDeleteFile(file, kUnregisteredId); },
        [&] { return BrokerRemoveFolder(Work("empty"), kUnregisteredId); },
        [&] { return BrokerCopyFile(file, Work("copy"), kUnregisteredId); },
        [&] { return BrokerMoveFile(file, Work("moved"), kUnregisteredId); },
        [&] { return BrokerWriteFile(file, text.data(), text.size(), kUnregisteredId); },
    };
    for (const auto& operation : operations) {
        EXPECT_FALSE(operation());
    }
    EXPECT_EQ(std::vector<std::string>({"empty", "file"}), Entries(work_));
    EXPECT_EQ("x", ReadFile(file));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(BrokerProtected, WithoutPolicyIdWorksDirectly) {
    const std::string text = "y\n";
    // An empty policy id, and the default one left off by BrokerWriteFile, both bypass the broker
    // even in protected mode.
    EXPECT_TRUE(BrokerCreateFolder(Work("folder"), ""));
    EXPECT_TRUE(BrokerWriteFile(Work("folder/file"), text.data(), text.size()));
    EXPECT_EQ("y\r\n", ReadFile(Work("folder/file")));
}

TEST_F(BrokerProtected, RunBrokerGivesTheExitCode) {
    int code = -1;
    // True goes with exit code 0. A failed operation gives 1 and an unknown command gives 2, and
    // both give false.
    EXPECT_TRUE(RunBroker(kBrokerPolicyId, "-mkdir", {Work("made")}, &code));
    EXPECT_EQ(0, code);
    EXPECT_FALSE(RunBroker(kBrokerPolicyId, "-delete", {Work("missing")}, &code));
    EXPECT_EQ(1, code);
    EXPECT_FALSE(RunBroker(kBrokerPolicyId, "-unknown", {}, &code));
    EXPECT_EQ(2, code);

    // Reset so that the unchanged -1 shows that no exit code was written once the program cannot
    // be found.
    code = -1;
    ASSERT_TRUE(RegWriteString(platform::HKEY_LOCAL_MACHINE,
                               kPolicyPath + std::string(kBrokerPolicyId), "AppName",
                               "no-such-program"));
    EXPECT_FALSE(RunBroker(kBrokerPolicyId, "-mkdir", {Work("other")}, &code));
    EXPECT_EQ(-1, code);
    EXPECT_FALSE(platform::PathExists(Work("other")));
}

}  // namespace

}  // namespace engine
