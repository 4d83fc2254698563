// One download that filled a gallery: the page it started from and the crawl options it ran
// with. Every file of the gallery points at the record it came from. The gallery owns its
// records; a record knows its gallery only to hand it to its files.
#pragma once

#include <memory>
#include <string>

#include "engine/crawl/crawl_options.h"
#include "galleries/model/gallery_contents.h"
#include "galleries/model/gallery_file_set.h"
#include "galleries/model/gallery_place.h"

namespace engine {
class LinkNodeC;
}  // namespace engine

namespace galleries {

class DownloadRecordC final {
public:
    // Copies the start page (without any login, which is never stored) and the options; default
    // options when none are given.
    DownloadRecordC(GalleryPlaceI* gallery, const char* startPage,
                    const engine::CrawlOptionsC* options);
    explicit DownloadRecordC(GalleryPlaceI* gallery) : DownloadRecordC(gallery, nullptr, nullptr) {}
    // The start page and options of the entry, as they are.
    DownloadRecordC(GalleryPlaceI* gallery, const DownloadEntryC& entry)
        : gallery_(gallery), startPage_(entry.startPage), options_(entry.options) {}
    DownloadRecordC(const DownloadRecordC&) = delete;
    DownloadRecordC& operator=(const DownloadRecordC&) = delete;

    GalleryPlaceI* GetGallery() const { return gallery_; }
    // None when the start page is empty.
    const char* GetStartPage() const;
    const engine::CrawlOptionsC* GetOptions() const { return &options_; }

    // The link tree that fetches the record's files of `files` (its gallery's) again: under a
    // root, each referring page with the files found on it, and the files without one; every
    // node marked.
    std::unique_ptr<engine::LinkNodeC> BuildLinkTree(const GalleryFileSetC& files) const;

    // Equal start pages (case matters) and equal options.
    bool IsSame(const DownloadRecordC& other) const;
    bool IsSame(const DownloadEntryC& entry) const;
    // The record as a value, without files.
    DownloadEntryC MakeEntry() const;

private:
    GalleryPlaceI* gallery_;  // not owned
    std::string startPage_;
    engine::CrawlOptionsC options_;
};

}  // namespace galleries
