#include "engine/util/folder_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/messages.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

namespace engine {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uint32_t kIntervalMs = 10;
// Long enough for a loaded machine; a passing test never waits for it.
constexpr auto kDeadline = std::chrono::milliseconds(test_support::kWaitLimitMs);
// Ten report intervals: what did not arrive in that time is taken as not coming.
constexpr auto kQuiet = 100ms;

// Handles the calling thread's messages until `done` holds or `limit` has passed; gives whether
// `done` holds. `sawTimer` (optional) is set when a timer message went by.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               bool* sawTimer = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    platform::MessageC message;
    for (;;) {
        while (platform::PeekMessage(&message, true)) {
            if (sawTimer != nullptr && message.message == platform::WM_TIMER) {
                *sawTimer = true;
            }
            platform::DispatchMessage(message);
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        platform::MsgWaitForObjects({}, 5);
    }
}

void PumpFor(std::chrono::milliseconds limit, bool* sawTimer = nullptr) {
    PumpUntil([] { return false; }, limit, sawTimer);
}

// Gives the watcher thread time to take in changes made just before, so that the next report
// sees all of them. Reports are made only while the test pumps, so this never lets one pass.
void LetWatcherCatchUp() {
    std::this_thread::sleep_for(50ms);
}

class RecordingListenerC : public FolderListenerI {
public:
    void OnFolderChanged(const std::string& folder) override {
        folders.push_back(folder);
        if (onCall) {
            onCall();
        }
    }
    size_t Calls() const { return folders.size(); }

    std::vector<std::string> folders;
    std::function<void()> onCall;
};

void Touch(const fs::path& file) {
    std::ofstream(file) << "x";
}

class FolderWatcherTest : public ::testing::Test {
protected:
    // A new folder inside the scratch folder.
    std::string Folder(const std::string& name) const {
        const fs::path folder = scratch_.Path() / name;
        fs::create_directories(folder);
        return folder.string();
    }
    // Pumps until the listener has been called `calls` times, then a little longer so that
    // calls that should not come have their chance.
    static size_t CallsAfterPumping(const RecordingListenerC& listener, size_t calls) {
        PumpUntil([&] { return listener.Calls() >= calls; }, kDeadline);
        PumpFor(kQuiet);
        return listener.Calls();
    }

    test_support::ScratchDirC scratch_;
};

TEST_F(FolderWatcherTest, NameChangesWithinOneIntervalGiveOneCall) {
    struct CaseC {
        const char* what;
        std::function<void(const fs::path& watched, const fs::path& outside)> change;
    };
    const CaseC cases[] = {
        {"create and delete",
         [](const fs::path& watched, const fs::path&) {
             Touch(watched / "a.xml");
             fs::remove(watched / "a.xml");
         }},
        {"rename", [](const fs::path& watched,
                      const fs::path&) { fs::rename(watched / "old.xml", watched / "new.xml"); }},
        {"move in and create",
         [](const fs::path& watched, const fs::path& outside) {
             fs::rename(outside / "in.xml", watched / "in.xml");
             Touch(watched / "b.xml");
         }},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path watched = Folder(std::string("watched ") + c.what);
        const fs::path outside = Folder(std::string("outside ") + c.what);
        Touch(watched / "old.xml");
        Touch(outside / "in.xml");
        auto watcher = CreateFolderWatcher(kIntervalMs);
        RecordingListenerC listener;
        ASSERT_NE(0u, watcher->Add(watched.string(), &listener));
        c.change(watched, outside);
        LetWatcherCatchUp();
        EXPECT_EQ(1u, CallsAfterPumping(listener, 1));
        EXPECT_EQ(std::vector<std::string>{watched.string()}, listener.folders);
    }
}

TEST_F(FolderWatcherTest, ContentChangesAndChangesInsideSubFoldersGiveNoCall) {
    const fs::path watched = Folder("watched");
    Touch(watched / "kept.xml");
    fs::create_directory(watched / "sub");
    auto watcher = CreateFolderWatcher(kIntervalMs);
    RecordingListenerC listener;
    ASSERT_NE(0u, watcher->Add(watched.string(), &listener));

    std::ofstream(watched / "kept.xml", std::ios::app) << "more content";
    Touch(watched / "sub" / "inner.xml");
    fs::rename(watched / "sub" / "inner.xml", watched / "sub" / "renamed.xml");
    PumpFor(kQuiet);
    EXPECT_EQ(0u, listener.Calls());

    Touch(watched / "new.xml");  // the watch still works
    EXPECT_EQ(1u, CallsAfterPumping(listener, 1));
}

TEST_F(FolderWatcherTest, TheTimerRunsFromTheFirstWatchToTheRemovalOfTheLast) {
    const fs::path watched = Folder("watched");
    auto watcher = CreateFolderWatcher(kIntervalMs);
    RecordingListenerC listener;
    const uint32_t first = watcher->Add(watched.string(), &listener);
    const uint32_t second = watcher->Add(Folder("other"), &listener);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);

    watcher->Remove(first);
    bool sawTimer = false;
    EXPECT_TRUE(PumpUntil([&] { return sawTimer; }, kDeadline, &sawTimer)) << "one watch is left";

    watcher->Remove(second);
    sawTimer = false;
    PumpFor(kQuiet, &sawTimer);
    EXPECT_FALSE(sawTimer) << "no watch is left";

    ASSERT_NE(0u, watcher->Add(watched.string(), &listener));
    Touch(watched / "a.xml");
    EXPECT_EQ(1u, CallsAfterPumping(listener, 1));
}

TEST_F(FolderWatcherTest, IdsCountFromOneAndAreNotReused) {
    auto watcher = CreateFolderWatcher(kIntervalMs);
    RecordingListenerC listener;
    EXPECT_EQ(1u, watcher->Add(Folder("a"), &listener));
    watcher->Remove(1);
    EXPECT_EQ(2u, watcher->Add(Folder("a"), &listener));
    // A folder that cannot be watched still gets its id, and never reports.
    EXPECT_EQ(3u, watcher->Add(scratch_.File("missing"), &listener));
    watcher->Remove(77);
    Folder("missing");
    Touch(scratch_.Path() / "missing" / "a.xml");
    PumpFor(kQuiet);
    EXPECT_EQ(0u, listener.Calls());
}

TEST_F(FolderWatcherTest, AListenerMayRemoveWatchesWhileChangesAreReported) {
    const fs::path first = Folder("first");
    const fs::path second = Folder("second");
    auto watcher = CreateFolderWatcher(kIntervalMs);
    RecordingListenerC firstListener;
    RecordingListenerC secondListener;
    const uint32_t firstId = watcher->Add(first.string(), &firstListener);
    const uint32_t secondId = watcher->Add(second.string(), &secondListener);
    firstListener.onCall = [&] {
        watcher->Remove(secondId);
        watcher->Remove(firstId);
    };

    // Both watches have changed when the report comes; the first one's listener goes first.
    Touch(first / "a.xml");
    Touch(second / "a.xml");
    LetWatcherCatchUp();
    EXPECT_EQ(1u, CallsAfterPumping(firstListener, 1));
    EXPECT_EQ(0u, secondListener.Calls());

    Touch(first / "b.xml");
    Touch(second / "b.xml");
    bool sawTimer = false;
    PumpFor(kQuiet, &sawTimer);
    EXPECT_EQ(1u, firstListener.Calls());
    EXPECT_EQ(0u, secondListener.Calls());
    EXPECT_FALSE(sawTimer) << "the last watch went during the report";
}

TEST_F(FolderWatcherTest, SeveralWatchersOnOneThreadEachReport) {
    const fs::path first = Folder("first");
    const fs::path second = Folder("second");
    auto firstWatcher = CreateFolderWatcher(kIntervalMs);
    auto secondWatcher = CreateFolderWatcher(kIntervalMs);
    RecordingListenerC firstListener;
    RecordingListenerC secondListener;
    ASSERT_NE(0u, firstWatcher->Add(first.string(), &firstListener));
    ASSERT_NE(0u, secondWatcher->Add(second.string(), &secondListener));

    Touch(first / "a.xml");
    Touch(second / "a.xml");
    EXPECT_TRUE(PumpUntil([&] { return firstListener.Calls() == 1 && secondListener.Calls() == 1; },
                          kDeadline));

    // The other watcher goes on reporting when one is destroyed.
    firstWatcher.reset();
    Touch(second / "b.xml");
    EXPECT_EQ(2u, CallsAfterPumping(secondListener, 2));
}

TEST_F(FolderWatcherTest, ARemovedWatchGoesQuietWhileTheOthersReport) {
    const fs::path removed = Folder("removed");
    const fs::path kept = Folder("kept");
    auto watcher = CreateFolderWatcher(kIntervalMs);
    RecordingListenerC removedListener;
    RecordingListenerC keptListener;
    ASSERT_NE(0u, watcher->Add(kept.string(), &keptListener));
    // Removed while the watcher thread may be waiting on it, and while its folder changes.
    for (int round = 0; round < 20; ++round) {
        const uint32_t id = watcher->Add(removed.string(), &removedListener);
        Touch(removed / ("file" + std::to_string(round)));
        watcher->Remove(id);
    }
    Touch(kept / "a.xml");
    EXPECT_EQ(1u, CallsAfterPumping(keptListener, 1));
    EXPECT_EQ(0u, removedListener.Calls());
}

TEST_F(FolderWatcherTest, ADestroyedWatcherStopsItsThreadAndTimer) {
    const fs::path watched = Folder("watched");
    RecordingListenerC listener;
    for (int round = 0; round < 20; ++round) {
        auto watcher = CreateFolderWatcher(kIntervalMs);
        ASSERT_NE(0u, watcher->Add(watched.string(), &listener));
        if (round % 2 == 0) {
            Touch(watched / ("file" + std::to_string(round)));
        }
    }
    bool sawTimer = false;
    PumpFor(kQuiet, &sawTimer);
    EXPECT_FALSE(sawTimer);
    EXPECT_EQ(0u, listener.Calls());
}

}  // namespace

}  // namespace engine
