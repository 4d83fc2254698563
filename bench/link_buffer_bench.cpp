// The link buffer while a page with many links is crawled: every link of the page is taken
// from the buffer and scored, and the score of a file spreads over the page and all the page's
// other links. Reports the time for the whole page; the cost per link should stay flat (about
// logarithmic in the links), not grow with them. The page's links are on one host: either it
// is never busy, or it is busy as a crawl keeps it, with its connections per server all in use
// and the buffer asked for the next link whenever one of them is done. The links go to pictures
// of the enabled type, or to pages of a type not enabled (none of them a wanted file, so the
// buffer's search for one finds none). Last, the links are on as many servers as there are
// links, taken as a crawl takes them with its connections all in use: each file's score raises
// all of the page's links that still wait, which then span every server but those taken.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawl_options.h"
#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"

using engine::ContentClass;
using engine::CrawlerC;
using engine::CrawlOptionsC;
using engine::CreateCrawler;
using engine::DownloadItemC;
using engine::LinkKind;

namespace {

// The connections per server and per crawl of a crawl by default.
constexpr size_t kConnectionsPerServer = 2;
constexpr size_t kConnectionsPerCrawl = 8;

// What the page links to.
enum class LinksTo { kPictures, kPages };
// Where the page's links are, and how busy their servers are kept.
enum class Servers {
    kOneFree,     // one host, never busy
    kOneBusy,     // one host, busy whenever kConnectionsPerServer of its links are out
    kOnePerLink,  // a server for each link, busy while its link is out
};

// Takes every link from the buffer and scores it as received with `received`, the oldest that
// is out first. With one busy host, no more than kConnectionsPerServer are out at once; with a
// server per link, no more than kConnectionsPerCrawl; the buffer is asked again whenever one is
// done.
void TakeAll(CrawlerC& crawler, Servers servers, ContentClass received) {
    std::deque<DownloadItemC*> running;
    const auto isBusy = [&](const std::string& server) {
        switch (servers) {
            case Servers::kOneFree:
                return false;
            case Servers::kOneBusy:
                return running.size() >= kConnectionsPerServer;
            case Servers::kOnePerLink:
                return std::any_of(running.begin(), running.end(), [&](DownloadItemC* item) {
                    return item->GetServerKey() == server;
                });
        }
        return false;
    };
    for (;;) {
        while (servers != Servers::kOnePerLink || running.size() < kConnectionsPerCrawl) {
            DownloadItemC* file = crawler.GetQueue().PopNext(isBusy);
            if (file == nullptr) {
                break;
            }
            running.push_back(file);
        }
        if (running.empty()) {
            return;
        }
        DownloadItemC* file = running.front();
        running.pop_front();
        file->SetContentClass(received);
        file->SetSize(1000);
        crawler.ScorePage(file);
    }
}

void CrawlOnePage(benchmark::State& state, Servers servers, LinksTo linksTo) {
    const auto links = static_cast<int>(state.range(0));
    const bool pictures = linksTo == LinksTo::kPictures;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CrawlerC> crawler = CreateCrawler(nullptr, nullptr);
        CrawlOptionsC options;
        options.enabledTypes.SetFromString("jpg");
        crawler->SetOptions(options);
        auto page = std::make_unique<DownloadItemC>(crawler.get(), "http://h/page.html", nullptr,
                                                    LinkKind::kAnchor);
        std::vector<std::unique_ptr<DownloadItemC>> files;
        files.reserve(static_cast<size_t>(links));
        for (int i = 0; i < links; ++i) {
            const std::string server =
                servers == Servers::kOnePerLink ? "h" + std::to_string(i) : std::string("h");
            files.push_back(std::make_unique<DownloadItemC>(
                crawler.get(),
                "http://" + server + "/f" + std::to_string(i) + (pictures ? ".jpg" : ".php"),
                page.get(), pictures ? LinkKind::kImage : LinkKind::kAnchor));
            files.back()->AddPriority(32 + i % 7);
            crawler->GetQueue().Push(files.back().get());
        }
        state.ResumeTiming();
        TakeAll(*crawler, servers, pictures ? ContentClass::kJpeg : ContentClass::kPage);
        state.PauseTiming();
        files.clear();
        page.reset();
        crawler.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(links);
    state.counters["links/s"] = benchmark::Counter(static_cast<double>(links),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

// Pages of 1,000 to 16,000 links, each page's time in milliseconds, and how it grows with the
// links.
void PageSizes(benchmark::internal::Benchmark* bench) {
    for (int links = 1000; links <= 16000; links *= 2) {
        bench->Arg(links);
    }
    bench->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK_CAPTURE(CrawlOnePage, free_host, Servers::kOneFree, LinksTo::kPictures)->Apply(PageSizes);
BENCHMARK_CAPTURE(CrawlOnePage, busy_host, Servers::kOneBusy, LinksTo::kPictures)->Apply(PageSizes);
BENCHMARK_CAPTURE(CrawlOnePage, busy_host_pages, Servers::kOneBusy, LinksTo::kPages)
    ->Apply(PageSizes);
BENCHMARK_CAPTURE(CrawlOnePage, many_servers, Servers::kOnePerLink, LinksTo::kPictures)
    ->Apply(PageSizes);

}  // namespace

BENCHMARK_MAIN();
