// Storing finished downloads into one gallery: the time per stored file for the first 200 files
// of a gallery and for the last 200 of 2,000 (it should not grow with the gallery), and the
// write of the whole description file at both sizes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "galleries/gallery/gallery.h"
#include "tests/galleries/fake_download_item.h"

using engine::ContentClass;
using engine::CrawlOptionsC;
using galleries::GalleryC;
using galleries::GdfType;

namespace {

using gallery_test::FakeDownloadItemC;

constexpr int kMeasuredFiles = 200;

// A gallery location in a folder of its own, removed at the end.
class PlaceC {
public:
    PlaceC() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/gsbench.XXXXXX";
        folder_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        std::filesystem::create_directories(folder_ + "/bodies");
    }
    ~PlaceC() {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    PlaceC(const PlaceC&) = delete;
    PlaceC& operator=(const PlaceC&) = delete;

    const std::string& Folder() const { return folder_; }

    // A picture found on a page of the site, as a crawl finishes it.
    std::unique_ptr<FakeDownloadItemC> MakeItem(int n) {
        const std::string id = std::to_string(n);
        auto item = std::make_unique<FakeDownloadItemC>(
            "http://127.0.0.2:8080/pictures/picture" + id + ".jpg", folder_ + "/bodies/" + id,
            "JFIF" + id);
        item->referer = "http://127.0.0.1:8080/pages/page" + std::to_string(n / 10) + ".html";
        item->contentClass = ContentClass::kJpeg;
        item->width = 640;
        item->height = 480;
        return item;
    }

    // A gallery that holds `count` files written into its description file, as a download
    // leaves it.
    std::unique_ptr<GalleryC> MakeGallery(int count) {
        auto gallery = std::make_unique<GalleryC>(nullptr);
        if (!gallery->CreateFolder(folder_, "pictures")) {
            return nullptr;
        }
        CrawlOptionsC options;
        gallery->AddDownload("http://127.0.0.1:8080/index.html", &options);
        for (int n = 0; n < count; ++n) {
            if (gallery->StoreFile(*MakeItem(n), false) == nullptr) {
                return nullptr;
            }
        }
        return gallery->FoldJournal() ? std::move(gallery) : nullptr;
    }

private:
    std::string folder_;
};

// Per iteration one stored file: the files kMeasuredFiles after the gallery's first range(0).
void BM_StoreFile(benchmark::State& state) {
    PlaceC place;
    const int first = static_cast<int>(state.range(0));
    std::unique_ptr<GalleryC> gallery = place.MakeGallery(first);
    if (gallery == nullptr) {
        state.SkipWithError("the gallery cannot be made");
        return;
    }
    std::vector<std::unique_ptr<FakeDownloadItemC>> items;
    for (int n = first; n < first + kMeasuredFiles; ++n) {
        items.push_back(place.MakeItem(n));
    }
    size_t next = 0;
    for (auto _ : state) {
        if (gallery->StoreFile(*items[next++], false) == nullptr) {
            state.SkipWithError("a file was not stored");
            break;
        }
    }
    gallery->FoldJournal();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreFile)
    ->Arg(0)
    ->Arg(2000 - kMeasuredFiles)
    ->Iterations(kMeasuredFiles)
    ->Unit(benchmark::kMicrosecond);

// One write of the whole description file of a gallery of range(0) files.
void BM_SaveDescription(benchmark::State& state) {
    PlaceC place;
    std::unique_ptr<GalleryC> gallery = place.MakeGallery(static_cast<int>(state.range(0)));
    if (gallery == nullptr) {
        state.SkipWithError("the gallery cannot be made");
        return;
    }
    for (auto _ : state) {
        if (!gallery->Save({}, GdfType::kGallery)) {
            state.SkipWithError("the description file was not written");
            break;
        }
    }
}
BENCHMARK(BM_SaveDescription)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
