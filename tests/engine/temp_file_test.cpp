#include "engine/util/temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/util/log_file.h"
#include "platform/base/owner_lock.h"
#include "platform/base/thread_info.h"
#include "tests/support/child_lock_holder.h"
#include "tests/support/foreign_entry.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using test_support::ReadFile;

// Each case gets a temporary folder of its own.
class TempFileTest : public testing::Test {
protected:
    // The user's folder, and the process's folder in it.
    std::string UserFolder() const {
        return scratch_.File("fetchmere-" + std::to_string(static_cast<unsigned>(geteuid())));
    }
    std::string Folder() const { return UserFolder() + "/" + std::to_string(getpid()); }
    static std::string Name(int serial, unsigned threadId, const char* extension) {
        char name[64];
        std::snprintf(name, sizeof(name), "tmp%05d.%u", serial, threadId);
        return extension == nullptr ? name : std::string(name) + "." + extension;
    }
    std::string PathOf(int serial, const char* extension) const {
        return Folder() + "/" + Name(serial, platform::GetCurrentThreadId(), extension);
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC tmpDir_{"TMPDIR", scratch_.Path().string()};
};

TEST_F(TempFileTest, NamesFollowTheSerialPatternPerThread) {
    char buffer[260];
    ASSERT_TRUE(MakeTempFileName(buffer, sizeof(buffer), nullptr));
    EXPECT_EQ(PathOf(0, nullptr), buffer);
    ASSERT_TRUE(MakeTempFileName(buffer, sizeof(buffer), "zeq"));
    EXPECT_EQ(PathOf(0, "zeq"), buffer);

    std::ofstream(PathOf(0, nullptr)).put('x');
    ASSERT_TRUE(MakeTempFileName(buffer, sizeof(buffer), nullptr));
    EXPECT_EQ(PathOf(1, nullptr), buffer);

    // Another thread starts its own sequence.
    std::string other;
    unsigned otherId = 0;
    std::thread([&] {
        char name[260];
        otherId = platform::GetCurrentThreadId();
        if (MakeTempFileName(name, sizeof(name), "xml")) {
            other = name;
        }
    }).join();
    EXPECT_EQ(Folder() + "/" + Name(0, otherId, "xml"), other);
}

TEST_F(TempFileTest, FolderIsPrivateToTheUser) {
    char buffer[260];
    ASSERT_TRUE(MakeTempFileName(buffer, sizeof(buffer), nullptr));
    EXPECT_EQ(GetTempFileFolder(), Folder());
    for (const std::string& folder : {UserFolder(), Folder()}) {
        struct stat info;
        ASSERT_EQ(0, lstat(folder.c_str(), &info));
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(0700u, info.st_mode & 0777);
        EXPECT_EQ(geteuid(), info.st_uid);
    }
}

// Whatever stands where the user's folder belongs and is no folder of the user's own that nobody
// else may use is never followed, written into or removed: a private folder beside it takes its
// place, and the log and the notice say why, naming it, once.
TEST_F(TempFileTest, AForeignEntryInPlaceOfTheUsersFolderIsLeftAloneForAFolderBesideIt) {
    const std::string log = scratch_.File("log.txt");
    ASSERT_TRUE(OpenLog(log));
    int number = 0;
    for (const test_support::ForeignEntryCaseC& test : test_support::kForeignEntryCases) {
        SCOPED_TRACE(test.name);
        const std::string base = scratch_.File("base" + std::to_string(number++));
        std::filesystem::create_directory(base);
        const test_support::ScopedEnvC tmpDir("TMPDIR", base);
        const std::string usual = GetUserTempFolder(base);
        const std::string elsewhere = base + "/elsewhere";
        std::filesystem::create_directory(elsewhere);
        if (!test_support::MakeForeignEntry(test, usual, elsewhere)) {
            ASSERT_EQ(test.kind, test_support::ForeignKind::kOtherUsersFolder);
            continue;
        }
        const test_support::EntryStateC before = test_support::LookAtEntry(usual);

        char buffer[260];
        for (int file = 0; file < 2; ++file) {
            std::unique_ptr<OutputFileC> made = CreateTempFile(buffer, sizeof(buffer), "zeq", true);
            ASSERT_NE(nullptr, made);
            EXPECT_TRUE(made->Write("body", 4));
            EXPECT_TRUE(made->Close());
        }
        const std::string folder = GetTempFileFolder();
        EXPECT_EQ(std::filesystem::path(buffer).parent_path(), std::filesystem::path(folder));
        const std::string standIn = std::filesystem::path(folder).parent_path().string();
        EXPECT_EQ(standIn.rfind(usual + "-", 0), 0u) << standIn;
        EXPECT_EQ(standIn.size(), usual.size() + 7) << standIn;
        struct stat info;
        ASSERT_EQ(0, lstat(standIn.c_str(), &info));
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(0700u, info.st_mode & 0777);
        EXPECT_EQ(geteuid(), info.st_uid);

        EXPECT_TRUE(test_support::LookAtEntry(usual) == before);
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
        const std::string notice = GetTempFolderNotice();
        EXPECT_EQ(notice, "the usual temporary folder " + usual + " is not used: " + test.reason +
                              "; temporary files go to " + standIn + " instead");
        // Said once on the log, however many files are made.
        const std::string logged = ReadFile(log);
        const size_t first = logged.find(notice.substr(1));
        EXPECT_NE(first, std::string::npos) << logged;
        EXPECT_EQ(logged.find(notice.substr(1), first + 1), std::string::npos) << logged;
    }
    CloseLog();
}

// A later process finds the folder made in place of the usual one again, by its marker, and no
// other folder of a name like it.
TEST_F(TempFileTest, ALaterProcessFindsTheFolderMadeInPlaceOfTheUsualOne) {
    std::filesystem::create_directory(scratch_.File("elsewhere"));
    std::filesystem::create_directory_symlink(scratch_.File("elsewhere"), UserFolder());
    char buffer[260];
    ASSERT_NE(nullptr, CreateTempFile(buffer, sizeof(buffer), "zeq", true));
    const std::string standIn = std::filesystem::path(GetTempFileFolder()).parent_path().string();
    ASSERT_NE(standIn, UserFolder());

    // Folders of such a name that it did not make, before it in the order of names.
    std::filesystem::create_directory(UserFolder() + "-000000");  // no marker
    std::filesystem::create_directory(UserFolder() + "-000001");
    std::ofstream(UserFolder() + "-000001/.fetchmere:temp") << "";
    ASSERT_EQ(0, chmod((UserFolder() + "-000001").c_str(), 0755));  // open to others
    std::filesystem::create_directory_symlink(standIn, UserFolder() + "-000002");

    // Another temporary folder and back again: the choice is made anew, as by a new process.
    std::filesystem::create_directory(scratch_.File("other"));
    {
        const test_support::ScopedEnvC other("TMPDIR", scratch_.File("other"));
        ASSERT_NE(nullptr, CreateTempFile(buffer, sizeof(buffer), "zeq", true));
    }
    ASSERT_NE(nullptr, CreateTempFile(buffer, sizeof(buffer), "zeq", true));
    EXPECT_EQ(std::filesystem::path(buffer).parent_path().parent_path().string(), standIn);
    EXPECT_TRUE(std::filesystem::is_empty(UserFolder() + "-000000"));
}

TEST_F(TempFileTest, RefusesAProcessFolderThatIsALink) {
    char buffer[260];
    std::filesystem::create_directory(scratch_.File("elsewhere"));
    ASSERT_EQ(0, mkdir(UserFolder().c_str(), 0700));
    std::filesystem::create_directory_symlink(scratch_.File("elsewhere"), Folder());
    EXPECT_EQ("", GetTempFileFolder());
    EXPECT_FALSE(MakeTempFileName(buffer, sizeof(buffer), nullptr));
    EXPECT_EQ(nullptr, CreateTempFile(buffer, sizeof(buffer), nullptr, true));
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.File("elsewhere")));
}

// At its end a process removes its folder with the temporary files in it, and nothing else:
// not the user's folder, not a file that the product did not name, not a folder that another
// process of the same id (in another PID namespace) holds. No file is made afterwards.
TEST_F(TempFileTest, AProcessRemovesItsOwnFolderAtItsEnd) {
    const struct {
        const char* name;
        bool notes;  // a file that the product did not name lies in the folder
        bool alike;  // another process holds the folder too
        bool folderGoes;
    } cases[] = {
        {"temporary files alone", false, false, true},
        {"a file of another name", true, false, false},
        {"held by another process too", false, true, false},
    };
    int number = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string base = scratch_.File("base" + std::to_string(number++));
        std::filesystem::create_directory(base);
        const test_support::ScopedEnvC tmpDir("TMPDIR", base);
        char buffer[260];
        ASSERT_NE(nullptr, CreateTempFile(buffer, sizeof(buffer), "zeq", true));
        const std::string folder = GetTempFileFolder();
        if (test.notes) {
            std::ofstream(folder + "/notes.txt") << "mine";
        }
        std::optional<test_support::ChildLockHolderC> alike;
        if (test.alike) {
            alike.emplace(folder + "/" + platform::kOwnerLockFileName);
            ASSERT_TRUE(alike->IsHolding());
        }
        RemoveTempFileFolder();
        EXPECT_EQ(std::filesystem::exists(folder), !test.folderGoes);
        EXPECT_EQ(std::filesystem::exists(buffer), test.alike);
        EXPECT_TRUE(std::filesystem::is_directory(GetUserTempFolder(base)));
        if (test.notes) {
            EXPECT_EQ(ReadFile(folder + "/notes.txt"), "mine");
        }
        char later[260];
        EXPECT_EQ(nullptr, CreateTempFile(later, sizeof(later), "zeq", true));
        EXPECT_EQ(std::filesystem::exists(folder), !test.folderGoes);
    }
}

TEST_F(TempFileTest, CreationSkipsAPlantedLinkAndLeavesItsTargetAlone) {
    char buffer[260];
    ASSERT_FALSE(GetTempFileFolder().empty());
    const std::string target = scratch_.Write("victim", "keep");
    std::filesystem::create_symlink(target, PathOf(0, "zeq"));

    std::unique_ptr<OutputFileC> file = CreateTempFile(buffer, sizeof(buffer), "zeq", true);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(PathOf(1, "zeq"), buffer);
    EXPECT_TRUE(file->Write("data", 4));
    EXPECT_TRUE(file->Close());
    EXPECT_EQ("data", ReadFile(buffer));
    EXPECT_EQ("keep", ReadFile(target));
    // The user's umask decides the mode, as for any file the user makes.
    const mode_t mask = umask(022);
    file = CreateTempFile(buffer, sizeof(buffer), "zeq", true);
    umask(mask);
    ASSERT_NE(nullptr, file);
    struct stat info;
    ASSERT_EQ(0, stat(buffer, &info));
    EXPECT_EQ(0644u, info.st_mode & 0777);
}

TEST_F(TempFileTest, AFolderRemovedAfterAFileWasMadeIsMadeAgainForTheNext) {
    char buffer[260];
    ASSERT_NE(nullptr, CreateTempFile(buffer, sizeof(buffer), "zeq", true));
    EXPECT_EQ(PathOf(0, "zeq"), buffer);
    std::filesystem::remove_all(Folder());

    ASSERT_NE(nullptr, CreateTempFile(buffer, sizeof(buffer), "zeq", true));
    EXPECT_EQ(PathOf(0, "zeq"), buffer);
    struct stat info;
    ASSERT_EQ(0, lstat(Folder().c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(0700u, info.st_mode & 0777);
}

TEST_F(TempFileTest, AHeldNameIsPassedOverUntilItsHolderReleasesIt) {
    char held[260];
    ASSERT_NE(nullptr, CreateHeldTempFile(held, sizeof(held), "zeq", true));
    EXPECT_EQ(PathOf(0, "zeq"), held);
    // Held, the name is not offered even when its file is gone behind the holder's back.
    std::filesystem::remove(held);
    char next[260];
    ASSERT_NE(nullptr, CreateTempFile(next, sizeof(next), "zeq", true));
    EXPECT_EQ(PathOf(1, "zeq"), next);
    ReleaseTempFile(held);
    ASSERT_NE(nullptr, CreateTempFile(next, sizeof(next), "zeq", true));
    EXPECT_EQ(PathOf(0, "zeq"), next) << "the first free name again once released";

    // A name released while its file stays is still in use.
    ASSERT_NE(nullptr, CreateHeldTempFile(held, sizeof(held), "zeq", true));
    EXPECT_EQ(PathOf(2, "zeq"), held);
    ReleaseTempFile(held);
    ASSERT_NE(nullptr, CreateTempFile(next, sizeof(next), "zeq", true));
    EXPECT_EQ(PathOf(3, "zeq"), next);
}

TEST_F(TempFileTest, TextModeStoresLineFeedsAsCarriageReturnLineFeed) {
    char buffer[260];
    const std::string lines = "<a>\n<b/>\n</a>\n";
    std::unique_ptr<OutputFileC> text = CreateTempFile(buffer, sizeof(buffer), "xml", false);
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(text->Write(lines.data(), lines.size()));
    text.reset();
    EXPECT_EQ("<a>\r\n<b/>\r\n</a>\r\n", ReadFile(buffer));

    // Longer than one conversion chunk, with a line feed at every chunk boundary.
    const std::string many(20000, '\n');
    text = CreateTempFile(buffer, sizeof(buffer), "xml", false);
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(text->Write(many.data(), many.size()));
    text.reset();
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        expected += "\r\n";
    }
    EXPECT_EQ(expected, ReadFile(buffer));

    std::unique_ptr<OutputFileC> binary = CreateTempFile(buffer, sizeof(buffer), nullptr, true);
    ASSERT_NE(nullptr, binary);
    EXPECT_TRUE(binary->Write(lines.data(), lines.size()));
    binary.reset();
    EXPECT_EQ(lines, ReadFile(buffer));
}

TEST_F(TempFileTest, NameMustFitTheCallersBuffer) {
    const std::string name = PathOf(0, "zeq");
    std::string buffer(name.size() + 1, 'x');
    EXPECT_FALSE(MakeTempFileName(buffer.data(), name.size(), "zeq"));
    EXPECT_EQ(nullptr, CreateTempFile(buffer.data(), name.size(), "zeq", true));
    ASSERT_TRUE(MakeTempFileName(buffer.data(), name.size() + 1, "zeq"));
    EXPECT_EQ(name, buffer.c_str());
}

TEST_F(TempFileTest, ReadWholeFileAddsATerminatingZero) {
    size_t size = 99;
    std::unique_ptr<char[]> block = ReadWholeFile(scratch_.Write("empty", "").c_str(), &size);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, size);
    EXPECT_EQ('\0', block[0]);

    const std::string bytes("a\0b\r\n", 5);
    block = ReadWholeFile(scratch_.Write("bytes", bytes).c_str(), &size);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(bytes, std::string(block.get(), size));
    EXPECT_EQ('\0', block[size]);

    size = 99;
    EXPECT_EQ(nullptr, ReadWholeFile(scratch_.File("missing").c_str(), &size));
    EXPECT_EQ(0u, size);
    EXPECT_EQ(nullptr, ReadWholeFile(scratch_.Path().c_str(), &size));
}

}  // namespace

}  // namespace engine
