#include "galleries/view/view_pages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/pages/browser_helpers.h"
#include "engine/util/picture_size.h"
#include "platform/base/resources.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_element.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

using engine::GetHtmlDocument;
using engine::NavigateAndWait;
using engine::PageObjectC;
using engine::PageWaitC;
using engine::ReadPngSize;
using galleries::WriteViewPages;

namespace {

using platform::HtmlDocumentC;
using platform::HtmlElementC;
using test_support::ReadFile;

struct PageC {
    const char* name;
    uint32_t resource;
};
constexpr PageC kPages[] = {
    {"view.htm", 5172}, {"info.htm", 5173}, {"main.htm", 5174}, {"run.png", 5175}};

// The program's own resources stand for the plug-in library's.
std::string Resource(uint32_t id) {
    return std::string(platform::FindResource(nullptr, "BINARY", id).value_or(""));
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(ViewPagesTest, WritesTheFourPagesWithTheirOwnSpelling) {
    test_support::ScratchDirC scratch;
    const std::string folder = scratch.Path().string();
    ASSERT_TRUE(WriteViewPages(nullptr, folder));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"info.htm", "main.htm", "run.png", "view.htm"}));
    for (const PageC& page : kPages) {
        EXPECT_FALSE(Resource(page.resource).empty()) << page.name;
        EXPECT_EQ(ReadFile(folder + "/" + page.name), Resource(page.resource)) << page.name;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_TRUE(ReadPngSize((folder + "/run.png").c_str(), &width, &height));
    EXPECT_EQ(width, 54u);
    EXPECT_EQ(height, 60u);
}

TEST(ViewPagesTest, MissingOrChangedPagesAreWrittenAgainAndRightOnesLeftAlone) {
    test_support::ScratchDirC scratch;
    const std::string folder = scratch.Path().string();
    ASSERT_TRUE(WriteViewPages(nullptr, folder));
    const ino_t viewInode = InodeOf(folder + "/view.htm");
    std::filesystem::remove(folder + "/info.htm");
    std::ofstream(folder + "/main.htm") << "<html><body>a copy of a shown file</body></html>";
    std::ofstream(folder + "/run.png") << "";

    ASSERT_TRUE(WriteViewPages(nullptr, folder));
    for (const PageC& page : kPages) {
        EXPECT_EQ(ReadFile(folder + "/" + page.name), Resource(page.resource)) << page.name;
    }
    EXPECT_EQ(InodeOf(folder + "/view.htm"), viewInode);
}

TEST(ViewPagesTest, FalseWhenThePagesCannotBeWritten) {
    test_support::ScratchDirC scratch;
    const std::string notAFolder = scratch.Write("file", "x");
    EXPECT_FALSE(WriteViewPages(nullptr, notAFolder));
    EXPECT_FALSE(WriteViewPages(nullptr, scratch.File("missing")));
}

// The pages as a browser reads them.
TEST(ViewPagesTest, PagesAreAFramesetOfThePaneAndThePicture) {
    const auto view = HtmlDocumentC::Parse(Resource(5172), "file:///data/view.htm");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetCharset(), "windows-1252");
    HtmlElementC* frameset = view->GetBody();
    ASSERT_NE(frameset, nullptr);
    EXPECT_TRUE(frameset->HasTagName("frameset"));
    EXPECT_EQ(frameset->GetAttribute("rows"), "0,*");
    const std::vector<HtmlElementC*> frames = view->GetFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->GetParent(), frameset);
    EXPECT_EQ(frames[0]->GetSrc(), "file:///data/info.htm");
    EXPECT_EQ(frames[0]->GetAttribute("scrolling"), "auto");
    EXPECT_EQ(frames[0]->GetAttribute("marginwidth"), "6");
    EXPECT_EQ(frames[0]->GetAttribute("marginheight"), "6");
    EXPECT_EQ(frames[1]->GetSrc(), "file:///data/main.htm");
    EXPECT_EQ(frames[1]->GetAttribute("scrolling"), "no");
    for (HtmlElementC* frame : frames) {
        EXPECT_EQ(frame->GetAttribute("frameborder"), "0");
        EXPECT_TRUE(frame->GetAttribute("noresize").has_value());
    }

    const std::pair<uint32_t, const char*> bodies[] = {{5173, "#FCFCF9"}, {5174, "#000000"}};
    for (const auto& [id, colour] : bodies) {
        const auto page = HtmlDocumentC::Parse(Resource(id), "");
        ASSERT_TRUE(page);
        HtmlElementC* body = page->GetBody();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->HasTagName("body"));
        EXPECT_EQ(body->GetAttribute("bgcolor"), colour);
        EXPECT_TRUE(body->GetChildren().empty());
    }
}

TEST(ViewPagesTest, TheBrowserShowsBothFramesFromTheDataFolder) {
    test_support::ScratchDirC scratch;
    const std::string folder = scratch.Path().string();
    ASSERT_TRUE(WriteViewPages(nullptr, folder));
    const auto browser = platform::WebBrowserC::Create();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(
        NavigateAndWait(browser.Get(), folder, "view.htm", PageWaitC{test_support::kWaitLimitMs}));
    const PageObjectC<HtmlDocumentC> view = GetHtmlDocument(browser.Get());
    ASSERT_TRUE(view);
    const auto frames = view.GetPage()->GetFrameBrowsers();
    ASSERT_EQ(frames.size(), 2u);
    const std::pair<size_t, const char*> shown[] = {{0, "#FCFCF9"}, {1, "#000000"}};
    for (const auto& [index, colour] : shown) {
        const PageObjectC<HtmlDocumentC> frame = GetHtmlDocument(frames[index].Get());
        ASSERT_TRUE(frame);
        ASSERT_NE(frame->GetBody(), nullptr);
        EXPECT_EQ(frame->GetBody()->GetAttribute("bgcolor"), colour);
    }
    browser->Quit();
}

}  // namespace
