// The text-link highlighter over pages that show many addresses as plain text: the time per
// page should grow with the page (the fitted complexity is reported), not with the page times
// its addresses.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/pages/text_link_highlighter.h"
#include "platform/html/html_document.h"

using engine::HighlightClockC;
using engine::HighlightTextLinks;

namespace {

// A page of `count` short addresses (about 7 bytes each, as on a page of 63 KB with 9,000
// addresses), a few of them repeated all over it, in paragraphs with some bold words.
std::string MakePage(int64_t count) {
    std::string page = "<html><body><p>";
    for (int64_t i = 0; i < count; ++i) {
        page += "h" + std::to_string(i % 40) + ".io/" + std::to_string(i % 9) + " ";
        if (i % 50 == 49) {
            page += "</p><p><b>more</b> ";
        }
    }
    return page + "</p></body></html>";
}

void BM_HighlightTextLinks(benchmark::State& state) {
    const std::string page = MakePage(state.range(0));
    const HighlightClockC clock;
    size_t links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<platform::HtmlDocumentC> document =
            platform::HtmlDocumentC::Parse(page, "");
        state.ResumeTiming();
        HighlightTextLinks(document.get(), clock);
        state.PauseTiming();
        links = document->GetLinks().size();
        document.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
    state.counters["links"] = static_cast<double>(links);
}

BENCHMARK(BM_HighlightTextLinks)
    ->DenseRange(1000, 9000, 2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
