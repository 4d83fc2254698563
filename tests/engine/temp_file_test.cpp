#include "engine/util/temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/thread_info.h"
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

TEST_F(TempFileTest, RefusesAFolderThatIsALinkOrOpenToOthers) {
    char buffer[260];
    std::filesystem::create_directory(scratch_.File("elsewhere"));
    std::filesystem::create_directory_symlink(scratch_.File("elsewhere"), UserFolder());
    EXPECT_EQ("", GetTempFileFolder());
    EXPECT_FALSE(MakeTempFileName(buffer, sizeof(buffer), nullptr));
    EXPECT_EQ(nullptr, CreateTempFile(buffer, sizeof(buffer), nullptr, true));
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.File("elsewhere")));

    std::filesystem::remove(UserFolder());
    ASSERT_EQ(0, mkdir(UserFolder().c_str(), 0700));
    ASSERT_EQ(0, chmod(UserFolder().c_str(), 0755));
    EXPECT_FALSE(MakeTempFileName(buffer, sizeof(buffer), nullptr));

    // The same for the process's folder in a folder of the user's.
    ASSERT_EQ(0, chmod(UserFolder().c_str(), 0700));
    std::filesystem::create_directory_symlink(scratch_.File("elsewhere"), Folder());
    EXPECT_FALSE(MakeTempFileName(buffer, sizeof(buffer), nullptr));
    EXPECT_TRUE(std::filesystem::is_empty(scratch_.File("elsewhere")));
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
