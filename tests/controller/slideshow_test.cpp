// The slideshow without a browser: its timer is one per thread, its steps end the show at the
// last file unless it follows a download, and its position text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controller/download_settings.h"
#include "controller/plugin/plugin_window.h"
#include "controller/plugin/slideshow.h"
#include "galleries/model/gallery_file.h"
#include "galleries/store/gallery_store.h"
#include "galleries/view/slide_navigator.h"
#include "tests/galleries/index_test_support.h"

using controller::DownloadSettingsC;
using controller::PluginWindowC;
using controller::PluginWindowI;
using controller::SlideshowC;
using controller::SlideshowHostI;
using galleries::CreateGalleryStore;
using galleries::CreateSlideNavigator;
using galleries::GalleryFileC;
using galleries::GalleryStoreI;
using galleries::NavigatorScope;
using galleries::NavigatorState;
using galleries::SlideNavigatorC;

namespace {

using gallery_test::GalleryPlaceC;
using index_test::MakeGallery;

// A window of a gallery store and its navigator; it counts the commands' updates.
class TestWindowC final : public PluginWindowI, public SlideshowHostI {
public:
    // Takes a reference on the new settings object with AddRef and gives it back with Release in
    // the destructor, so the settings outlive every use through the window.
    TestWindowC(GalleryStoreI* store, SlideNavigatorC* navigator) {
        window_.settings = new DownloadSettingsC;
        window_.settings->AddRef();
        window_.store = store;
        window_.navigator = navigator;
    }
    ~TestWindowC() { window_.settings->Release(); }

    const PluginWindowC& GetWindow() const override { return window_; }
    // Only counts the calls; the argument is ignored.
    void UpdateCommands(bool) override { ++updates; }
    void SetMessageText(const char*) override {}
    // Tests flip following to make the show act as if it tracks a download.
    bool IsFollowingDownload() const override { return following; }
    // The show calls this for each step to a new file, so the count lets a test prove that a
    // stopping step or a waiting step shows nothing.
    void ShowCurrentFile() override { ++shown; }

    DownloadSettingsC& Settings() { return *window_.settings; }

    bool following = false;
    int updates = 0;
    int shown = 0;

private:
    PluginWindowC window_;
};

class SlideshowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One gallery with three files, so the position text runs from 1/3 to 3/3.
        MakeGallery(&place, {"Cats", {}, {}, {}, {"a.jpg", "b.jpg", "c.jpg"}});
        ASSERT_TRUE(store->SetRootFolder(place.Location()));
        ASSERT_TRUE(navigator->SetStore(store.get()));
        // Choosing the gallery leaves no current file, which is why the first test sees an empty
        // position text before the first tick.
        navigator->SetGallery(store->FindGallery("Cats"));
    }

    // The navigator's file and position as "a.jpg 1/3".
    std::string Shown() {
        const GalleryFileC* file = navigator->GetFile();
        return (file != nullptr ? file->GetFileName() : std::string("none")) + " " +
               show.GetPositionText();
    }

    index_test::OwnRegistryC registry;
    GalleryPlaceC place;
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
    std::unique_ptr<SlideNavigatorC> navigator = CreateSlideNavigator();
    // Members are built in the order declared: store and navigator exist before the window that
    // points at them, and the window before the show that uses it both as window and as host.
    TestWindowC window{store.get(), navigator.get()};
    SlideshowC show{window, window};
};

TEST_F(SlideshowTest, StepsToTheLastFileAndStopsThereUnlessItFollowsADownload) {
    EXPECT_EQ(show.GetPositionText(), "") << "a gallery without a current file";
    show.Start();
    ASSERT_TRUE(show.IsRunning());
    for (const char* expected : {"a.jpg 1/3", "b.jpg 2/3", "c.jpg 3/3"}) {
        // The first tick goes to a.jpg, since no file was current when the show started.
        show.Tick();
        EXPECT_EQ(Shown(), expected);
    }
    EXPECT_EQ(window.shown, 3);

    // At the last file, a tick while following keeps the show running but shows nothing, so the
    // count stays at 3.
    window.following = true;
    show.Tick();
    EXPECT_TRUE(show.IsRunning()) << "the download's next file comes";
    window.following = false;
    // Without following, the next tick at the last file ends the show and leaves c.jpg current.
    show.Tick();
    EXPECT_FALSE(show.IsRunning());
    EXPECT_EQ(Shown(), "c.jpg 3/3");
    EXPECT_EQ(window.shown, 3);
}

TEST_F(SlideshowTest, TheSettingsChooseHowFarTheNavigatorGoes) {
    struct CaseC {
        bool following;
        bool allGalleries;
        bool restart;
        NavigatorScope scope;
        NavigatorState state;
    };
    // Without following, slideAllGalleries widens the range from the gallery to the store and
    // slideRestart makes it wrap. For example, both set gives kWrapStore. Following overrides both
    // with kStop and the kFollowing state.
    const CaseC cases[] = {
        {false, false, false, NavigatorScope::kStop, NavigatorState::kNormal},
        {false, false, true, NavigatorScope::kWrapGallery, NavigatorState::kNormal},
        {false, true, false, NavigatorScope::kNextGallery, NavigatorState::kNormal},
        {false, true, true, NavigatorScope::kWrapStore, NavigatorState::kNormal},
        {true, true, true, NavigatorScope::kStop, NavigatorState::kFollowing},
    };
    for (const CaseC& c : cases) {
        window.following = c.following;
        window.Settings().slideAllGalleries = c.allGalleries;
        window.Settings().slideRestart = c.restart;
        show.Start();
        EXPECT_EQ(navigator->GetScope(), c.scope) << c.following << c.allGalleries << c.restart;
        EXPECT_EQ(navigator->GetState(), c.state) << c.following << c.allGalleries << c.restart;
        // Stop puts the navigator back to kStop and kNormal whatever Start chose, so each case
        // begins from the same state.
        show.Stop();
        EXPECT_EQ(navigator->GetScope(), NavigatorScope::kStop);
        EXPECT_EQ(navigator->GetState(), NavigatorState::kNormal);
    }
}

TEST_F(SlideshowTest, ThreadsWindowsShareOneTimerThatGoesBackWithItsShow) {
    TestWindowC other{store.get(), navigator.get()};
    show.Start();
    {
        SlideshowC second{other, other};
        second.Start();
        // Both shows run on this thread, and only the show holding the thread's timer runs.
        EXPECT_FALSE(second.IsRunning()) << "the thread's timer is the first show's";
        // Stopping a show that never got the timer must leave the first show running.
        second.Stop();
        EXPECT_TRUE(show.IsRunning());
    }
    show.Stop();
    {
        SlideshowC second{other, other};
        second.Start();
        // Once the first show has stopped, a new show on the same thread gets the timer.
        EXPECT_TRUE(second.IsRunning());
    }
    // The second show went while it ran: the timer is free again.
    show.Start();
    EXPECT_TRUE(show.IsRunning());
}

}  // namespace
