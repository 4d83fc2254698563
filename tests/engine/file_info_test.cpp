#include "engine/util/file_info.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/shell/file_operations.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

class FileWriteTime : public testing::Test {
protected:
    test_support::ScratchDirC scratch_;
    const std::string file_ = scratch_.Write("gallery.xml", "x");
};

TEST_F(FileWriteTime, IsThePlatformsFileTimeAndGrowsWithLaterWrites) {
    FileTime first = 0;
    ASSERT_TRUE(GetFileWriteTime(file_, &first));
    uint64_t expected = 0;
    ASSERT_TRUE(platform::GetFileWriteTime(file_, &expected));
    EXPECT_EQ(expected, first);

    struct stat info {};
    ASSERT_EQ(0, stat(file_.c_str(), &info));
    const timespec later[2] = {info.st_atim, {info.st_mtim.tv_sec + 2, info.st_mtim.tv_nsec}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, file_.c_str(), later, 0));
    FileTime second = 0;
    ASSERT_TRUE(GetFileWriteTime(file_, &second));
    EXPECT_EQ(first + 20000000u, second);
}

TEST_F(FileWriteTime, FailsForAMissingFile) {
    FileTime time = 0;
    EXPECT_FALSE(GetFileWriteTime(scratch_.File("missing.xml"), &time));
}

// A writer in another process holds the file's lock until the test lets it go.
TEST_F(FileWriteTime, FailsWhileAnotherProcessWritesTheFile) {
    int locked[2];
    int release[2];
    ASSERT_EQ(0, pipe(locked));
    ASSERT_EQ(0, pipe(release));
    const pid_t writer = fork();
    ASSERT_NE(-1, writer);
    if (writer == 0) {
        close(locked[0]);
        close(release[1]);
        const int fd = open(file_.c_str(), O_WRONLY);
        char done = flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(locked[1], &done, 1) != 1 || read(release[0], &done, 1) < 0) {
            _exit(1);
        }
        _exit(0);
    }
    close(locked[1]);
    close(release[0]);
    char done = 0;
    ASSERT_EQ(1, read(locked[0], &done, 1));
    ASSERT_EQ('y', done);

    FileTime time = 0;
    EXPECT_FALSE(GetFileWriteTime(file_, &time));

    close(release[1]);
    int status = 0;
    ASSERT_EQ(writer, waitpid(writer, &status, 0));
    close(locked[0]);
    EXPECT_TRUE(GetFileWriteTime(file_, &time));
}

TEST(PictureFileName, KnowsThePictureExtensions) {
    struct Case {
        const char* name;
        bool picture;
    } cases[] = {
        {"photo.jpg", true}, {"photo.JPEG", true},     {"a.b.Gif", true},
        {"photo.png", true}, {"photo.bmp", true},      {"photo.jpg.txt", false},
        {"photo", false},    {"photo.", false},        {"photo.jpgx", false},
        {"photo.jp", false}, {"dir.jpg/photo", false}, {".png", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.picture, IsPictureFileName(c.name)) << c.name;
    }
}

}  // namespace

}  // namespace engine
