// The download of single items over HTTP: what their completion keeps and follows, killing
// them, and what the crawl log shows of them.
#include "engine/fetch/item_download.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawl_log_observer.h"
#include "engine/crawl/crawler.h"
#include "engine/fetch/http_crawl_runner.h"
#include "engine/fetch/server.h"
#include "engine/fetch/transfer_meter.h"
#include "engine/http/download_buffer.h"
#include "engine/http/http_connection.h"
#include "engine/pages/html_parser.h"
#include "engine/util/log_file.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/url_cache.h"
#include "tests/engine/crawl_fakes.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/support/wait_until.h"

namespace engine {

namespace {

using crawl_fakes::IdleObserverC;
using http_crawl_fixture::CrawlRecorderC;
using http_crawl_fixture::Jpeg;
using http_crawl_fixture::Png;
using http_crawl_fixture::StartServer;
using http_crawl_fixture::StartTree;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;

// What a done item held when the observers heard of it.
struct ItemViewC {
    ContentClass contentClass = ContentClass::kOther;
    bool bufferKept = false;
    int32_t width = 0;
    std::string suggestedName;
};

// Keeps a view of each done item, and kills items on their first progress (when asked) or
// when they stall.
class ItemViewerC final : public IdleObserverC {
public:
    void OnItemProgress(DownloadItemC* item) override {
        if (killOnProgress) {
            item->Kill();
        }
    }
    void OnItemDone(DownloadItemC* item) override {
        views[item->GetUrl()] = {item->GetContentClass(), item->GetBuffer() != nullptr,
                                 item->GetWidth(),
                                 item->GetSuggestedName() ? item->GetSuggestedName() : ""};
    }
    void OnItemFailed(DownloadItemC* item) override {
        failureCodes[item->GetUrl()] = item->GetFailureCode();
    }
    void OnItemStalled(DownloadItemC* item) override { item->Kill(); }

    std::map<std::string, ItemViewC> views;
    std::map<std::string, uint32_t> failureCodes;  // of each failed item
    bool killOnProgress = false;
};

class ItemDownloadTest : public testing::Test {
protected:
    ItemDownloadTest() { parser_->Init(); }
    ~ItemDownloadTest() override {
        server_->ReleaseStalled();
        CloseLog();
    }

    void Crawl(const std::string& enabledTypes, const std::vector<std::string>& paths,
               const HttpCrawlTimingC& timing = http_crawl_fixture::QuickTiming()) {
        std::vector<std::pair<LinkKind, std::string>> links;
        for (const std::string& path : paths) {
            links.emplace_back(LinkKind::kImage, server_->GetUrl(path));
        }
        auto tree = StartTree(server_->GetUrl("/index.html"), links);
        CrawlOptionsC options;
        options.enabledTypes.SetFromString(enabledTypes);
        options.maxDepth = 2;
        options.sameServerOnly = true;
        options.maxFileSize = maxFileSize_;
        options.requestTimeoutMs = static_cast<int32_t>(test_support::kWaitLimitMs);
        crawler_ = http_crawl_fixture::MakeHttpCrawler(timing);
        crawler_->Init(parser_.get());
        crawler_->SetOptions(options);
        crawler_->AddObserver(&viewer_);
        crawler_->AddObserver(&recorder_);
        if (crawlHook_) {
            crawlHook_(*crawler_);
        }
        crawler_->StartFromLinkTree(tree.get());
    }
    std::string Url(const std::string& path) const { return server_->GetUrl(path); }

    http_crawl_fixture::CrawlEnvC env_;
    std::unique_ptr<HttpTestServerC> server_ = StartServer("127.0.0.1");
    std::unique_ptr<HttpTestServerC> elsewhere_ = StartServer("127.0.0.2");
    std::unique_ptr<HtmlParserI> parser_ = CreateHtmlParser();
    ItemViewerC viewer_;
    CrawlRecorderC recorder_;
    std::unique_ptr<CrawlerC> crawler_;
    std::function<void(CrawlerC&)> crawlHook_;  // runs before the crawl starts
    int32_t maxFileSize_ = 0;                   // the crawl's largest file wanted
};

TEST_F(ItemDownloadTest, TheBodyDecidesTheClassAndTheEnabledTypesWhetherItIsKept) {
    server_->SetResponse("/pic.php", HttpTestResponseC::Ok(Jpeg(120, 80), "text/html"));
    server_->SetResponse("/p.png", HttpTestResponseC::Ok(Png(400, 300), "image/png"));
    Crawl("jpg png", {"/pic.php", "/p.png"});
    EXPECT_EQ(recorder_.Result(Url("/pic.php")), "done 0");
    EXPECT_EQ(viewer_.views[Url("/pic.php")].contentClass, ContentClass::kJpeg);
    EXPECT_TRUE(viewer_.views[Url("/pic.php")].bufferKept);
    EXPECT_EQ(viewer_.views[Url("/pic.php")].width, 120);
    EXPECT_EQ(viewer_.views[Url("/p.png")].width, 400);
}

TEST_F(ItemDownloadTest, TheRefererOfALinkCarriesNoLogin) {
    server_->SetResponse("/a.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    const std::string page = "http://user:secret@" + server_->GetHost() + "/index.html";
    auto tree = StartTree(page, {{LinkKind::kImage, Url("/a.jpg")}});
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    crawler_ = http_crawl_fixture::MakeHttpCrawler();
    crawler_->Init(parser_.get());
    crawler_->SetOptions(options);
    crawler_->AddObserver(&recorder_);
    crawler_->StartFromLinkTree(tree.get());
    EXPECT_EQ(recorder_.Result(Url("/a.jpg")), "done 0");
    bool asked = false;
    for (const test_support::HttpTestRequestC& request : server_->GetRequests()) {
        if (request.path == "/a.jpg") {
            asked = true;
            EXPECT_EQ(request.FindHeader("Referer"),
                      "http://" + server_->GetHost() + "/index.html");
            EXPECT_EQ(request.head.find("secret"), std::string::npos) << request.head;
        }
    }
    EXPECT_TRUE(asked);
}

TEST_F(ItemDownloadTest, AnUnwantedBodyIsDropped) {
    server_->SetResponse("/pic.php", HttpTestResponseC::Ok(Jpeg(120, 80), "text/html"));
    Crawl("gif", {"/pic.php"});
    EXPECT_EQ(recorder_.Result(Url("/pic.php")), "done 2");
    EXPECT_EQ(viewer_.views[Url("/pic.php")].contentClass, ContentClass::kJpeg);
    EXPECT_FALSE(viewer_.views[Url("/pic.php")].bufferKept);
    EXPECT_EQ(viewer_.views[Url("/pic.php")].width, 0);
}

TEST_F(ItemDownloadTest, OnlyPagesBelowTheSizeLimitAreParsed) {
    const std::string head = "<html><body><a href=\"/";
    const std::string tail = ".jpg\">x</a></body></html>";
    for (const int64_t size : {DownloadItemC::kMaxPageSize - 1, DownloadItemC::kMaxPageSize}) {
        const std::string name = "p" + std::to_string(size);
        std::string page = head + name + tail;
        page.insert(page.size() - std::string("</body></html>").size(),
                    std::string(static_cast<size_t>(size) - page.size(), ' '));
        ASSERT_EQ(static_cast<int64_t>(page.size()), size);
        server_->SetResponse("/" + name + ".html", HttpTestResponseC::Ok(page));
        server_->SetResponse("/" + name + ".jpg", HttpTestResponseC::Ok(Jpeg(90, 90)));
    }
    const std::string below = "p" + std::to_string(DownloadItemC::kMaxPageSize - 1);
    const std::string at = "p" + std::to_string(DownloadItemC::kMaxPageSize);
    Crawl("jpg", {"/" + below + ".html", "/" + at + ".html"});
    EXPECT_EQ(recorder_.Result(Url("/" + below + ".jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(Url("/" + at + ".jpg")), "none");
    EXPECT_EQ(recorder_.Result(Url("/" + at + ".html")), "done 2");
}

TEST_F(ItemDownloadTest, ARedirectIsFollowedAsARedirectLinkEvenToAnotherServer) {
    server_->SetResponse("/moved.jpg",
                         HttpTestResponseC::Redirect(301, elsewhere_->GetUrl("/new.jpg")));
    elsewhere_->SetResponse("/new.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    Crawl("jpg", {"/moved.jpg"});
    EXPECT_EQ(viewer_.views[Url("/moved.jpg")].contentClass, ContentClass::kPage);
    EXPECT_EQ(recorder_.Result(elsewhere_->GetUrl("/new.jpg")), "done 0");
}

TEST_F(ItemDownloadTest, APageThatImitatesTheRedirectPageIsAnOrdinaryPage) {
    server_->SetResponse(
        "/fake.htm",
        HttpTestResponseC::Ok("<html><body><a href=\"" + elsewhere_->GetUrl("/new.jpg") +
                                  "\">TERVIKREDIRECT</a></body></html>",
                              "text/html"));
    elsewhere_->SetResponse("/new.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    Crawl("jpg", {"/fake.htm"});
    EXPECT_EQ(viewer_.views[Url("/fake.htm")].contentClass, ContentClass::kPage);
    // An ordinary anchor to another server falls to the same-server rule.
    EXPECT_NE(recorder_.Result(elsewhere_->GetUrl("/new.jpg")), "done 0");
}

TEST_F(ItemDownloadTest, TheResponseCanSuggestAFileName) {
    HttpTestResponseC named = HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg");
    named.headers.emplace_back("Content-Disposition", "attachment; filename=\"holiday.jpg\"");
    server_->SetResponse("/get.jpg", named);
    server_->SetResponse("/plain.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    Crawl("jpg", {"/get.jpg", "/plain.jpg"});
    EXPECT_EQ(viewer_.views[Url("/get.jpg")].suggestedName, "holiday.jpg");
    EXPECT_EQ(viewer_.views[Url("/plain.jpg")].suggestedName, "");
}

// A body that goes on past the largest file wanted (here one without a length whose first
// piece passes it, and whose rest would come ten minutes later) is ended as soon as it has passed
// it: done, too large, as a body read whole would be.
TEST_F(ItemDownloadTest, ABodyPastTheLargestFileWantedIsEndedAtOnce) {
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(OpenLog(scratch.File("crawl.log")));
    HttpTestResponseC endless =
        HttpTestResponseC::Ok(Jpeg(90, 90) + std::string(256 << 10, 'x'), "image/jpeg");
    endless.sendContentLength = false;
    endless.fault = HttpTestResponseC::Fault::kSlowBody;
    endless.pieceBytes = 128 << 10;
    endless.pauseMs = 600000;
    server_->SetResponse("/endless.jpg", endless);
    server_->SetResponse("/small.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    maxFileSize_ = 100 << 10;
    Crawl("jpg", {"/endless.jpg", "/small.jpg"});
    CloseLog();
    EXPECT_EQ(recorder_.Result(Url("/endless.jpg")), "done 4");
    EXPECT_EQ(recorder_.Result(Url("/small.jpg")), "done 0");
    const std::string log = test_support::ReadFile(scratch.File("crawl.log"));
    EXPECT_NE(log.find("-->Too large   : " + Url("/endless.jpg")), std::string::npos) << log;
}

// The largest file wanted bounds files, not pages: a page larger than it is parsed and its links
// followed, whether it comes from the server or from the URL cache; a page that goes on past the
// size up to which pages are parsed (here one whose rest would come ten minutes later) is ended
// there, done unparsed as it would be when read whole.
TEST_F(ItemDownloadTest, APageIsBoundedByTheSizeItIsParsedUpToNotByTheLargestFile) {
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(OpenLog(scratch.File("crawl.log")));
    const auto page = [](const std::string& link, size_t size) {
        std::string text = "<html><body><p>";
        text.append(size, 'w');
        return text + "</p><a href=\"" + link + "\">x</a></body></html>";
    };
    // Its first piece passes the largest file wanted while the rest is still to come.
    HttpTestResponseC large = HttpTestResponseC::Ok(page("/from-server.jpg", 200000));
    large.fault = HttpTestResponseC::Fault::kSlowBody;
    large.pieceBytes = 150000;
    large.pauseMs = 100;
    server_->SetResponse("/large.html", large);
    server_->SetResponse("/from-server.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    ASSERT_TRUE(platform::UrlCacheC(platform::UrlCacheC::GetDefaultFolder())
                    .AddEntry(Url("/cached.html"), page("/from-cache.jpg", 200000),
                              "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"));
    server_->SetResponse("/from-cache.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    // Its link comes first: it would be followed if the page were parsed.
    HttpTestResponseC endless = HttpTestResponseC::Ok("<html><body><a href=\"/never.jpg\">x</a>" +
                                                      std::string(700000, 'w'));
    endless.sendContentLength = false;
    endless.fault = HttpTestResponseC::Fault::kSlowBody;
    endless.pieceBytes = 600000;
    endless.pauseMs = 600000;
    server_->SetResponse("/endless.html", endless);
    server_->SetResponse("/never.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    maxFileSize_ = 100000;
    Crawl("jpg", {"/large.html", "/cached.html", "/endless.html"});
    CloseLog();
    EXPECT_EQ(recorder_.Result(Url("/large.html")), "done 2");
    EXPECT_EQ(recorder_.Result(Url("/from-server.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(Url("/cached.html")), "done 2");
    EXPECT_EQ(recorder_.Result(Url("/from-cache.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(Url("/endless.html")), "done 2");
    EXPECT_EQ(recorder_.Result(Url("/never.jpg")), "none");
    const std::string log = test_support::ReadFile(scratch.File("crawl.log"));
    EXPECT_NE(log.find("-->Too large   : " + Url("/endless.html")), std::string::npos) << log;
    EXPECT_EQ(log.find("-->Too large   : " + Url("/large.html")), std::string::npos) << log;
}

TEST_F(ItemDownloadTest, AKilledItemFailsWhetherItsBodyWasInOrNot) {
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(OpenLog(scratch.File("crawl.log")));
    // The first bytes of the body, then nothing for ten minutes: killed at its first progress,
    // with the rest of its body still to come.
    HttpTestResponseC stalled = HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg");
    stalled.fault = HttpTestResponseC::Fault::kSlowBody;
    stalled.pieceBytes = 16;
    stalled.pauseMs = 600000;
    server_->SetResponse("/stalled.jpg", stalled);
    server_->SetResponse("/whole.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    viewer_.killOnProgress = true;
    Crawl("jpg", {"/stalled.jpg", "/whole.jpg"});
    CloseLog();
    EXPECT_EQ(recorder_.Result(Url("/stalled.jpg")), "failed 7");
    EXPECT_EQ(recorder_.Result(Url("/whole.jpg")), "failed 7");
    const std::string log = test_support::ReadFile(scratch.File("crawl.log"));
    EXPECT_NE(log.find("-->Killed      : " + Url("/whole.jpg")), std::string::npos);
    EXPECT_NE(log.find("-->Error "), std::string::npos);
    EXPECT_NE(log.find("BUFFERING: " + Url("/whole.jpg") + " (2)"), std::string::npos);
    EXPECT_NE(log.find("DOWNLOADING: " + Url("/whole.jpg") + " (2)"), std::string::npos);
}

// Makes the request of an item fail once every announced byte of it has arrived. The error is
// set once the reader has ended the request, which would otherwise mark it complete over the
// error, and before the crawl sees the request at its end.
class LateErrorC final : public IdleObserverC {
public:
    void OnItemProgress(DownloadItemC* item) override {
        if (item->GetMeter() != nullptr && item->GetMeter()->IsComplete()) {
            HttpConnectionC* connection = item->GetServer()->GetConnection();
            EXPECT_TRUE(test_support::WaitUntil(
                [connection] { return GetState(connection) != platform::kHttpPending; }));
            SetRequestError(connection, platform::kHttpConnectionAborted);
        }
    }
};

class ItemLogTest : public ItemDownloadTest {
protected:
    ItemLogTest() { EXPECT_TRUE(OpenLog(scratch_.File("crawl.log"))); }
    std::string Log() {
        CloseLog();
        return test_support::ReadFile(scratch_.File("crawl.log"));
    }

    test_support::ScratchDirC scratch_;
};

TEST_F(ItemLogTest, AnErrorAfterTheWholeBodyCountsAsSuccess) {
    server_->SetResponse("/late.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    LateErrorC lateError;
    crawlHook_ = [&lateError](CrawlerC& crawler) { crawler.AddObserver(&lateError); };
    Crawl("jpg", {"/late.jpg"});
    EXPECT_EQ(recorder_.Result(Url("/late.jpg")), "done 0");
    EXPECT_TRUE(viewer_.views[Url("/late.jpg")].bufferKept);
    const std::string log = Log();
    EXPECT_NE(log.find("-->Success(] : " + Url("/late.jpg")), std::string::npos);
    EXPECT_NE(log.find("-->Mime-type = image/jpeg"), std::string::npos);
}

TEST_F(ItemLogTest, APageThatCannotBeParsedFails) {
    server_->SetResponse("/page.html", HttpTestResponseC::Ok("<html><body>text</body></html>"));
    parser_ = CreateHtmlParser();  // never initialised: it parses nothing
    Crawl("jpg", {"/page.html"});
    EXPECT_EQ(recorder_.Result(Url("/page.html")), "failed 6");
    EXPECT_NE(Log().find("Error parsing " + server_->GetHost() + "/" + Url("/page.html")),
              std::string::npos);
}

TEST_F(ItemLogTest, ABodyWithoutAMimeTypeFails) {
    server_->SetResponse("/empty.jpg", HttpTestResponseC::Ok("", "image/jpeg"));
    Crawl("jpg", {"/empty.jpg"});
    EXPECT_EQ(recorder_.Result(Url("/empty.jpg")), "failed 6");
    const std::string log = Log();
    EXPECT_NE(log.find("-->Success     : " + Url("/empty.jpg")), std::string::npos);
    EXPECT_EQ(log.find("-->Mime-type"), std::string::npos);
    // The request went well: the failure has no code.
    EXPECT_EQ(viewer_.failureCodes[Url("/empty.jpg")], 0u);
}

TEST_F(ItemLogTest, AServerThatCannotBeReachedFailsTheItem) {
    const std::string gone = server_->GetUrl("/gone.jpg");
    const std::string host = server_->GetHost();
    server_->Stop();
    Crawl("jpg", {"/gone.jpg"});
    EXPECT_EQ(recorder_.Result(gone), "failed 6");
    const std::string log = Log();
    EXPECT_NE(log.find("Failed( 12029) : " + host + "/gone.jpg"), std::string::npos);
    EXPECT_NE(log.find("-->Error 12029  : " + gone), std::string::npos);
    EXPECT_EQ(viewer_.failureCodes[gone], platform::kHttpCannotConnect);
}

// A link answered with an error status fails, whether its error page came whole at once or
// slowly, and the error page's links are not followed.
TEST_F(ItemLogTest, AnAnswerWithAnErrorStatusFailsAndItsPageIsNotFollowed) {
    const std::string errorPage = "<html><body><a href=\"/linked.jpg\">x</a></body></html>";
    HttpTestResponseC missing = HttpTestResponseC::Ok(errorPage, "text/html");
    missing.status = 404;
    HttpTestResponseC slowFailure = missing;
    slowFailure.status = 503;
    slowFailure.fault = HttpTestResponseC::Fault::kSlowBody;
    slowFailure.pieceBytes = 8;
    slowFailure.pauseMs = 5;
    server_->SetResponse("/missing.jpg", missing);
    server_->SetResponse("/busy.jpg", slowFailure);
    server_->SetResponse("/linked.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    Crawl("jpg", {"/missing.jpg", "/busy.jpg"});
    EXPECT_EQ(recorder_.Result(Url("/missing.jpg")), "failed 6");
    EXPECT_EQ(recorder_.Result(Url("/busy.jpg")), "failed 6");
    EXPECT_EQ(recorder_.Result(Url("/linked.jpg")), "none");
    const std::string log = Log();
    EXPECT_NE(log.find("-->Error 404   : " + Url("/missing.jpg")), std::string::npos) << log;
    EXPECT_NE(log.find("-->Error 503   : " + Url("/busy.jpg")), std::string::npos) << log;
    // The item keeps the code that the log line gives.
    EXPECT_EQ(viewer_.failureCodes[Url("/missing.jpg")], 404u);
    EXPECT_EQ(viewer_.failureCodes[Url("/busy.jpg")], 503u);
}

TEST(CrawlLogObserverTest, AReasonWithoutATextIsShownAsItsNumber) {
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(OpenLog(scratch.File("crawl.log")));
    std::unique_ptr<CrawlerC> crawler = CreateCrawler(nullptr);
    ASSERT_NE(crawler, nullptr);
    DownloadItemC item(crawler.get(), "http://site/a.gif", nullptr, LinkKind::kImage);
    CrawlLogObserverC observer;
    item.SetSkipReason(SkipReason::kPictureTooSmall);
    observer.OnItemSkipped(&item);
    item.SetSkipReason(SkipReason::kServerDisabled);
    observer.OnItemSkipped(&item);
    observer.OnItemDropped(&item);
    CloseLog();
    const std::string log = test_support::ReadFile(scratch.File("crawl.log"));
    EXPECT_NE(log.find("SKIPPING: http://site/a.gif (REASON=14)"), std::string::npos);
    EXPECT_NE(log.find("SKIPPING: http://site/a.gif (REASON=Server disabled)"), std::string::npos);
    EXPECT_NE(log.find("DROPPING: http://site/a.gif (0)"), std::string::npos);
    EXPECT_EQ(log.find("(null)"), std::string::npos);
}

TEST(CrawlLogObserverTest, AnAddressShowsNoPasswordAndStartsNoLine) {
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(OpenLog(scratch.File("crawl.log")));
    std::unique_ptr<CrawlerC> crawler = CreateCrawler(nullptr);
    ASSERT_NE(crawler, nullptr);
    DownloadItemC item(crawler.get(), "http://user:secret@site/a\r\n  99 DOWNLOADING: b.gif",
                       nullptr, LinkKind::kImage);
    item.SetSkipReason(SkipReason::kBufferFull);
    CrawlLogObserverC observer;
    observer.OnItemBuffered(&item);
    observer.OnItemDownloading(&item);
    observer.OnItemDropped(&item);
    observer.OnItemSkipped(&item);
    CloseLog();
    const std::string log = test_support::ReadFile(scratch.File("crawl.log"));
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    const std::string shown = "http://user:****@site/a%0D%0A  99 DOWNLOADING: b.gif";
    for (const std::string& line :
         {"BUFFERING: " + shown + " (0)", "DOWNLOADING: " + shown + " (0)",
          "DROPPING: " + shown + " (0)", "SKIPPING: " + shown + " (REASON=Buffer full)"}) {
        EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << line << "\n" << log;
    }
    size_t lines = 0;
    for (size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) {
        ++lines;
    }
    EXPECT_EQ(4u, lines) << log;
}

}  // namespace

}  // namespace engine
