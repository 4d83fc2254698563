// The program's watch over the downloads of the process: it finds the loaded library that reports
// them and keeps it loaded while it watches.
#include "apps/browser/download_watch.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/base/module.h"

using apps::DownloadSnapshotC;
using apps::DownloadWatchC;

namespace {

// Whether the library is loaded, without loading it.
bool IsLoaded(const char* path) {
    void* library = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    dlclose(library);
    return true;
}

TEST(DownloadWatchTest, WithoutAReportingLibraryNothingIsReadOrStopped) {
    ASSERT_FALSE(IsLoaded(FM_TEST_PROGRESS_REPORTER));
    DownloadWatchC watch;
    DownloadSnapshotC snapshot;
    EXPECT_FALSE(watch.Read(&snapshot));
    EXPECT_FALSE(watch.Stop());

    // A library loaded later is found on the next use.
    platform::ModuleHandle reporter = platform::LoadLibrary(FM_TEST_PROGRESS_REPORTER);
    ASSERT_NE(reporter, nullptr);
    EXPECT_TRUE(watch.Read(&snapshot));
    EXPECT_EQ(snapshot.jobsStarted, 1);
    EXPECT_TRUE(platform::FreeLibrary(reporter));
}

// The plug-in is unloaded by the last browser window that had it, which may close while the
// program still watches: the watch keeps its own use of the library until it ends.
TEST(DownloadWatchTest, HoldsTheLibraryUntilItEnds) {
    platform::ModuleHandle reporter = platform::LoadLibrary(FM_TEST_PROGRESS_REPORTER);
    ASSERT_NE(reporter, nullptr);
    {
        DownloadWatchC watch;
        DownloadSnapshotC snapshot;
        ASSERT_TRUE(watch.Read(&snapshot));
        EXPECT_EQ(snapshot.galleryFolder, "/galleries/h");
        ASSERT_TRUE(platform::FreeLibrary(reporter));
        ASSERT_TRUE(IsLoaded(FM_TEST_PROGRESS_REPORTER));

        EXPECT_TRUE(watch.Stop());
        ASSERT_TRUE(watch.Read(&snapshot));
        EXPECT_EQ(snapshot.jobsStarted, 1);
        EXPECT_EQ(snapshot.jobsStopped, 1);
    }
    EXPECT_FALSE(IsLoaded(FM_TEST_PROGRESS_REPORTER));
}

}  // namespace
