// The link buffer while a page with many links is crawled: every link of the page is taken
// from the buffer and scored, and the score of a file spreads over the page and all the page's
// other links. Reports the time for the whole page; the cost per link should stay flat (about
// logarithmic in the links), not grow with them. The page's links are on one host: either it
// is never busy, or it is busy as a crawl keeps it, with its connections per server all in use
// and the buffer asked for the next link whenever one of them is done. The links go to pictures
// of the enabled type, or to pages of a type not enabled (none of them a wanted file, so the
// buffer's search for one finds none).
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawl_options.h"
#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"

namespace {

// The connections per server of a crawl by default.
constexpr size_t kConnectionsPerServer = 2;

// What the page links to.
enum class LinksTo { kPictures, kPages };

// Takes every link from the buffer and scores it as received with `received`; with
// `busyHost`, no more than kConnectionsPerServer are out at once, and the buffer is asked again
// whenever one is done.
void TakeAll(CrawlerC& crawler, bool busyHost, ContentClass received) {
    std::deque<DownloadItemC*> running;
    const auto isBusy = [&](const std::string&) {
        return busyHost && running.size() >= kConnectionsPerServer;
    };
    for (;;) {
        while (DownloadItemC* file = crawler.GetQueue().PopNext(isBusy)) {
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

void CrawlOnePage(benchmark::State& state, bool busyHost, LinksTo linksTo) {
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
            files.push_back(std::make_unique<DownloadItemC>(
                crawler.get(), "http://h/f" + std::to_string(i) + (pictures ? ".jpg" : ".php"),
                page.get(), pictures ? LinkKind::kImage : LinkKind::kAnchor));
            files.back()->AddPriority(32 + i % 7);
            crawler->GetQueue().Push(files.back().get());
        }
        state.ResumeTiming();
        TakeAll(*crawler, busyHost, pictures ? ContentClass::kJpeg : ContentClass::kPage);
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

BENCHMARK_CAPTURE(CrawlOnePage, free_host, false, LinksTo::kPictures)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(CrawlOnePage, busy_host, true, LinksTo::kPictures)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(CrawlOnePage, busy_host_pages, true, LinksTo::kPages)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
