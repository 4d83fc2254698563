#include "galleries/view/view_page_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/util/local_address.h"
#include "platform/base/percent_encoding.h"
#include "platform/html/html_element.h"
#include "tests/galleries/view_test_support.h"

using engine::UrlToPath;
using galleries::BuildInfoHtml;
using galleries::GalleryFileC;
using galleries::MakeViewFileAddress;
using galleries::ViewPageBuilderC;

namespace {

using platform::HtmlDocumentC;
using platform::HtmlElementC;
using view_test::ParseBody;
using view_test::Trim;
using view_test::ViewGalleryC;

constexpr char kDataFolder[] = "/data/Fetchmere";
constexpr char kCopyFolder[] = "/data/Fetchmere/shown-1-0";

TEST(ViewFileAddressTest, EncodesEveryByteThatCouldChangeTheAddress) {
    for (const std::string path :
         {"/a/plain-name_1.jpg", "/a b/50% off.jpg", "/x/a#b.jpg", "/x/what?.png", "/x/100%25.gif",
          "/x/\"quoted\" <b>&amp;.jpg", "/x/caf\xC3\xA9.jpg"}) {
        const std::string address = MakeViewFileAddress(path);
        EXPECT_EQ(address.rfind("file:///", 0), 0u) << address;
        EXPECT_EQ(address.find_first_of(" #?\"<>&", 8), std::string::npos) << address;
        EXPECT_EQ(UrlToPath(address.c_str()), path) << address;
    }
    EXPECT_EQ(MakeViewFileAddress("/a b/c%.jpg"), "file:///a%20b/c%25.jpg");
}

// The picture page of a file, parsed back.
struct PictureCaseC {
    std::string name;
    bool playLink;
};

TEST(ViewPageBuilderTest, PictureOrPlaceholderWithTheNameAsLabel) {
    const PictureCaseC cases[] = {
        {"cat.jpg", false},     {"notes.txt", true},         {"song.mp3", true},
        {"50% #1?.png", false}, {"<b>bold&amp;.gif", false}, {"<script>alert(1).txt", true},
    };
    ViewGalleryC place("Cats");
    const ViewPageBuilderC builder(kDataFolder, kCopyFolder);
    for (const PictureCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        GalleryFileC* file = place.Add("kept\\" + c.name, "x");
        const std::string html = builder.BuildPictureHtml(*file);
        const auto document = ParseBody(html);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->GetElementsByTagName("script").empty());
        EXPECT_TRUE(document->GetElementsByTagName("b").empty());
        ASSERT_EQ(document->GetElementsByTagName("table").size(), 1u);
        ASSERT_EQ(document->GetElementsByTagName("td").size(), 1u);

        HtmlElementC* picture = document->FindElement("PICTURE");
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->HasTagName("img"));
        const std::string source = picture->GetAttribute("src").value_or("");
        const std::vector<HtmlElementC*> links = document->GetLinks();
        if (c.playLink) {
            EXPECT_EQ(source, MakeViewFileAddress(std::string(kDataFolder) + "/run.png"));
            ASSERT_EQ(links.size(), 1u);
            EXPECT_EQ(links[0]->GetAttribute("href"), "Play");
            EXPECT_EQ(picture->GetParent(), links[0]);
        } else {
            // The copy that the view makes under the plain file name.
            EXPECT_EQ(UrlToPath(source.c_str()), std::string(kCopyFolder) + "/" + c.name);
            EXPECT_TRUE(links.empty());
        }
        HtmlElementC* label = document->GetElementById("LABEL");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Trim(label->GetInnerText()), c.name);
    }
}

// The information pane of a file, parsed back: its twelve cells in order.
class InfoPaneC {
public:
    explicit InfoPaneC(GalleryFileC& file) : html(BuildInfoHtml(file)), document(ParseBody(html)) {
        cells = document->GetElementsByTagName("td");
    }
    std::string Text(size_t cell) const { return Trim(cells.at(cell)->GetInnerText()); }
    // The link of a cell; null when it has none.
    HtmlElementC* Link(size_t cell) const {
        for (HtmlElementC* link : document->GetLinks()) {
            for (HtmlElementC* up = link; up != nullptr; up = up->GetParent()) {
                if (up == cells.at(cell)) {
                    return link;
                }
            }
        }
        return nullptr;
    }

    static constexpr size_t kStartPage = 1, kName = 3, kReferrer = 5, kSize = 7, kAddress = 9,
                            kDate = 11;
    std::string html;
    std::unique_ptr<HtmlDocumentC> document;
    std::vector<HtmlElementC*> cells;
};

TEST(InfoHtmlTest, ThreeRowsOfLabelsAndLinksThatOpenInTheWholeWindow) {
    const std::string start = "http://pages.example/" + std::string(179, 's');  // 200 characters
    ViewGalleryC place("Trip", start.c_str());
    const std::string folder = place.place.FolderOf("Trip");
    GalleryFileC* file = place.Add("photos\\abcdefghijklMnopqrstu.jpg", std::string(2048, 'p'),
                                   "file://" + folder + "/photos/orig.jpg");
    file->SetReferer("https://ref.example/page?a=1&b=2");
    const InfoPaneC pane(*file);

    ASSERT_EQ(pane.document->GetElementsByTagName("tr").size(), 3u);
    ASSERT_EQ(pane.cells.size(), 12u);
    const std::vector<std::string> labels = {
        "Start page:", "File name:", "Referrer:", "File size:", "Address:", "Downloaded:"};
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(pane.Text(2 * i), labels[i]);
    }
    for (HtmlElementC* link : pane.document->GetLinks()) {
        EXPECT_EQ(link->GetAttribute("target"), "_top");
    }

    ASSERT_NE(pane.Link(InfoPaneC::kStartPage), nullptr);
    EXPECT_EQ(pane.Link(InfoPaneC::kStartPage)->GetAttribute("href"), start);
    EXPECT_EQ(pane.Text(InfoPaneC::kStartPage),
              start.substr(0, 60) + " [...] " + start.substr(start.size() - 60));

    // 25 characters: the middle one goes.
    ASSERT_NE(pane.Link(InfoPaneC::kName), nullptr);
    EXPECT_EQ(UrlToPath(pane.Link(InfoPaneC::kName)->GetAttribute("href")->c_str()),
              file->GetPath());
    EXPECT_EQ(pane.Text(InfoPaneC::kName), "abcdefghijkl [...] nopqrstu.jpg");

    ASSERT_NE(pane.Link(InfoPaneC::kReferrer), nullptr);
    EXPECT_EQ(pane.Link(InfoPaneC::kReferrer)->GetAttribute("href"),
              "https://ref.example/page?a=1&b=2");
    EXPECT_EQ(pane.Text(InfoPaneC::kReferrer), "https://ref.example/page?a=1&b=2");

    EXPECT_EQ(pane.Text(InfoPaneC::kSize), "2.0 KB");
    EXPECT_FALSE(pane.Text(InfoPaneC::kDate).empty());

    // A local address is shown without its scheme and links to the whole address.
    ASSERT_NE(pane.Link(InfoPaneC::kAddress), nullptr);
    EXPECT_EQ(pane.Link(InfoPaneC::kAddress)->GetAttribute("href"),
              "file://" + folder + "/photos/orig.jpg");
    EXPECT_EQ(pane.Text(InfoPaneC::kAddress), folder + "/photos/orig.jpg");
}

// A description file written before logins were left out may still hold them: the pane shows
// and links every address without its login.
TEST(InfoHtmlTest, AddressesAreShownWithoutTheirLogin) {
    ViewGalleryC place("Trip", "http://user:secret@pages.example/start");
    GalleryFileC* file = place.Add("a.jpg", "x", "http://user:secret@files.example/a.jpg");
    file->SetReferer("https://user:secret@ref.example/page");
    const InfoPaneC pane(*file);
    const std::pair<size_t, std::string> shown[] = {
        {InfoPaneC::kStartPage, "http://pages.example/start"},
        {InfoPaneC::kReferrer, "https://ref.example/page"},
        {InfoPaneC::kAddress, "http://files.example/a.jpg"},
    };
    for (const auto& [cell, address] : shown) {
        EXPECT_EQ(pane.Text(cell), address);
        ASSERT_NE(pane.Link(cell), nullptr);
        EXPECT_EQ(pane.Link(cell)->GetAttribute("href"), address);
    }
    EXPECT_EQ(pane.html.find("secret"), std::string::npos) << pane.html;
}

TEST(InfoHtmlTest, ALocalAddressIsShownAsThePathItNames) {
    ViewGalleryC place("Odd");
    const std::string original = place.place.FolderOf("Odd") + "/a#b q?x p%41.jpg";
    GalleryFileC* file = place.Add("odd.jpg", "x", platform::MakeFileAddress(original));
    const InfoPaneC pane(*file);
    ASSERT_NE(pane.Link(InfoPaneC::kAddress), nullptr);
    EXPECT_EQ(pane.Link(InfoPaneC::kAddress)->GetAttribute("href"),
              platform::MakeFileAddress(original));
    // A long path is shortened in its middle; its end is shown as it is.
    EXPECT_TRUE(pane.Text(InfoPaneC::kAddress).ends_with("/Odd/a#b q?x p%41.jpg"))
        << pane.Text(InfoPaneC::kAddress);
}

TEST(InfoHtmlTest, LongTextsAreShortenedInTheMiddleByCharacters) {
    struct CaseC {
        std::string name;
        std::string shown;
    };
    const std::string e = "\xC3\xA9";  // one character of two bytes
    std::string twentyFiveE;
    for (int i = 0; i < 25; ++i) {
        twentyFiveE += e;
    }
    const CaseC names[] = {
        {"abcdefghijkl_nopqrstuvwx", "abcdefghijkl_nopqrstuvwx"},
        {"abcdefghijkl_nopqrstuvw", "abcdefghijkl_nopqrstuvw"},
        {"abcdefghijklMmnopqrstuvwx", "abcdefghijkl [...] mnopqrstuvwx"},
        {twentyFiveE, twentyFiveE.substr(0, 24) + " [...] " + twentyFiveE.substr(26)},
    };
    ViewGalleryC place("Names");
    for (const CaseC& c : names) {
        GalleryFileC* file = place.Add(c.name, "x");
        EXPECT_EQ(InfoPaneC(*file).Text(InfoPaneC::kName), c.shown) << c.name;
    }

    for (const size_t length : {size_t{120}, size_t{121}}) {
        const std::string referer = "http://r/" + std::string(length - 9, 'r');
        GalleryFileC* file = place.Add("ref" + std::to_string(length) + ".jpg", "x");
        file->SetReferer(referer.c_str());
        const InfoPaneC pane(*file);
        EXPECT_EQ(pane.Link(InfoPaneC::kReferrer)->GetAttribute("href"), referer);
        EXPECT_EQ(pane.Text(InfoPaneC::kReferrer),
                  length <= 120 ? referer
                                : referer.substr(0, 60) + " [...] " + referer.substr(length - 60));
    }
}

TEST(InfoHtmlTest, WebTextsAreEscapedAndOnlyWebAndFileAddressesAreLinks) {
    struct CaseC {
        std::string referer;
        bool link;
    };
    const CaseC cases[] = {
        {"http://x/\"><script>alert(1)</script>", true},
        {"HTTPS://UP.example/", true},
        {"file:///srv/page.htm", true},
        {"javascript:alert(document.cookie)", false},
        {" http://x/", false},
        {"vbscript:msgbox", false},
        {"data:text/html,<b>x</b>", false},
        {"", false},
    };
    ViewGalleryC place("Web");
    int n = 0;
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.referer);
        GalleryFileC* file = place.Add("f" + std::to_string(++n) + ".jpg", "x", c.referer);
        file->SetReferer(c.referer.c_str());
        const InfoPaneC pane(*file);
        EXPECT_TRUE(pane.document->GetElementsByTagName("script").empty());
        EXPECT_TRUE(pane.document->GetElementsByTagName("b").empty());
        ASSERT_EQ(pane.cells.size(), 12u);
        const std::string local = c.referer.starts_with("file://") ? c.referer.substr(7) : "";
        for (const size_t cell : {InfoPaneC::kReferrer, InfoPaneC::kAddress}) {
            const bool withoutScheme = cell == InfoPaneC::kAddress && !local.empty();
            EXPECT_EQ(pane.Text(cell), withoutScheme ? local : Trim(c.referer));
            HtmlElementC* link = pane.Link(cell);
            EXPECT_EQ(link != nullptr, c.link);
            if (link != nullptr) {
                EXPECT_EQ(link->GetAttribute("href"), c.referer);
            }
        }
    }
    // No start page: an empty cell without a link.
    const InfoPaneC pane(*place.Add("<i>x.jpg", "x"));
    EXPECT_EQ(pane.Link(InfoPaneC::kStartPage), nullptr);
    EXPECT_EQ(pane.Text(InfoPaneC::kStartPage), "");
    EXPECT_EQ(pane.Text(InfoPaneC::kName), "<i>x.jpg");
    EXPECT_TRUE(pane.document->GetElementsByTagName("i").empty());
}

}  // namespace
