// Link extraction (page text to link tree with the page parser) against a bare parse of the same
// bytes by libxml2's HTML parser with the options the document model uses. Both report MB/s.
// Beside them, the search for addresses in plain text (Create Links): over the corpus pages' body
// text with a few addresses added to each, and over text made to be hard for a search that reads
// runs of scheme characters again from every separator in them, at three lengths (the fitted
// complexity shows how it grows).
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/link_corpus.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/text_urls.h"

using engine::CreateHtmlParser;
using engine::HtmlParserI;
using engine::LinkNodeC;

namespace {

constexpr uint32_t kRandomStart = 20240611;
constexpr size_t kPageCount = 300;

const std::vector<CorpusPageC>& GetCorpus() {
    static const std::vector<CorpusPageC> corpus = MakeLinkCorpus(kRandomStart, kPageCount);
    return corpus;
}

int64_t CountBytes(const std::vector<CorpusPageC>& corpus) {
    int64_t bytes = 0;
    for (const CorpusPageC& page : corpus) {
        bytes += static_cast<int64_t>(page.html.size());
    }
    return bytes;
}

void BM_LinkExtraction(benchmark::State& state) {
    const std::vector<CorpusPageC>& corpus = GetCorpus();
    const std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    if (!parser->Init()) {
        state.SkipWithError("the parser does not start");
        return;
    }
    int64_t links = 0;
    for (auto _ : state) {
        for (const CorpusPageC& page : corpus) {
            std::unique_ptr<LinkNodeC> tree;
            if (!parser->Parse(page.address, page.html, false, &tree, nullptr)) {
                state.SkipWithError("a page does not parse");
                return;
            }
            for (const LinkNodeC* node = tree->GetFirstChild(); node != nullptr;
                 node = node->GetNextSibling()) {
                ++links;
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * CountBytes(corpus));
    state.counters["links/page"] = benchmark::Counter(
        static_cast<double>(links) / static_cast<double>(state.iterations() * corpus.size()));
}

void BM_BareHtmlParse(benchmark::State& state) {
    const std::vector<CorpusPageC>& corpus = GetCorpus();
    for (auto _ : state) {
        for (const CorpusPageC& page : corpus) {
            htmlDocPtr doc = htmlReadMemory(
                page.html.data(), static_cast<int>(page.html.size()), page.address.c_str(), "UTF-8",
                HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                    HTML_PARSE_NODEFDTD | XML_PARSE_HUGE);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
    state.SetBytesProcessed(state.iterations() * CountBytes(corpus));
}

void BM_FindTextUrls(benchmark::State& state) {
    const std::vector<CorpusPageC>& corpus = GetCorpus();
    const std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    if (!parser->Init()) {
        state.SkipWithError("the parser does not start");
        return;
    }
    std::vector<std::string> texts;
    int64_t bytes = 0;
    for (const CorpusPageC& page : corpus) {
        std::string text;
        if (!parser->Parse(page.address, page.html, false, nullptr, &text)) {
            state.SkipWithError("a page does not parse");
            return;
        }
        // A few addresses written out, as pages show them.
        text += " More at www.site" + std::to_string(texts.size()) +
                ".example.com/gallery/ and https://cdn.example.org/p/" +
                std::to_string(texts.size()) + ".jpg.";
        bytes += static_cast<int64_t>(text.size()) + 1;
        texts.push_back(" " + text);
    }
    size_t found = 0;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            found += engine::FindTextUrls(text).size();
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["addresses/page"] = benchmark::Counter(
        static_cast<double>(found) / static_cast<double>(state.iterations() * corpus.size()));
}

// Kilobytes of "/a.b" (each "/" may start an address whose scheme runs to the end of the text).
void BM_FindTextUrlsInSchemeRun(benchmark::State& state) {
    std::string text = " ";
    while (text.size() < static_cast<size_t>(state.range(0)) << 10) {
        text += "/a.b";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::FindTextUrls(text));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_LinkExtraction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareHtmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextUrls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextUrlsInSchemeRun)
    ->Arg(40)
    ->Arg(80)
    ->Arg(160)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

BENCHMARK_MAIN();
