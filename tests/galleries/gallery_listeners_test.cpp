/*
 * Checks the listener list that the free Add/Remove/Notify functions share, plus
 * SplitGalleryFolder. LoggingListenerC turns each notification into a "<name> <event> <folder>"
 * line in a vector, so each test states its expectation as the exact sequence of lines. The tests
 * cover duplicates and removal, listeners that change the list and notify from inside a call, and
 * removal racing a call on another thread. Listeners live on the test's stack, so each test
 * removes everything it added before returning, or later tests would call into dead objects.
 */
#include "galleries/gallery/gallery_listeners.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using galleries::AddGalleryListener;
using galleries::GalleryListenerI;
using galleries::NotifyGalleryChanged;
using galleries::NotifyGalleryDeleted;
using galleries::NotifyGalleryRenamed;
using galleries::RemoveGalleryListener;
using galleries::SplitGalleryFolder;

namespace {

// Writes "<name> <event> <folder>" into a shared log; `onChanged` (when set) runs inside
// OnGalleryChanged.
class LoggingListenerC final : public GalleryListenerI {
public:
    // The log is borrowed, not owned: it must outlive the listener, and several listeners may
    // write to one log.
    LoggingListenerC(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}

    // Logs before running the hook, so any lines written by notifications the hook starts come
    // after this one.
    void OnGalleryChanged(const std::string& folder) override {
        Write("changed " + folder);
        if (onChanged) {
            onChanged();
        }
    }
    void OnGalleryRenamed(const std::string& from, const std::string& to) override {
        Write("renamed " + from + " " + to);
    }
    void OnGalleryDeleted(const std::string& folder) override { Write("deleted " + folder); }

    // Empty by default; a test sets it to run code while the notifier is inside this listener's
    // call.
    std::function<void()> onChanged;

private:
    void Write(const std::string& text) {
        // The mutex belongs to each listener, so it orders writes from threads calling this one
        // listener, not writes made by different listeners.
        const std::lock_guard<std::mutex> hold(mutex_);
        log_->push_back(name_ + " " + text);
    }

    std::string name_;
    std::vector<std::string>* log_;
    std::mutex mutex_;
};

// Adding `a` twice makes it hear every event twice, so duplicates are kept. A single
// RemoveGalleryListener(&a) leaves no `a` line for the deletion, so one removal takes out every
// copy. Once `b` is gone too, "/p/Birds" reaches nobody.
TEST(GalleryListenersTest, EveryListenerIsToldInTheOrderAdded) {
    std::vector<std::string> log;
    LoggingListenerC a("a", &log);
    LoggingListenerC b("b", &log);
    AddGalleryListener(&a);
    AddGalleryListener(&b);
    AddGalleryListener(&a);

    NotifyGalleryChanged("/p/Cats");
    NotifyGalleryRenamed("/p/Cats", "/p/Dogs");
    RemoveGalleryListener(&a);
    NotifyGalleryDeleted("/p/Dogs");
    RemoveGalleryListener(&b);
    NotifyGalleryDeleted("/p/Birds");

    EXPECT_EQ(log, (std::vector<std::string>{
                       "a changed /p/Cats",
                       "b changed /p/Cats",
                       "a changed /p/Cats",
                       "a renamed /p/Cats /p/Dogs",
                       "b renamed /p/Cats /p/Dogs",
                       "a renamed /p/Cats /p/Dogs",
                       "b deleted /p/Dogs",
                   }));
}

// The expected log shows three rules. `first` is still logged for "/p/Outer" although it removes
// itself inside that call. `late`, added during that call, hears the nested deletion but not the
// outer change. "/p/Next" reaches only `late`.
TEST(GalleryListenersTest, ListenerMayChangeTheListAndNotifyFromInsideANotification) {
    std::vector<std::string> log;
    LoggingListenerC first("first", &log);
    LoggingListenerC late("late", &log);
    bool once = false;
    first.onChanged = [&] {
        // std::exchange returns the old value: false on the first call, so the body runs once, and
        // later calls return at once.
        if (std::exchange(once, true)) {
            return;
        }
        RemoveGalleryListener(&first);
        AddGalleryListener(&late);
        NotifyGalleryDeleted("/p/Inner");
    };
    AddGalleryListener(&first);

    NotifyGalleryChanged("/p/Outer");
    NotifyGalleryChanged("/p/Next");
    // Leaves the shared list empty for the tests that follow.
    RemoveGalleryListener(&late);

    EXPECT_EQ(log, (std::vector<std::string>{
                       "first changed /p/Outer",
                       "late deleted /p/Inner",
                       "late changed /p/Next",
                   }));
}

// While the notifier thread is held inside the callback, RemoveGalleryListener must not return.
// After it returns, no further notification reaches the listener.
TEST(GalleryListenersTest, RemoveWaitsForACallOnAnotherThread) {
    std::vector<std::string> log;
    LoggingListenerC slow("slow", &log);
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    // Spins until the main thread sets `release`, keeping the notifier thread inside the callback.
    slow.onChanged = [&] {
        entered = true;
        while (!release) {
            std::this_thread::yield();
        }
    };
    AddGalleryListener(&slow);

    std::thread notifier([] { NotifyGalleryChanged("/p/Cats"); });
    // The remover is started only once the callback is running, so the removal overlaps a call in
    // flight.
    while (!entered) {
        std::this_thread::yield();
    }
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        RemoveGalleryListener(&slow);
        removed = true;
    });
    // Give a remover that does not wait the chance to return early.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(removed);
    // Lets the callback finish; only then may the remover return.
    release = true;
    remover.join();
    notifier.join();
    EXPECT_TRUE(removed);

    // The listener is removed, so this notification must add no line.
    NotifyGalleryChanged("/p/After");
    EXPECT_EQ(log, std::vector<std::string>{"slow changed /p/Cats"});
}

// A folder with at least one parent below the root splits at its last slash. A folder directly
// under the root, a bare name and a trailing slash are all refused, and both outputs are expected
// to stay empty.
TEST(GalleryListenersTest, GalleryFolderSplitsIntoLocationAndName) {
    const struct {
        const char* folder;
        bool splits;
        const char* location;
        const char* name;
    } cases[] = {
        {"/home/me/Pictures/Cats", true, "/home/me/Pictures", "Cats"},
        {"/p/Cats", true, "/p", "Cats"},
        {"/Cats", false, "", ""},  // directly in the root: no location
        {"Cats", false, "", ""},
        {"/p/", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string location;
        std::string name;
        EXPECT_EQ(SplitGalleryFolder(c.folder, &location, &name), c.splits) << c.folder;
        EXPECT_EQ(location, c.location) << c.folder;
        EXPECT_EQ(name, c.name) << c.folder;
    }
}

}  // namespace
