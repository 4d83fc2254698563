// The plug-in's gallery view in a browser window: the toolbar actions over galleries on disk,
// the view pages, the deletions with their Confirm Delete dialog, the navigation routing of view
// pages and gallery folders, and opening files and galleries from the view's Play link and the
// module's "open" address.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controller/dlg_confirm_delete.h"
#include "controller/dlg_edit_gallery.h"
#include "controller/download_options.h"
#include "controller/open_argument.h"
#include "controller/option_registry.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "engine/util/protected_mode.h"
#include "engine/util/registry_values.h"
#include "host/command_api.h"
#include "manager/download_manager.h"
#include "manager/downloads_grid.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/home_page.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_document.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell_open.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/window.h"
#include "platform/ui/window_activation.h"
#include "platform/ui/window_messages.h"
#include "tests/controller/dialog_input.h"
#include "tests/controller/plugin_browser_fixture.h"
#include "tests/platform/browser/browser_test_support.h"

using controller::GetOpenArgument;
using controller::kProductKey;
using controller::WriteOptionText;
using engine::FindDocumentElement;
using engine::GetWriteableDataFolder;
using engine::IsSameUrl;
using engine::PageObjectC;
using engine::RegReadDword;
using engine::RegWriteString;
using engine::UrlToPath;
using host::CommandI;
using host::IsHtmlResource;

namespace {

using browser_test::FixtureAddress;
using browser_test::PumpUntil;
using controller::DlgConfirmDeleteC;
using controller::DlgEditGalleryC;
using platform::ComPtrC;

// The commands that the tests press or read, as the toolbar's layout binds them.
const std::vector<std::string> kCommandIds = {"Download.PreviousGallery",
                                              "Download.NextGallery",
                                              "Download.DeleteGallery",
                                              "Download.OpenGallery",
                                              "Download.PreviousFile",
                                              "Download.NextFile",
                                              "Download.DeleteFile",
                                              "Download.Play",
                                              "Download.MessageWindow",
                                              "Download.EditGallery",
                                              "Download.FitPictureToWindow",
                                              "Download.SelectGallery",
                                              "Download.Options"};

class GalleryViewTest : public plugin_test::PluginBrowserTest {
protected:
    // The scratch bin folder is put in front of the inherited search path, so an opener written
    // there is found first.
    GalleryViewTest()
        : PluginBrowserTest(kCommandIds),
          path_("PATH", scratch_.File("bin") + ":" + std::getenv("PATH")) {}

    void SetUp() override {
        platform::SetUiAgent(&agent_);
        // The location and the options are written before the base class's SetUp and any
        // LoadPlugin, so the plug-in reads them when it loads.
        std::filesystem::create_directories(location_);
        ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", location_));
        // Confirmation is off by default; the delete tests that need the dialog turn it back on.
        ASSERT_TRUE(WriteOptionText(kProductKey, "ConfirmDelete", "0"));
        ASSERT_NO_FATAL_FAILURE(PluginBrowserTest::SetUp());
        // Every test starts from a plain web page rather than a view page.
        Load(FixtureAddress("plain.htm"));
    }

    void TearDown() override {
        // The base class tears down first, so any dialog raised while the browser closes still
        // reaches the agent, which is removed afterwards.
        PluginBrowserTest::TearDown();
        platform::SetUiAgent(nullptr);
        EXPECT_EQ(agent_.Pending(), 0u) << "a dialog that was expected did not open";
        // Agent problems are collected in problems_ instead of failing at once, and are reported
        // here.
        EXPECT_TRUE(problems_.empty()) << problems_;
    }

    std::string GalleryFile(const std::string& gallery, const std::string& file) const {
        // Each gallery's folder is named after the gallery and sits inside location_.
        return location_ + "/" + gallery + "/" + file;
    }

    // Another writer changes a text of the file to one of the same length, in place: the file
    // keeps its size, its inode and its time.
    static void ChangeUnseen(const std::string& path, const std::string& from,
                             const std::string& to) {
        // Matching lengths keep the file's size unchanged.
        ASSERT_EQ(from.size(), to.size());
        const auto time = std::filesystem::last_write_time(path);
        std::string text = test_support::ReadFile(path);
        // After each replacement the search moves past it, so a replacement that itself contains
        // `from` is not replaced again.
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
            text.replace(at, from.size(), to);
        }
        std::ofstream(path, std::ios::binary) << text;
        // Restoring the old write time means a check by size and time sees no change.
        std::filesystem::last_write_time(path, time);
    }

    // A press on the toolbar's button.
    void Press(const std::string& id) {
        // Unlike Run, a press refuses a disabled button. DoExecute is the button's action, while
        // Execute is the command's operation.
        ASSERT_TRUE(Bound(id)->IsSensitive()) << id;
        Bound(id)->DoExecute();
        // Settling lets the browser finish what the command started before the test looks at the
        // result.
        Settle();
    }

    // What a keyboard shortcut does: the command's operation, whatever its button shows.
    void Run(const std::string& id) {
        Bound(id)->Execute();
        Settle();
    }

    void OpenOptionsPage() {
        Press("Download.Options");
        // The options page is a resource of the plug-in module itself.
        ASSERT_TRUE(IsHtmlResource(plugin_.c_str(), "options.htm", Location().c_str()))
            << Location();
    }

    // The options page's OK; the browser goes back to the page before.
    void PressOptionsOk() {
        const PageObjectC<platform::HtmlElementC> ok =
            FindDocumentElement(browser_.Get(), "OkButton", 0);
        ASSERT_TRUE(ok);
        ComPtrC<platform::BrowserDocumentC> document;
        browser_->GetDocument(&document);
        ASSERT_TRUE(document);
        document->Click(*ok);
        Settle();
        // OK must leave the options page.
        ASSERT_FALSE(IsHtmlResource(plugin_.c_str(), "options.htm", Location().c_str()));
    }

    bool ViewShown() const {
        // The view page lives in the plug-in's writeable data folder.
        return IsSameUrl(DataFolder().c_str(), "view.htm", Location().c_str());
    }

    static std::string DataFolder() { return GetWriteableDataFolder() + "/Tervik/Fetchmere"; }

    // Puts an opener program on the search path that writes down the paths it is given.
    std::string InstallOpener() {
        const std::string opened = scratch_.File("opened");
        // The script appends its first argument to the log as one line per call. The log path is
        // single-quoted inside the script.
        const std::string opener =
            scratch_.Write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
        // owner_all includes the execute bit, so the search path can run the script.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        return opened;
    }

    // The paths the opener was given, once it has run `count` times.
    std::vector<std::string> Opened(const std::string& log, size_t count) {
        std::vector<std::string> lines;
        // The opener runs as a separate process, so the log is read again on every try. The lines
        // are returned even if the count was never reached, and the caller's comparison then shows
        // the shortfall.
        PumpUntil([&] {
            lines.clear();
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
            }
            return lines.size() >= count;
        });
        return lines;
    }

    // The Confirm Delete dialog, answered.
    void ExpectConfirm(const std::string& message, bool showsBox, bool tick, bool ok) {
        // The arguments are captured by value because the handler runs later, when the dialog
        // opens.
        agent_.ExpectDialog(DlgConfirmDeleteC::kTemplateId, [=](platform::WindowHandle dialog) {
            EXPECT_EQ(platform::GetDlgItemText(dialog, DlgConfirmDeleteC::kMessage), message);
            EXPECT_EQ(platform::IsWindowVisible(
                          dialog_input::Item(dialog, DlgConfirmDeleteC::kDontAskBox)),
                      showsBox);
            if (tick) {
                // The box is ticked before the closing click.
                dialog_input::Click(dialog, DlgConfirmDeleteC::kDontAskBox);
            }
            dialog_input::Click(dialog, ok ? platform::IDOK : platform::IDCANCEL);
        });
    }

    test_support::ScopedEnvC path_;
    std::string problems_;
    // problems_ is declared before agent_, so the string exists before the agent can report into
    // it.
    platform::ScriptedUiAgentC agent_{[this](const std::string& problem) { problems_ += problem; }};
};

TEST_F(GalleryViewTest, TheToolbarStepsThroughFilesAndGalleries) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    MakeGallery("Dogs", {"d.jpg"});
    LoadPlugin();

    // From a web page, the first NextGallery opens the view on the first gallery's first file.
    Press("Download.NextGallery");
    ASSERT_TRUE(ViewShown()) << Location();
    EXPECT_EQ(ShownFile(), "a.jpg");
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Start Slideshow");
    // The position text is the current file's number over the gallery's file count.
    EXPECT_EQ(Bound("Download.MessageWindow")->GetText(), "1/2");
    // Each row holds the button to press (null for the starting state), the file then shown, and
    // the enabled state of the four step buttons.
    const struct {
        const char* press;
        const char* shown;
        bool previousFile, nextFile, previousGallery, nextGallery;
    } steps[] = {
        {nullptr, "a.jpg", false, true, false, true},
        {"Download.NextFile", "b.jpg", true, false, false, true},
        {"Download.NextGallery", "d.jpg", false, false, true, false},
        {"Download.PreviousGallery", "a.jpg", false, true, false, true},
    };
    // At Cats' last file NextFile is off, in Dogs (the last gallery) NextGallery is off, and
    // PreviousGallery returns to Cats' first file.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.press != nullptr ? step.press : "start");
        if (step.press != nullptr) {
            Press(step.press);
        }
        EXPECT_TRUE(ViewShown());
        EXPECT_EQ(ShownFile(), step.shown);
        EXPECT_EQ(Bound("Download.PreviousFile")->IsSensitive(), step.previousFile);
        EXPECT_EQ(Bound("Download.NextFile")->IsSensitive(), step.nextFile);
        EXPECT_EQ(Bound("Download.PreviousGallery")->IsSensitive(), step.previousGallery);
        EXPECT_EQ(Bound("Download.NextGallery")->IsSensitive(), step.nextGallery);
        // While the view is shown, these four actions stay enabled on every step.
        for (const char* id : {"Download.DeleteFile", "Download.DeleteGallery",
                               "Download.OpenGallery", "Download.EditGallery"}) {
            EXPECT_TRUE(Bound(id)->IsSensitive()) << id;
        }
    }

    // Leaving the view for a web page: the gallery steps come back, the file commands go.
    Load(FixtureAddress("plain.htm"));
    // On a web page the Play button reads "Download".
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Download");
    EXPECT_TRUE(Bound("Download.NextGallery")->IsSensitive());
    EXPECT_FALSE(Bound("Download.NextFile")->IsSensitive());
    EXPECT_FALSE(Bound("Download.DeleteFile")->IsSensitive());
    // Back into the view: the gallery that was current is shown again before any step.
    Press("Download.NextGallery");
    EXPECT_EQ(ShownFile(), "a.jpg");
}

TEST_F(GalleryViewTest, AViewToggleShowsTheFileAgainWithTheNewSetting) {
    MakeGallery("Cats", {"a.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");
    Press("Download.FitPictureToWindow");
    // The toggle stores FitToWindow as 1 under the product key and shows the same file again.
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "FitToWindow"), 1u);
    EXPECT_TRUE(ViewShown());
    EXPECT_EQ(ShownFile(), "a.jpg");
}

TEST_F(GalleryViewTest, TheSlideshowStopsWhenTheViewIsLeftForAWebPage) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");
    Press("Download.Play");
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Stop Slideshow");
    Press("Download.NextFile");  // a step of its own stops the show
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Start Slideshow");
    EXPECT_EQ(ShownFile(), "b.jpg");

    Press("Download.Play");
    Load("file://" + DataFolder() + "/view.htm");  // from one view page to another: it goes on
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Stop Slideshow");
    Load(FixtureAddress("plain.htm"));
    // Leaving for a web page stops the show, and Play goes back to "Download".
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Download");
}

TEST_F(GalleryViewTest, TheGalleryComboBoxChoosesTheGalleryToShow) {
    MakeGallery("Cats", {"a.jpg"});
    MakeGallery("Dogs", {"d.jpg", "e.jpg"});
    LoadPlugin();
    // DoApply takes the item text as a combo box choice does.
    Bound("Download.SelectGallery")->DoApply("Gallery: Dogs");
    Settle();
    EXPECT_TRUE(ViewShown());
    EXPECT_EQ(ShownFile(), "d.jpg");
    // There is no Birds gallery, so the view keeps its file.
    Bound("Download.SelectGallery")->DoApply("Gallery: Birds");
    Settle();
    EXPECT_EQ(ShownFile(), "d.jpg") << "no such gallery";
}

TEST_F(GalleryViewTest, TheCopiesOfShownFilesGoWhenTheWindowQuitsDuringTheSlideshow) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");
    Press("Download.NextFile");
    Press("Download.Play");  // the slideshow runs while the window quits
    // The context is unloaded while the slideshow runs.
    context_->Unload();
    context_.reset();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    // After sorting, only the plug-in's fixed page files remain, with no copies of a.jpg or b.jpg.
    EXPECT_EQ(left, (std::vector<std::string>{"info.htm", "main.htm", "run.png", "view.htm"}));
}

TEST_F(GalleryViewTest, DeletingAFileAsksUntilTheBoxIsTickedInThatGallery) {
    // Confirmation is turned on before the plug-in loads.
    ASSERT_TRUE(WriteOptionText(kProductKey, "ConfirmDelete", "1"));
    MakeGallery("Cats", {"a.jpg", "b.jpg", "c.jpg"});
    MakeGallery("Dogs", {"d.jpg", "e.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");

    // The arguments are the message, whether the box shows, whether to tick it, and OK versus
    // Cancel. Here the dialog is cancelled.
    ExpectConfirm("Are you sure you want to delete a.jpg?", true, false, false);
    Press("Download.DeleteFile");
    EXPECT_TRUE(std::filesystem::exists(GalleryFile("Cats", "a.jpg"))) << "cancelled";
    EXPECT_EQ(ShownFile(), "a.jpg");

    // Ticking the box and pressing OK deletes a.jpg, and the next file, b.jpg, is shown.
    ExpectConfirm("Are you sure you want to delete a.jpg?", true, true, true);
    Press("Download.DeleteFile");
    EXPECT_FALSE(std::filesystem::exists(GalleryFile("Cats", "a.jpg")));
    EXPECT_EQ(ShownFile(), "b.jpg");

    Press("Download.DeleteFile");  // the box was ticked in this gallery: no question
    EXPECT_FALSE(std::filesystem::exists(GalleryFile("Cats", "b.jpg")));
    EXPECT_EQ(ShownFile(), "c.jpg");

    Press("Download.NextGallery");
    // In another gallery the question comes back, because the tick held only for Cats.
    ExpectConfirm("Are you sure you want to delete d.jpg?", true, false, true);
    Press("Download.DeleteFile");
    EXPECT_FALSE(std::filesystem::exists(GalleryFile("Dogs", "d.jpg")));
    EXPECT_EQ(ShownFile(), "e.jpg");
}

TEST_F(GalleryViewTest, DeletingAGalleryAsksWithoutTheBoxAndShowsTheNextGallery) {
    ASSERT_TRUE(WriteOptionText(kProductKey, "ConfirmDelete", "1"));
    MakeGallery("Cats", {"a.jpg"});
    MakeGallery("Dogs", {"d.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");

    // The gallery's confirmation hides the box; the first attempt is cancelled.
    ExpectConfirm("Are you sure you want to delete Cats?", false, false, false);
    Press("Download.DeleteGallery");
    EXPECT_TRUE(std::filesystem::exists(location_ + "/Cats"));

    ExpectConfirm("Are you sure you want to delete Cats?", false, false, true);
    Press("Download.DeleteGallery");
    EXPECT_FALSE(std::filesystem::exists(location_ + "/Cats"));
    // Once Cats is gone, the view moves on to Dogs' file.
    EXPECT_TRUE(ViewShown());
    EXPECT_EQ(ShownFile(), "d.jpg");
}

TEST_F(GalleryViewTest, DeletingTheLastFileOfTheLastGallerySendsTheBrowserHome) {
    const std::string home = FixtureAddress("second.htm");
    // The start page is set to a fixture page; with no file left in any gallery, the browser goes
    // to it.
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, platform::kBrowserMainKey,
                               platform::kStartPageValue, home.c_str()));
    MakeGallery("Cats", {"a.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");
    Press("Download.DeleteFile");
    EXPECT_FALSE(std::filesystem::exists(GalleryFile("Cats", "a.jpg")));
    EXPECT_EQ(Location(), home);
}

TEST_F(GalleryViewTest, DeletingWithNothingCurrentNeitherStepsNorLeavesThePage) {
    ASSERT_TRUE(WriteOptionText(kProductKey, "ConfirmDelete", "1"));
    MakeGallery("Cats", {"a.jpg"});
    MakeGallery("Dogs", {"d.jpg"});
    LoadPlugin();
    // The location is taken after LoadPlugin, while the plain page is shown and no file is
    // current.
    const std::string before = Location();
    // The keyboard reaches the actions while their buttons are disabled.
    for (const char* id : {"Download.DeleteFile", "Download.DeleteGallery"}) {
        ASSERT_FALSE(Bound(id)->IsSensitive()) << id;
        // Run skips the enabled check that Press asserts.
        Run(id);
        EXPECT_EQ(Location(), before) << id;
    }
    // Neither action removed anything.
    EXPECT_TRUE(std::filesystem::exists(GalleryFile("Cats", "a.jpg")));
    EXPECT_TRUE(std::filesystem::exists(GalleryFile("Dogs", "d.jpg")));
}

TEST_F(GalleryViewTest, AViewPageLoadedAgainShowsTheFileOrFallsBackToTheGalleryView) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");
    ASSERT_EQ(ShownFile(), "a.jpg");
    CommandI* message = Bound("Download.MessageWindow");
    EXPECT_EQ(message->GetText().Str(), "1/2");
    const std::string view = "file://" + DataFolder() + "/view.htm";

    // The view page loaded again by the browser shows the current file in it.
    Load(FixtureAddress("plain.htm"));
    // The position text is empty while a web page is shown.
    EXPECT_EQ(message->GetText().Str(), "");
    Load(view);
    EXPECT_EQ(ShownFile(), "a.jpg");

    // The file went from the disk meanwhile: the picture cannot be drawn, and the gallery view
    // takes the page over (and shows the position).
    Load(FixtureAddress("plain.htm"));
    EXPECT_EQ(message->GetText().Str(), "");
    std::filesystem::remove(GalleryFile("Cats", "a.jpg"));
    Load(view);
    EXPECT_TRUE(ViewShown()) << Location();
    // The fallback gallery view still reports the position 1/2.
    EXPECT_EQ(message->GetText().Str(), "1/2");
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Start Slideshow");
}

TEST_F(GalleryViewTest, TheOpenAddressShowsAGalleryOrAFile) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    MakeGallery("Dogs", {"d.jpg"});
    LoadPlugin();
    const std::string open = "res://" + plugin_ + "/open?";
    const struct {
        std::string address;
        const char* shown;
    } cases[] = {
        {open + "Dogs", "d.jpg"},
        {open + "/" + GalleryFile("Cats", "b.jpg"), "b.jpg"},
        {open + "My%20Dogs", nullptr},  // no such gallery: not acted on
        {open, nullptr},
    };
    // The "/" before the absolute path gives the "//" form that OpenArgument decodes as a file
    // path. "My%20Dogs" decodes to "My Dogs", which no gallery has, and an empty argument is not
    // acted on either.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Each case starts from a web page, not from the view left by the case before.
        Load(FixtureAddress("plain.htm"));
        Load(c.address);
        if (c.shown != nullptr) {
            EXPECT_TRUE(ViewShown()) << Location();
            EXPECT_EQ(ShownFile(), c.shown);
            EXPECT_TRUE(Bound("Download.DeleteFile")->IsSensitive());
        } else {
            EXPECT_FALSE(ViewShown()) << Location();
        }
    }
}

// The Download Manager's Go To of a stored file reaches that file, whatever its name holds:
// escapes kept from its address, a "#" or a blank. Each has a neighbour that a decoded or cut
// name would be taken for.
TEST_F(GalleryViewTest, GoToFromTheDownloadManagerShowsTheStoredFile) {
    // The names come in pairs: "a%41.jpg" with "aA.jpg", "50%25.jpg" with "50%.jpg", "x#y.jpg"
    // with "x.jpg", and "My Pic.jpg" with "My.jpg".
    const std::vector<std::string> names = {"a%41.jpg", "aA.jpg", "50%25.jpg",  "50%.jpg",
                                            "x#y.jpg",  "x.jpg",  "My Pic.jpg", "My.jpg"};
    MakeGallery("Odd", names);
    LoadPlugin();
    // MakeFileAddress is called only after the module path is set to the loaded plug-in.
    manager::SetDownloadManagerModulePath(plugin_);
    // Only the first name of each pair is visited; the second must not be shown in its place.
    for (const char* name : {"a%41.jpg", "50%25.jpg", "x#y.jpg", "My Pic.jpg"}) {
        const std::string address = manager::MakeFileAddress(GalleryFile("Odd", name));
        SCOPED_TRACE(address);
        Load(FixtureAddress("plain.htm"));
        Load(address);
        EXPECT_TRUE(ViewShown()) << Location();
        EXPECT_EQ(ShownFile(), name);
    }
}

TEST_F(GalleryViewTest, ThePlayLinkAndOpenGalleryHandFilesToTheDesktop) {
    const std::string opened = InstallOpener();
    MakeGallery("Music", {"a.jpg", "song.mp3"});
    LoadPlugin();
    Press("Download.NextGallery");
    ComPtrC<platform::BrowserDocumentC> top;
    browser_->GetDocument(&top);
    ASSERT_TRUE(top);

    // The view has two frames, and frame 1 holds the main page. Its first link, if any, is the
    // Play link.
    const auto clickPlayLink = [&] {
        const auto frames = top->GetFrameBrowsers();
        ASSERT_EQ(frames.size(), 2u);
        ComPtrC<platform::BrowserDocumentC> main;
        ASSERT_TRUE(platform::Succeeded(frames[1]->GetDocument(&main)));
        const auto links = main->GetHtmlDocument()->GetLinks();
        if (!links.empty()) {
            main->Click(*links[0]);
            Settle();
        }
    };
    // The clicks only go through the links that exist, so on a picture page nothing is clicked.
    clickPlayLink();  // a picture has no Play link
    Press("Download.NextFile");
    ASSERT_EQ(ShownFile(), "song.mp3");
    clickPlayLink();
    EXPECT_TRUE(ViewShown()) << "the Play link's navigation is cancelled: " << Location();
    EXPECT_EQ(ShownFile(), "song.mp3");
    // Opened waits until the opener has written its first line.
    EXPECT_EQ(Opened(opened, 1), std::vector<std::string>{GalleryFile("Music", "song.mp3")});
    Press("Download.OpenGallery");
    // OpenGallery hands the gallery's folder to the opener, which logs it as the second line.
    EXPECT_EQ(Opened(opened, 2),
              (std::vector<std::string>{GalleryFile("Music", "song.mp3"), location_ + "/Music"}));
}

TEST_F(GalleryViewTest, TheGalleryFolderShownInTheBrowserStepsFromFolderToFolder) {
    MakeGallery("Cats", {"a.jpg"});
    MakeGallery("Dogs", {"d.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");
    // The gallery's folder is loaded directly as a file address, not through the view.
    Load("file://" + location_ + "/Cats");
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Download");
    EXPECT_TRUE(Bound("Download.DeleteGallery")->IsSensitive()) << "the folder's gallery";
    EXPECT_FALSE(Bound("Download.DeleteFile")->IsSensitive()) << "no file shown";

    Press("Download.NextGallery");
    // NextGallery from a folder page shows the next gallery's folder instead of the view.
    EXPECT_EQ(UrlToPath(Location().c_str()), location_ + "/Dogs");
    EXPECT_TRUE(Bound("Download.DeleteGallery")->IsSensitive());
}

TEST_F(GalleryViewTest, EditingAGalleryToATakenNameAsksForAnotherOne) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    MakeGallery("Dogs", {"d.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");

    // The first edit renames Cats to the taken name Dogs. The message box captioned "Edit Gallery"
    // is answered with OK, and the dialog then reopens.
    agent_.ExpectDialog(DlgEditGalleryC::kTemplateId, [](platform::WindowHandle dialog) {
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgEditGalleryC::kGalleryName), "Cats");
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgEditGalleryC::kFileName), "a.jpg");
        dialog_input::Retype(dialog, DlgEditGalleryC::kGalleryName, "Dogs");
        dialog_input::Click(dialog, platform::IDOK);
    });
    // The expectations are queued in the order the dialogs open, all before the press.
    agent_.ExpectMessageBox("Edit Gallery", platform::IDOK);
    agent_.ExpectDialog(DlgEditGalleryC::kTemplateId, [](platform::WindowHandle dialog) {
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgEditGalleryC::kGalleryName), "Dogs")
            << "the entries are kept";
        // The second edit renames the gallery to Kittens and the first file to first.jpg.
        dialog_input::Retype(dialog, DlgEditGalleryC::kGalleryName, "Kittens");
        dialog_input::Retype(dialog, DlgEditGalleryC::kFileName, "first.jpg");
        dialog_input::Click(dialog, platform::IDOK);
    });
    Press("Download.EditGallery");
    EXPECT_FALSE(std::filesystem::exists(location_ + "/Cats"));
    EXPECT_TRUE(std::filesystem::exists(location_ + "/Kittens/first.jpg"));
    // The gallery's other files move along with its renamed folder.
    EXPECT_TRUE(std::filesystem::exists(location_ + "/Kittens/b.jpg"));
    EXPECT_TRUE(ViewShown());
    EXPECT_EQ(ShownFile(), "first.jpg");
}

// Edit Gallery stops a running slideshow: the dialog's file stays the current one, and it is the
// file that OK renames.
TEST_F(GalleryViewTest, EditGalleryStopsTheSlideshowAndRenamesTheFileItShowed) {
    MakeGallery("Cats", {"a.jpg", "b.jpg", "c.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");
    Press("Download.Play");
    ASSERT_EQ(Bound("Download.Play")->GetText(), "Stop Slideshow");
    std::string playWhileShown;
    agent_.ExpectDialog(DlgEditGalleryC::kTemplateId, [&](platform::WindowHandle dialog) {
        // Play's text is read while the dialog is open, to show the slideshow has already stopped.
        playWhileShown = Bound("Download.Play")->GetText().GetString();
        // The dialog names a.jpg, the file current when the show stopped.
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgEditGalleryC::kFileName), "a.jpg");
        dialog_input::Retype(dialog, DlgEditGalleryC::kFileName, "first.jpg");
        dialog_input::Click(dialog, platform::IDOK);
    });
    Press("Download.EditGallery");
    EXPECT_EQ(playWhileShown, "Start Slideshow");
    EXPECT_TRUE(std::filesystem::exists(location_ + "/Cats/first.jpg"));
    EXPECT_TRUE(std::filesystem::exists(location_ + "/Cats/b.jpg"));
    EXPECT_TRUE(std::filesystem::exists(location_ + "/Cats/c.jpg"));
    EXPECT_EQ(ShownFile(), "first.jpg");
}

// The options page's OK has every gallery read its description file again on its next use,
// also one that looks unchanged.
TEST_F(GalleryViewTest, TheOptionsPagesOkReadsEveryGalleryAgain) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    LoadPlugin();
    Press("Download.NextGallery");
    CommandI* message = Bound("Download.MessageWindow");
    ASSERT_EQ(message->GetText().Str(), "1/2");
    // c.jpg is added, and the description's b.jpg is swapped for c.jpg without a change in size or
    // time.
    std::ofstream(GalleryFile("Cats", "c.jpg")) << "bytes of c.jpg";
    ChangeUnseen(GalleryFile("Cats", "Cats.xml"), "b.jpg", "c.jpg");

    // A step reads a description file again only when it looks changed.
    Load(FixtureAddress("plain.htm"));
    Press("Download.NextGallery");
    // The position is still 1/2, so the description was not read again.
    ASSERT_EQ(message->GetText().Str(), "1/2");

    OpenOptionsPage();
    PressOptionsOk();
    Load(FixtureAddress("plain.htm"));
    Press("Download.NextGallery");
    EXPECT_EQ(ShownFile(), "a.jpg");
    EXPECT_EQ(message->GetText().Str(), "1/3") << "the files of both readings";
    Press("Download.NextFile");
    Press("Download.NextFile");
    // c.jpg is now reached as the third file.
    EXPECT_EQ(ShownFile(), "c.jpg");
}

// The options page's OK updates the commands and gives the page window the keyboard back at
// once, while the options page is still shown.
TEST_F(GalleryViewTest, TheOptionsPagesOkGivesThePageWindowTheKeyboardBack) {
    LoadPlugin();
    OpenOptionsPage();
    platform::WindowHandle frame = nullptr;
    browser_->GetWindow(&frame);
    const platform::WindowHandle page = PageWindow();
    ASSERT_NE(page, nullptr);
    platform::WindowParamsC params;
    // A Static child of the browser frame is created to draw the keyboard focus away from the page
    // window.
    params.className = "Static";
    params.style = platform::WS_CHILD | platform::WS_VISIBLE;
    params.parent = frame;
    const platform::WindowHandle elsewhere = platform::CreateWindow(params);
    ASSERT_NE(elsewhere, nullptr);
    ASSERT_TRUE(platform::SetForegroundWindow(frame));
    platform::SetFocus(elsewhere);
    ASSERT_EQ(platform::GetFocus(), elsewhere);

    // Where the browser was each time the page window got the keyboard.
    std::vector<std::string> focusedAt;
    // The previous procedure is held in a shared_ptr because SetWindowProc returns it only after
    // the lambda is installed. The lambda keeps a copy of that pointer.
    auto previous = std::make_shared<platform::WindowProc>();
    *previous = platform::SetWindowProc(
        page, [this, &focusedAt, previous](platform::WindowHandle window, uint32_t message,
                                           uintptr_t wParam, intptr_t lParam) {
            // The location is recorded at each WM_SETFOCUS, and every message is passed on to the
            // previous procedure.
            if (message == platform::WM_SETFOCUS) {
                focusedAt.push_back(Location());
            }
            return (*previous)(window, message, wParam, lParam);
        });
    const std::string options = Location();
    PressOptionsOk();
    // The old procedure is put back only if the page window still exists.
    if (platform::IsWindow(page)) {
        platform::SetWindowProc(page, *previous);
    }
    ASSERT_FALSE(focusedAt.empty());
    // The first focus came while the options page was still shown.
    EXPECT_EQ(focusedAt.front(), options);
    EXPECT_EQ(platform::GetFocus(), PageWindow());
    platform::DestroyWindow(elsewhere);
}

TEST(OpenArgument, IsTheDecodedQueryOfTheAddress) {
    const struct {
        const char* address;
        const char* argument;
    } cases[] = {
        {"res:///opt/f/download.so/open?Cats", "Cats"},
        {"res:///opt/f/download.so/open?My%20Cats", "My Cats"},
        {"res:///opt/f/download.so/open?//home/u/Cats/a%23b.jpg", "//home/u/Cats/a#b.jpg"},
        {"res:///opt/f/download.so/open?", ""},
        {"res:///opt/f/download.so/open", ""},
        {"", ""},
    };
    // The query is percent-decoded; an address without a '?', or an empty one, gives "".
    for (const auto& c : cases) {
        EXPECT_EQ(GetOpenArgument(c.address), c.argument) << c.address;
    }
}

}  // namespace

namespace {

TEST(ShellOpen, NeedsAnExistingPathAndAnOpenerOnTheSearchPath) {
    test_support::ScratchDirC scratch;
    const std::string file = scratch.Write("a.txt", "text");
    {
        // A search path with only a folder that does not exist finds no opener. The scope restores
        // it at the block's end.
        const test_support::ScopedEnvC path("PATH", scratch.File("nowhere"));
        EXPECT_FALSE(platform::ShellOpen(file)) << "no opener";
    }
    const std::string log = scratch.File("opened");
    const std::string opener =
        scratch.Write("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + log + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // The leading ":" puts an empty entry first in the search path, and the opener is still found
    // in bin.
    const test_support::ScopedEnvC path("PATH", ":" + scratch.File("bin"));
    // Even with an opener present, a missing path or an empty one fails.
    EXPECT_FALSE(platform::ShellOpen(scratch.File("missing.txt")));
    EXPECT_FALSE(platform::ShellOpen(""));
    ASSERT_TRUE(platform::ShellOpen(file));
    // The opener runs on its own, so the test waits until the log holds exactly the path followed
    // by a newline.
    EXPECT_TRUE(PumpUntil([&] {
        return std::filesystem::exists(log) && test_support::ReadFile(log) == file + "\n";
    }));
}

TEST(HomePage, IsTheStoredStartPageOrABlankPage) {
    test_support::ScratchDirC scratch;
    // The user folder points into scratch, so at first no start page is stored.
    const test_support::ScopedEnvC user("FETCHMERE_USER_DIR", scratch.File("user"));
    EXPECT_EQ(platform::GetHomePage(), "about:blank");
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, platform::kBrowserMainKey,
                               platform::kStartPageValue, ""));
    // A stored empty start page also gives about:blank.
    EXPECT_EQ(platform::GetHomePage(), "about:blank");
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, platform::kBrowserMainKey,
                               platform::kStartPageValue, "http://home.example/"));
    EXPECT_EQ(platform::GetHomePage(), "http://home.example/");
}

}  // namespace
