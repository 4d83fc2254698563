// End to end: a crawl of a site served by a loopback server, started from
// the link tree of a parsed page through a gallery store's download target (as a download job
// runs it), fills a gallery whose description file lists every stored file with its
// address, referring page, type and picture size; a second crawl of the same site stores
// nothing new; the search then finds the gallery by a keyword.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawler.h"
#include "engine/fetch/http_crawl_runner.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "galleries/gallery/gallery.h"
#include "galleries/model/gallery_file.h"
#include "galleries/model/gallery_names.h"
#include "galleries/search/gallery_search.h"
#include "galleries/store/gallery_store.h"
#include "galleries/view/slide_navigator.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/galleries/index_test_support.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scratch_dir.h"

using engine::ContentClass;
using engine::CrawlerC;
using engine::CrawlOptionsC;
using engine::CreateCrawler;
using engine::CreateHtmlParser;
using engine::LinkNodeC;
using galleries::CreateGalleryStore;
using galleries::CreateSlideNavigator;
using galleries::DownloadTargetI;
using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GalleryFileC;
using galleries::GallerySearchC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;
using galleries::kGalleryLockFileName;
using galleries::NavigatorScope;
using galleries::NavigatorState;

namespace {

using engine::http_crawl_fixture::CrawlRecorderC;
using engine::http_crawl_fixture::Gif;
using engine::http_crawl_fixture::Jpeg;
using engine::http_crawl_fixture::Png;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;
using test_support::ReadFile;

namespace fs = std::filesystem;

HttpTestResponseC Page(const std::string& body) {
    return HttpTestResponseC::Ok("<html><body>" + body + "</body></html>");
}

class StoreCrawlEndToEndTest : public ::testing::Test {
protected:
    StoreCrawlEndToEndTest() {
        options.enabledTypes.SetFromString("jpg png gif");
        options.maxDepth = 3;
        EXPECT_TRUE(store->SetRootFolder(location));
    }

    void ServeSite() {
        server->SetResponse("/pics/index.html",
                            Page("<img src=\"/pics/a.jpg\"><a href=\"/pics/b.png\">b</a>"
                                 "<a href=\"/pics/more.html\">more</a>"));
        server->SetResponse("/pics/more.html", Page("<img src=\"/pics/c.gif\">"));
        server->SetResponse("/pics/a.jpg", HttpTestResponseC::Ok(Jpeg(640, 480), "image/jpeg"));
        server->SetResponse("/pics/b.png", HttpTestResponseC::Ok(Png(400, 300), "image/png"));
        server->SetResponse("/pics/c.gif", HttpTestResponseC::Ok(Gif(120, 90), "image/gif"));
    }

    // What a download job does: parse the page into a link tree, choose the
    // gallery, make the crawler and run it through the store's download target, detach.
    // Returns the target gallery.
    GalleryC* Crawl(CrawlRecorderC* recorder) {
        const std::string startPage = server->GetUrl("/pics/index.html");
        auto parser = CreateHtmlParser();
        EXPECT_TRUE(parser->Init());
        std::unique_ptr<LinkNodeC> tree;
        std::string text;
        EXPECT_TRUE(parser->Parse(startPage, ReadStartPage(), false, &tree, &text));
        if (tree == nullptr) {
            return nullptr;
        }
        if (!tree->AnyMarked()) {
            tree->MarkAll();
        }
        GalleryC* gallery = store->GetGalleryForUrl(startPage, false);
        EXPECT_NE(gallery, nullptr);
        if (gallery == nullptr) {
            return nullptr;
        }
        gallery->AddDownload(startPage.c_str(), &options);
        store->SetCurrentGallery(gallery);

        auto crawlParser = CreateHtmlParser();
        EXPECT_TRUE(crawlParser->Init());
        std::unique_ptr<CrawlerC> crawler = CreateCrawler(nullptr);
        EXPECT_TRUE(crawler->Init(crawlParser.get()));
        crawler->SetOptions(options);
        crawler->AddObserver(recorder);  // in the job's place
        DownloadTargetI* target = store->GetDownloadTarget();
        EXPECT_TRUE(target->StartFromLinkTree(crawler.get(), tree.get()));
        target->Detach(crawler.get());
        store->ClearCurrentGallery();
        crawler->RemoveObserver(recorder);
        crawler.reset();
        return gallery;
    }

    std::string ReadStartPage() const {
        return "<html><body><img src=\"/pics/a.jpg\"><a href=\"/pics/b.png\">b</a>"
               "<a href=\"/pics/more.html\">more</a></body></html>";
    }

    size_t ImageRequests() const {
        const auto requests = server->GetRequests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [](auto& r) {
            return r.path.find(".jpg") != std::string::npos ||
                   r.path.find(".png") != std::string::npos ||
                   r.path.find(".gif") != std::string::npos;
        }));
    }

    engine::http_crawl_fixture::CrawlEnvC env;
    std::string location = env.GetScratch().File("galleries");
    std::unique_ptr<HttpTestServerC> server = engine::http_crawl_fixture::StartServer("127.0.0.1");
    CrawlOptionsC options;
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
};

TEST_F(StoreCrawlEndToEndTest, ACrawlFillsTheGalleryAndASecondStoresNothingNew) {
    ASSERT_NE(server, nullptr);
    ServeSite();
    const std::string startPage = server->GetUrl("/pics/index.html");
    const std::string more = server->GetUrl("/pics/more.html");

    CrawlRecorderC first;
    GalleryC* gallery = Crawl(&first);
    ASSERT_NE(gallery, nullptr);
    ASSERT_FALSE(server->GetRequests().empty());
    EXPECT_EQ(gallery->GetName(), "pics-index");
    EXPECT_EQ(first.Result(server->GetUrl("/pics/a.jpg")), "done 0");
    EXPECT_EQ(first.Result(server->GetUrl("/pics/b.png")), "done 0");
    EXPECT_EQ(first.Result(server->GetUrl("/pics/c.gif")), "done 0");
    ASSERT_EQ(gallery->GetFileCount(), 3);

    // What the crawl stored is queued for the slideshow, oldest first.
    auto* concrete = static_cast<GalleryStoreC*>(store.get());
    EXPECT_EQ(concrete->GetListener().GetStoredFileCount(), 3);
    auto navigator = CreateSlideNavigator();
    ASSERT_TRUE(navigator->SetStore(store.get()));
    navigator->SetScope(NavigatorScope::kNextGallery);
    navigator->SetState(NavigatorState::kFollowing);
    int taken = 0;
    while (navigator->Next(false)) {
        ++taken;
        EXPECT_EQ(navigator->GetFile()->GetGallery(), gallery);
    }
    EXPECT_EQ(taken, 3);

    // The description file, read back by a gallery of its own, lists every stored file.
    struct Expected {
        std::string referer;
        ContentClass type;
        int32_t width;
        int32_t height;
        const char* mime;
    };
    const std::map<std::string, Expected> expected = {
        {"a.jpg", {startPage, ContentClass::kJpeg, 640, 480, "image/jpeg"}},
        {"b.png", {startPage, ContentClass::kPng, 400, 300, "image/png"}},
        {"c.gif", {more, ContentClass::kGif, 120, 90, "image/gif"}},
    };
    GalleryC reader(nullptr);
    ASSERT_TRUE(reader.OpenFolder(location, "pics-index"));
    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(reader.GetFileCount(), 3);
    const std::string description = ReadFile(reader.GetDescriptionFilePath());
    for (const auto& [name, want] : expected) {
        SCOPED_TRACE(name);
        const std::string address = server->GetUrl("/pics/" + name);
        // The store's gallery knows the type and size; the reader does not read them back, so
        // the file's entry in the text is checked for them.
        GalleryFileC* stored = gallery->FindFileByName(name);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetContentClass(), want.type);
        EXPECT_EQ(stored->GetWidth(), want.width);
        EXPECT_EQ(stored->GetHeight(), want.height);
        GalleryFileC* file = reader.FindFileByName(name);
        ASSERT_NE(file, nullptr) << description;
        EXPECT_EQ(file->GetAddress(), address);
        EXPECT_EQ(file->GetReferer(), want.referer);
        EXPECT_TRUE(fs::is_regular_file(location + "/pics-index/" + name));
        const size_t start = description.find("<file name=\"" + name + "\">");
        ASSERT_NE(start, std::string::npos) << description;
        const std::string entry =
            description.substr(start, description.find("</file>", start) - start);
        for (const std::string& line :
             {std::string("<type>") + want.mime + "</type>", "<address>" + address + "</address>",
              "<referer>" + want.referer + "</referer>",
              "<width>" + std::to_string(want.width) + "</width>",
              "<height>" + std::to_string(want.height) + "</height>"}) {
            EXPECT_NE(entry.find(line + "\r\n"), std::string::npos) << line << "\n" << entry;
        }
    }
    ASSERT_EQ(reader.GetDownloadCount(), 1);
    ASSERT_NE(reader.GetDownload(0)->GetStartPage(), nullptr);
    EXPECT_STREQ(reader.GetDownload(0)->GetStartPage(), startPage.c_str());

    // A second crawl of the same site, with another store over the same location (as another
    // window or job would), stores nothing new and fetches no file again.
    const size_t imagesBefore = ImageRequests();
    store = CreateGalleryStore(nullptr);
    ASSERT_TRUE(store->SetRootFolder(location));
    CrawlRecorderC second;
    GalleryC* again = Crawl(&second);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "pics-index");
    EXPECT_EQ(again->GetFileCount(), 3);
    EXPECT_EQ(ImageRequests(), imagesBefore);
    for (const char* name : {"a.jpg", "b.png", "c.gif"}) {
        EXPECT_EQ(second.Result(server->GetUrl(std::string("/pics/") + name)), "skipped 11")
            << name;
    }
    EXPECT_EQ(static_cast<GalleryStoreC*>(store.get())->GetListener().GetStoredFileCount(), 0);
    std::vector<std::string> onDisk;
    for (const auto& entry : fs::directory_iterator(location + "/pics-index")) {
        const std::string name = entry.path().filename().string();
        if (name != kGalleryLockFileName) {
            onDisk.push_back(name);
        }
    }
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, (std::vector<std::string>{"a.jpg", "b.png", "c.gif", "pics-index.xml"}));

    // Given a keyword, the gallery is found by the search over the location's index.
    GalleryDescriptionC tagged = again->GetDescription();
    tagged.keywords.Add("harbour");
    ASSERT_TRUE(again->SetDescription(tagged, false));
    const index_test::OwnRegistryC registry;
    GallerySearchC search;
    search.Initialize(index_test::kIndexSubkey, index_test::kDefaultSample);
    search.AddRoot(location);
    GalleryDescriptionC query;
    query.keywords.Add("harbour");
    const std::string found = search.Search(query);
    EXPECT_NE(found.find("name=\"pics-index\""), std::string::npos) << found;
    GalleryDescriptionC other;
    other.keywords.Add("meadow");
    EXPECT_EQ(search.Search(other).find("name=\"pics-index\""), std::string::npos);
}

}  // namespace
