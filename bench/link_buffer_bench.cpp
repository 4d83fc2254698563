// The link buffer while a page with many links is crawled: every file of the page is taken
// from the buffer and scored, and its score spreads over the page and all the page's other
// links. Reports the time for the whole page; the cost per file should stay flat (about
// logarithmic in the links), not grow with them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawl_options.h"
#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"

namespace {

bool NoHostBusy(const std::string&) {
    return false;
}

void CrawlOnePage(benchmark::State& state) {
    const auto links = static_cast<int>(state.range(0));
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
                crawler.get(), "http://h/f" + std::to_string(i) + ".jpg", page.get(),
                LinkKind::kImage));
            files.back()->AddPriority(32 + i % 7);
            crawler->GetQueue().Push(files.back().get());
        }
        state.ResumeTiming();
        while (DownloadItemC* file = crawler->GetQueue().PopNext(NoHostBusy)) {
            file->SetContentClass(ContentClass::kJpeg);
            file->SetSize(1000);
            crawler->ScorePage(file);
        }
        state.PauseTiming();
        files.clear();
        page.reset();
        crawler.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(links);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(links),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(CrawlOnePage)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
