// Crawls a site on this machine with the crawl engine and stores every file it keeps, for the
// comparison with other crawlers (tools/bench-crawl).
//
//   crawl_site START_URL OUT_DIR [--depth N] [--connections N] [--per-server N]
//              [--types jpg,png,htm,html] [--list FILE] [--gallery STORED_LIST]
//
// The start page is fetched and parsed here; all its links are marked and the crawl runs from
// that link tree. Every done item that the crawl wants is stored as OUT_DIR/host/path. --list
// writes the address of every fetched file, the start page and the pages included, one a line.
// --gallery stores them instead through a gallery store over OUT_DIR, into the gallery of the
// start page, as a download job does, and writes the addresses of the gallery's files to
// STORED_LIST.
// Prints the count of fetched and of stored files and the seconds from the start page's
// request to the end of the crawl. Only loopback addresses (127.x.x.x) are ever followed.
// The engine's requests go through the URL cache of $XDG_CACHE_HOME: give it an empty one to
// measure the fetching.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/crawl/crawl_observer.h"
#include "engine/crawl/crawl_options.h"
#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"
#include "engine/fetch/http_crawl_runner.h"
#include "engine/http/url_download_memory.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "engine/util/address.h"
#include "galleries/gallery/gallery.h"
#include "galleries/store/gallery_store.h"

using engine::CrawlerC;
using engine::CrawlObserverI;
using engine::CrawlOptionsC;
using engine::CreateCrawler;
using engine::CreateHtmlParser;
using engine::DownloadItemC;
using engine::DownloadUrlToMemory;
using engine::HtmlParserI;
using engine::LinkNodeC;
using engine::SkipReason;
using engine::UrlC;
using galleries::CreateGalleryStore;
using galleries::DownloadTargetI;
using galleries::GalleryC;
using galleries::GalleryFileC;
using galleries::GalleryStoreI;

namespace {

// Every address the crawl may fetch, its start address included.
constexpr const char* kLoopbackPattern = R"(^http://127\.\d+\.\d+\.\d+(:\d+)?/)";
// Room for every link of the site, so that none is pushed out of the link buffer.
constexpr int32_t kBufferSize = 100000;

struct ArgumentsC {
    std::string startUrl;
    std::string outDir;
    std::string listFile;
    std::string storedListFile;  // empty: no gallery
    CrawlOptionsC options;
};

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    for (std::string piece; std::getline(stream, piece, ',');) {
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
    }
    return pieces;
}

bool ReadCount(const char* text, int32_t* count) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 100000) {
        return false;
    }
    *count = static_cast<int32_t>(value);
    return true;
}

bool ParseArguments(int argc, char** argv, ArgumentsC* args) {
    std::vector<std::string> positional;
    CrawlOptionsC& options = args->options;
    options.maxDepth = 5;
    options.bufferSize = kBufferSize;
    options.enabledTypes.SetTypes({"jpg", "png", "htm", "html"});
    options.requiredPatterns.Add(kLoopbackPattern);
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (!name.starts_with("--")) {
            positional.emplace_back(name);
            continue;
        }
        if (i + 1 == argc) {
            return false;
        }
        const char* value = argv[++i];
        bool valid = true;
        if (name == "--depth") {
            valid = ReadCount(value, &options.maxDepth);
        } else if (name == "--connections") {
            valid = ReadCount(value, &options.connectionsPerCrawl);
        } else if (name == "--per-server") {
            valid = ReadCount(value, &options.connectionsPerServer);
        } else if (name == "--types") {
            options.enabledTypes.SetTypes(SplitAtCommas(value));
        } else if (name == "--list") {
            args->listFile = value;
        } else if (name == "--gallery") {
            args->storedListFile = value;
        } else {
            valid = false;
        }
        if (!valid) {
            return false;
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    args->startUrl = positional[0];
    // Relative folders are taken from the current folder.
    args->outDir = std::filesystem::absolute(positional[1]).string();
    return true;
}

// Keeps the addresses of the fetched files and, without gallery, stores the wanted ones.
class StoreObserverC final : public CrawlObserverI {
public:
    // An empty folder: the files are stored elsewhere.
    explicit StoreObserverC(std::string outDir) : outDir_(std::move(outDir)) {}

    void AddFetched(const std::string& address) { fetched_.push_back(address); }
    const std::vector<std::string>& GetFetched() const { return fetched_; }
    int32_t GetStoredCount() const { return stored_; }
    int32_t GetFailedCount() const { return failed_; }

    void OnItemDone(DownloadItemC* item) override {
        AddFetched(item->GetUrl());
        if (item->GetSkipReason() != SkipReason::kOk || outDir_.empty()) {
            return;
        }
        const std::string path = GetStorePath(item->GetUrl());
        if (!path.empty() && item->SaveAs(path)) {
            ++stored_;
        } else {
            std::fprintf(stderr, "not stored: %s\n", item->GetUrl());
            ++failed_;
        }
    }
    void OnItemFailed(DownloadItemC* item) override {
        std::fprintf(stderr, "failed: %s\n", item->GetUrl());
        ++failed_;
    }
    void OnQueryItem(DownloadItemC*, SkipReason*) override {}
    void OnItemBuffered(DownloadItemC*) override {}
    void OnItemDownloading(DownloadItemC*) override {}
    void OnItemDropped(DownloadItemC*) override {}
    void OnItemSkipped(DownloadItemC*) override {}
    void OnItemProgress(DownloadItemC*) override {}
    void OnItemPriorityChanged(DownloadItemC*, int32_t, int32_t) override {}
    void OnItemStalled(DownloadItemC*) override {}

private:
    // OUT_DIR/host/path; none for a path that climbs out of its host's folder.
    std::string GetStorePath(const char* address) const {
        const UrlC url(address);
        std::string path = url.GetPath() != nullptr ? url.GetPath() : "";
        if (path.empty() || path.ends_with('/')) {
            path += "index.html";
        }
        if (("/" + path + "/").find("/../") != std::string::npos) {
            return {};
        }
        return outDir_ + "/" + url.GetHost() + "/" + path;
    }

    const std::string outDir_;
    std::vector<std::string> fetched_;
    int32_t stored_ = 0;
    int32_t failed_ = 0;
};

// The start page's link tree with every link marked; none when the page cannot be had.
std::unique_ptr<LinkNodeC> LoadStartTree(HtmlParserI& parser, const std::string& startUrl) {
    size_t size = 0;
    std::unique_ptr<char[]> page = DownloadUrlToMemory(startUrl.c_str(), &size);
    std::unique_ptr<LinkNodeC> tree;
    if (page == nullptr ||
        !parser.Parse(startUrl, std::string_view(page.get(), size), false, &tree, nullptr)) {
        return nullptr;
    }
    if (LinkNodeC* links = tree->GetFirstChild()) {
        links->MarkAll();
    }
    return tree;
}

bool WriteList(const std::string& path, const std::vector<std::string>& addresses) {
    std::ofstream file(path, std::ios::trunc);
    for (const std::string& address : addresses) {
        file << address << '\n';
    }
    return static_cast<bool>(file.flush());
}

// A gallery store over the output folder whose current gallery is the start page's, with the
// download recorded in it.
std::unique_ptr<GalleryStoreI> OpenGalleryStore(const ArgumentsC& args) {
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
    GalleryC* gallery =
        store->SetRootFolder(args.outDir) ? store->GetGalleryForUrl(args.startUrl, false) : nullptr;
    if (gallery == nullptr) {
        return nullptr;
    }
    gallery->AddDownload(args.startUrl.c_str(), &args.options);
    store->SetCurrentGallery(gallery);
    return store;
}

bool WriteStoredList(const std::string& path, GalleryC* gallery) {
    std::vector<std::string> addresses;
    for (const GalleryFileC* file : gallery->GetFiles()) {
        if (!file->IsDeleted()) {
            addresses.push_back(file->GetAddress());
        }
    }
    return WriteList(path, addresses);
}

int RunCrawl(const ArgumentsC& args) {
    if (!args.options.requiredPatterns.MatchesAny(args.startUrl, false)) {
        std::fprintf(stderr, "crawl_site: only http://127.x.x.x addresses are crawled\n");
        return 2;
    }
    std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    std::unique_ptr<CrawlerC> crawler = CreateCrawler(nullptr);
    if (!parser->Init() || crawler == nullptr || !crawler->Init(parser.get())) {
        std::fprintf(stderr, "crawl_site: the crawl engine could not be set up\n");
        return 1;
    }
    const bool intoGallery = !args.storedListFile.empty();
    std::unique_ptr<GalleryStoreI> galleries;
    if (intoGallery && (galleries = OpenGalleryStore(args)) == nullptr) {
        std::fprintf(stderr, "crawl_site: no gallery in %s\n", args.outDir.c_str());
        return 1;
    }
    StoreObserverC store(intoGallery ? std::string() : args.outDir);
    crawler->SetOptions(args.options);
    crawler->AddObserver(&store);

    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<LinkNodeC> tree = LoadStartTree(*parser, args.startUrl);
    if (tree == nullptr) {
        std::fprintf(stderr, "crawl_site: cannot fetch or parse %s\n", args.startUrl.c_str());
        return 1;
    }
    store.AddFetched(args.startUrl);
    int32_t stored = 0;
    if (intoGallery) {
        DownloadTargetI* target = galleries->GetDownloadTarget();
        target->StartFromLinkTree(crawler.get(), tree.get());
        target->Detach(crawler.get());
    } else {
        crawler->StartFromLinkTree(tree.get());
        stored = store.GetStoredCount();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    crawler->RemoveObserver(&store);
    if (intoGallery) {
        GalleryC* gallery = galleries->GetGalleryForUrl(args.startUrl, false);
        stored = gallery->GetFileCount();
        galleries->ClearCurrentGallery();
        if (!WriteStoredList(args.storedListFile, gallery)) {
            std::fprintf(stderr, "crawl_site: cannot write %s\n", args.storedListFile.c_str());
            return 1;
        }
    }

    if (!args.listFile.empty() && !WriteList(args.listFile, store.GetFetched())) {
        std::fprintf(stderr, "crawl_site: cannot write %s\n", args.listFile.c_str());
        return 1;
    }
    std::printf("fetched %zu stored %d failed %d seconds %.3f\n", store.GetFetched().size(), stored,
                store.GetFailedCount(), elapsed.count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ArgumentsC args;
    if (!ParseArguments(argc, argv, &args)) {
        std::fprintf(stderr,
                     "usage: crawl_site START_URL OUT_DIR [--depth N] [--connections N] "
                     "[--per-server N] [--types jpg,png,htm,html] [--list FILE] "
                     "[--gallery STORED_LIST]\n");
        return 2;
    }
    return RunCrawl(args);
}
