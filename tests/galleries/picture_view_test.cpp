/*
 * Tests a picture view that shows gallery files in the frames of a view page loaded in a browser
 * window. The fixture writes the view pages into a scratch data folder, sets the client size,
 * loads view.htm and makes a view on that folder. Its helpers read back the info frame (index 0),
 * the main frame (index 1), the frameset rows, the picture element and the label. Each test then
 * drives ShowPicture and checks the page and the per-view copy folders that the view keeps in the
 * data folder.
 */
#include "galleries/view/picture_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "galleries/view/view_pages.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_element.h"
#include "tests/galleries/view_test_support.h"
#include "tests/support/child_lock_holder.h"
#include "tests/support/dead_process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

using engine::GetHtmlDocument;
using engine::NavigateAndWait;
using engine::PageObjectC;
using engine::PageWaitC;
using engine::UrlToPath;
using galleries::CreatePictureView;
using galleries::GalleryFileC;
using galleries::kInfoPageName;
using galleries::kMainPageName;
using galleries::kRunPictureName;
using galleries::kViewPageName;
using galleries::MakeViewFileAddress;
using galleries::PictureViewC;
using galleries::WriteViewPages;

namespace {

using platform::HtmlDocumentC;
using platform::HtmlElementC;
using test_support::ReadFile;
using view_test::PngHeader;
using view_test::Trim;
using view_test::ViewGalleryC;

// The default client area; the fitting cases work from the height of 800.
constexpr int32_t kClientWidth = 1000;
constexpr int32_t kClientHeight = 800;

// A browser window that shows the view page of a data folder, and a view that draws into it.
class PictureViewTest : public ::testing::Test {
protected:
    // The pages must be written before navigating, because view.htm is loaded from the data folder
    // itself.
    void SetUp() override {
        dataFolder = scratch.File("data");
        std::filesystem::create_directories(dataFolder);
        ASSERT_TRUE(WriteViewPages(nullptr, dataFolder));
        browser = platform::WebBrowserC::Create();
        ASSERT_TRUE(browser);
        ASSERT_EQ(browser->SetClientSize(kClientWidth, kClientHeight), platform::S_OK);
        view = MakeView();
        LoadViewPage();
    }
    void TearDown() override { browser->Quit(); }

    // Each call makes a fresh view whose SetDataFolder also sweeps the copies left by views of
    // ended processes, which the sweep tests rely on. EXPECT is used because gtest's ASSERT cannot
    // return from a function that returns a value.
    std::unique_ptr<PictureViewC> MakeView() {
        std::unique_ptr<PictureViewC> made = CreatePictureView(nullptr);
        EXPECT_TRUE(made->SetDataFolder(dataFolder));
        return made;
    }
    // The product's own wait is short; a loaded machine may need longer.
    void LoadViewPage() {
        ASSERT_TRUE(NavigateAndWait(browser.Get(), dataFolder, "view.htm",
                                    PageWaitC{test_support::kWaitLimitMs}));
    }

    // Throws through at() when the top page has fewer frames than asked, as on a page that is not
    // the view page.
    platform::WebBrowserI* Frame(size_t index) {
        const PageObjectC<HtmlDocumentC> page = GetHtmlDocument(browser.Get());
        const auto frames = page.GetPage()->GetFrameBrowsers();
        return frames.at(index).Get();
    }
    PageObjectC<HtmlDocumentC> Main() { return GetHtmlDocument(Frame(1)); }
    PageObjectC<HtmlDocumentC> Info() { return GetHtmlDocument(Frame(0)); }
    PageObjectC<HtmlDocumentC> Page() { return GetHtmlDocument(browser.Get()); }
    HtmlElementC* Picture() { return Main()->FindElement("PICTURE"); }
    // The frameset's rows: "51,*" with the info pane shown, "0,*" with it hidden, empty if the
    // attribute is absent.
    std::string Rows() {
        return Page()->GetFrames().at(0)->GetParent()->GetAttribute("rows").value_or("");
    }
    std::string Label() { return Trim(Main()->GetElementById("LABEL")->GetInnerText()); }

    // The folders of copies in the data folder.
    std::vector<std::string> CopyFolders() {
        std::vector<std::string> folders;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
            if (entry.is_directory()) {
                folders.push_back(entry.path().string());
            }
        }
        return folders;
    }
    // Whether every view page is as the resources have it.
    void ExpectPagesIntact() {
        // Writes a fresh set into another scratch folder and compares byte for byte, so any view
        // page overwritten by a copy shows up.
        test_support::ScratchDirC fresh;
        ASSERT_TRUE(WriteViewPages(nullptr, fresh.Path().string()));
        for (const char* page : {kViewPageName, kInfoPageName, kMainPageName, kRunPictureName}) {
            EXPECT_EQ(ReadFile(dataFolder + "/" + page), ReadFile(fresh.File(page))) << page;
        }
    }

    // Declared first, so it is destroyed last, after the view and the browser.
    test_support::ScratchDirC scratch;
    std::string dataFolder;
    platform::ComPtrC<platform::WebBrowserC> browser;
    std::unique_ptr<PictureViewC> view;
};

TEST_F(PictureViewTest, FitsThePictureToTheWindowHeightAndShowsThePane) {
    struct CaseC {
        uint32_t width;
        uint32_t height;
        int32_t clientHeight;
        bool fit;
        bool info;
        std::optional<std::string> shownHeight;
    };
    // The shown height is the client height less the pane rows less 50, but not below 20:
    // 800-50=750, 800-51-50=699, and 60-50=10 rises to 20. A picture at or under that height (600,
    // 750) gets no height attribute, width is never narrowed, and a zero-height window leaves the
    // picture alone.
    const CaseC cases[] = {
        {1500, 2000, 800, true, false, "750"},
        {1500, 2000, 800, true, true, "699"},
        {400, 600, 800, true, false, std::nullopt},
        {400, 750, 800, true, false, std::nullopt},
        {400, 751, 800, true, false, "750"},
        {3000, 300, 800, true, false, std::nullopt},  // never narrowed
        {1500, 2000, 800, false, true, std::nullopt},
        {100, 60, 60, true, false, "20"},            // the least area
        {1500, 2000, 0, true, false, std::nullopt},  // a window without area
    };
    ViewGalleryC place("Fit");
    int n = 0;
    for (const CaseC& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.clientHeight
                                        << (c.fit ? " fit" : "") << (c.info ? " info" : ""));
        // A new name for each case, so no case shows a file an earlier case already copied.
        GalleryFileC* file =
            place.Add("p" + std::to_string(++n) + ".png", PngHeader(c.width, c.height));
        // Resizing, reloading the page and making a new view give each case a fresh page and view
        // state.
        ASSERT_EQ(browser->SetClientSize(kClientWidth, c.clientHeight), platform::S_OK);
        LoadViewPage();
        view = MakeView();
        view->SetFitToWindow(c.fit);
        view->SetShowInfo(c.info);
        EXPECT_TRUE(view->ShowPicture(browser.Get(), file));

        HtmlElementC* picture = Picture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetAttribute("height"), c.shownHeight);
        EXPECT_FALSE(picture->GetAttribute("width").has_value());
        EXPECT_EQ(Rows(), c.info ? "51,*" : "0,*");
        // The info frame's body holds content only while the pane is shown.
        EXPECT_EQ(Info()->GetBody()->GetChildren().empty(), !c.info);
        EXPECT_EQ(Main()->GetBody()->GetAttribute("scroll"), "auto");
    }
}

TEST_F(PictureViewTest, TurningThePaneOffHidesItWithItsOldContent) {
    ViewGalleryC place("Pane");
    GalleryFileC* first = place.Add("first.png", PngHeader(10, 10));
    GalleryFileC* second = place.Add("second.png", PngHeader(10, 10));
    view->SetShowInfo(true);
    view->ShowPicture(browser.Get(), first);
    EXPECT_EQ(Rows(), "51,*");
    EXPECT_NE(Info()->GetBody()->GetInnerText().find("first.png"), std::string::npos);

    // Hiding the pane only sets the rows; the info frame keeps the first file's text.
    view->SetShowInfo(false);
    view->ShowPicture(browser.Get(), second);
    EXPECT_EQ(Rows(), "0,*");
    EXPECT_EQ(Label(), "second.png");
    EXPECT_NE(Info()->GetBody()->GetInnerText().find("first.png"), std::string::npos);

    // A view page loaded again starts with its first rows, which the view notices.
    view->SetShowInfo(true);
    view->ShowPicture(browser.Get(), first);
    EXPECT_EQ(Rows(), "51,*");
    // A reload resets the rows to "0,*"; the next ShowPicture must notice that and set "51,*"
    // again even though the pane was already on.
    LoadViewPage();
    EXPECT_EQ(Rows(), "0,*");
    view->ShowPicture(browser.Get(), second);
    EXPECT_EQ(Rows(), "51,*");
    EXPECT_NE(Info()->GetBody()->GetInnerText().find("second.png"), std::string::npos);
}

TEST_F(PictureViewTest, PicturesShowThemselvesAndOtherFilesAPlayLink) {
    ViewGalleryC place("Mixed");
    // A name with backslashes is shown and titled by its last part only.
    GalleryFileC* picture = place.Add("kept\\deeper\\cat.jpg", "not really a jpeg");
    GalleryFileC* song = place.Add("song.mp3", "la la");

    view->ShowPicture(browser.Get(), picture);
    EXPECT_EQ(UrlToPath(Picture()->GetAttribute("src")->c_str()), picture->GetPath());
    EXPECT_TRUE(Main()->GetLinks().empty());
    EXPECT_EQ(Page()->GetTitle(), "cat.jpg");
    EXPECT_EQ(Label(), "cat.jpg");
    EXPECT_TRUE(view->IsShowingFile(Frame(1), picture));
    EXPECT_FALSE(view->IsShowingFile(Frame(1), song));
    // IsShowingFile answers only for the main frame.
    EXPECT_FALSE(view->IsShowingFile(Frame(0), picture));

    // A file that is not a picture shows run.png from the data folder inside a link whose href
    // IsPlayLink accepts exactly, not with a suffix or in another folder. The song is then not
    // counted as shown.
    view->ShowPicture(browser.Get(), song);
    EXPECT_EQ(Picture()->GetAttribute("src"), MakeViewFileAddress(dataFolder + "/run.png"));
    const std::vector<HtmlElementC*> links = Main()->GetLinks();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(Picture()->GetParent(), links[0]);
    EXPECT_TRUE(view->IsPlayLink(links[0]->GetHref()));
    EXPECT_FALSE(view->IsPlayLink(links[0]->GetHref() + "x"));
    EXPECT_FALSE(view->IsPlayLink("file:///elsewhere/Play"));
    EXPECT_EQ(Label(), "song.mp3");
    EXPECT_EQ(Page()->GetTitle(), "song.mp3");
    EXPECT_FALSE(view->IsShowingFile(Frame(1), song));
}

TEST_F(PictureViewTest, NamesWithSpecialCharactersShowTheRightFile) {
    ViewGalleryC place("Special");
    // Percent signs, a hash, a question mark, an already escaped %25, markup and UTF-8 must each
    // map back to the same path and must not be parsed as HTML, so no b element appears. All
    // copies of one view share a single copy folder.
    for (const std::string name : {"50% off.png", "a#b.png", "what?.png", "100%25.png",
                                   "<b>bold&amp;.png", "caf\xC3\xA9.png"}) {
        SCOPED_TRACE(name);
        GalleryFileC* file = place.Add(name, PngHeader(10, 10) + name);
        view->ShowPicture(browser.Get(), file);
        ASSERT_NE(Picture(), nullptr);
        EXPECT_EQ(UrlToPath(Picture()->GetAttribute("src")->c_str()), file->GetPath());
        EXPECT_TRUE(view->IsShowingFile(Frame(1), file));
        EXPECT_EQ(Label(), name);
        EXPECT_TRUE(Main()->GetElementsByTagName("b").empty());
        EXPECT_EQ(Page()->GetTitle(), name);
        const std::vector<std::string> copies = CopyFolders();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0] + "/" + name), PngHeader(10, 10) + name);
    }
}

TEST_F(PictureViewTest, FilesNamedLikeViewPagesNeverReplaceThem) {
    ViewGalleryC place("Pages");
    ViewGalleryC upper("Upper");
    // The upper-case name is added to a second gallery, the other four to one gallery. None of
    // them may alter a view page in the data folder.
    for (const std::string name : {"view.htm", "info.htm", "main.htm", "run.png", "VIEW.HTM"}) {
        SCOPED_TRACE(name);
        ViewGalleryC& gallery = name == "VIEW.HTM" ? upper : place;
        GalleryFileC* file =
            gallery.Add(name, name == "run.png" ? PngHeader(5, 5) : "<html>x</html>");
        view->ShowPicture(browser.Get(), file);
        EXPECT_EQ(Label(), name);
        ExpectPagesIntact();
    }
    // The view page still works.
    LoadViewPage();
    view->ShowPicture(browser.Get(), place.Add("after.png", PngHeader(5, 5)));
    EXPECT_EQ(Label(), "after.png");
}

// Two views showing files of the same name get separate copy folders, and DeletePictureCopies
// removes only the caller's folder, leaving the view pages.
TEST_F(PictureViewTest, EachViewKeepsItsOwnCopiesAndDeletesOnlyThose) {
    ViewGalleryC first("First");
    ViewGalleryC second("Second");
    GalleryFileC* mine = first.Add("same.png", "first picture");
    GalleryFileC* theirs = second.Add("same.png", "second picture");
    const std::unique_ptr<PictureViewC> other = MakeView();
    view->ShowPicture(browser.Get(), mine);
    other->ShowPicture(browser.Get(), theirs);

    std::vector<std::string> folders = CopyFolders();
    ASSERT_EQ(folders.size(), 2u);
    std::vector<std::string> contents;
    for (const std::string& folder : folders) {
        contents.push_back(ReadFile(folder + "/same.png"));
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first picture", "second picture"}));

    view->DeletePictureCopies();
    folders = CopyFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(ReadFile(folders[0] + "/same.png"), "second picture");
    ExpectPagesIntact();
    other->DeletePictureCopies();
    EXPECT_TRUE(CopyFolders().empty());
    ExpectPagesIntact();
}

// The copies that views of a killed process left go when the next view takes the data folder;
// those that live processes' views hold (also one whose id cannot be seen here, as in another
// PID namespace), and whatever else the folder holds, stay.
TEST_F(PictureViewTest, ANewViewDeletesTheCopiesThatViewsOfKilledProcessesLeft) {
    // Two ended processes' ids. The one named unseen gets a child process holding the owner lock
    // in its folder, so it stands for a live process whose id this process cannot see.
    const pid_t gone = test_support::DeadProcessId();
    ASSERT_GT(gone, 0);
    const pid_t unseen = test_support::DeadProcessId();
    ASSERT_GT(unseen, 0);
    const std::string dead = dataFolder + "/shown-" + std::to_string(gone);
    const std::string live = dataFolder + "/shown-" + std::to_string(unseen);
    const std::vector<std::string> swept = {dead + "-0/a.png", dead + "-0/b.jpg",
                                            dead + "-7/c.png"};
    // Only folders named exactly "shown-<pid>-<digits>" of a process with no lock holder are
    // swept. A nested subfolder, a missing, empty or non-numeric suffix, a pid written with a
    // leading zero, other folders and loose files are all kept.
    const std::vector<std::string> kept = {
        live + "-0/a.png",
        dead + "-3/sub/d.png",
        dead + "/e.png",
        dead + "-x/f.png",
        dead + "-/g.png",
        dataFolder + "/shown-0" + std::to_string(gone) + "-0/h.png",
        dataFolder + "/notes/i.png",
        dataFolder + "/j.txt"};
    for (const std::vector<std::string>* files : {&swept, &kept}) {
        for (const std::string& file : *files) {
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::ofstream(file) << "copy";
        }
    }
    // The lock the child holds marks the folder as in use whatever its pid shows.
    test_support::ChildLockHolderC liveView(live + "-0/" + platform::kOwnerLockFileName);
    ASSERT_TRUE(liveView.IsHolding());
    // Making a view runs the sweep; the view itself is dropped at once.
    MakeView();
    for (const std::string& file : swept) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(dead + "-0"));
    EXPECT_FALSE(std::filesystem::exists(dead + "-7"));
    for (const std::string& file : kept) {
        EXPECT_EQ(ReadFile(file), "copy") << file;
    }
    ExpectPagesIntact();

    // Once that view's process has ended, its copies go with the next view; those of a view of
    // this process stay.
    ViewGalleryC place("Shown");
    ASSERT_TRUE(view->ShowPicture(browser.Get(), place.Add("shown.png", PngHeader(10, 10))));
    std::string mine;
    for (const std::string& folder : CopyFolders()) {
        mine = std::filesystem::exists(folder + "/shown.png") ? folder : mine;
    }
    ASSERT_FALSE(mine.empty());
    // With the lock released, the next sweep removes that folder, while the fixture's view still
    // holds its own.
    liveView.End();
    MakeView();
    EXPECT_FALSE(std::filesystem::exists(live + "-0"));
    EXPECT_TRUE(std::filesystem::exists(mine + "/shown.png"));
}

// A view whose copy folder was removed behind it makes it again for the next picture and holds
// it again: the next view's sweep leaves it.
TEST_F(PictureViewTest, ACopyFolderRemovedBehindTheViewIsHeldAgainWhenMadeAgain) {
    ViewGalleryC place("Again");
    ASSERT_TRUE(view->ShowPicture(browser.Get(), place.Add("one.png", PngHeader(10, 10))));
    const std::vector<std::string> folders = CopyFolders();
    ASSERT_EQ(folders.size(), 1u);
    // Removing the folder behind the view forces the next ShowPicture to make it again and hold it
    // again, so the sweep by the view made next must leave it.
    std::filesystem::remove_all(folders[0]);
    ASSERT_TRUE(view->ShowPicture(browser.Get(), place.Add("two.png", PngHeader(10, 10))));
    MakeView();
    EXPECT_TRUE(std::filesystem::exists(folders[0] + "/two.png"));
}

TEST_F(PictureViewTest, NothingChangesWhenTheFileOrTheViewPageIsMissing) {
    ViewGalleryC place("Missing");
    GalleryFileC* shown = place.Add("shown.png", PngHeader(10, 10));
    GalleryFileC* gone = place.Add("gone.png", PngHeader(10, 10));
    EXPECT_TRUE(view->ShowPicture(browser.Get(), shown));
    std::filesystem::remove(gone->GetPath());
    // A failed show leaves the label, title and shown file as they were.
    EXPECT_FALSE(view->ShowPicture(browser.Get(), gone)) << "a file that cannot be copied";
    EXPECT_EQ(Label(), "shown.png");
    EXPECT_EQ(Page()->GetTitle(), "shown.png");
    EXPECT_TRUE(view->IsShowingFile(Frame(1), shown));

    // info.htm is a page without the view frames; ShowPicture must refuse it and add no img
    // element.
    ASSERT_TRUE(NavigateAndWait(browser.Get(), dataFolder, "info.htm",
                                PageWaitC{test_support::kWaitLimitMs}));
    EXPECT_FALSE(view->ShowPicture(browser.Get(), shown)) << "a page that is no view page";
    EXPECT_EQ(Page()->GetElementsByTagName("img").size(), 0u);
    EXPECT_FALSE(view->IsShowingFile(browser.Get(), shown));
}

}  // namespace
