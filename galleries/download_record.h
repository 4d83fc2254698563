// One download that filled a gallery: the page it started from and the crawl options it ran
// with. Every file of the gallery points at the record it came from. The gallery owns its
// records.
#pragma once

#include <memory>
#include <string>

#include "engine/crawl/crawl_options.h"
#include "galleries/gdf_element.h"

class GalleryC;
class GalleryFileC;
class LinkNodeC;

class DownloadRecordC final : public GdfElementI {
public:
    // Copies the start page (without any login, which is never stored) and the options; default
    // options when none are given.
    DownloadRecordC(GalleryC* gallery, const char* startPage, const CrawlOptionsC* options);
    explicit DownloadRecordC(GalleryC* gallery) : DownloadRecordC(gallery, nullptr, nullptr) {}
    DownloadRecordC(const DownloadRecordC&) = delete;
    DownloadRecordC& operator=(const DownloadRecordC&) = delete;

    GalleryC* GetGallery() const { return gallery_; }
    // None when the start page is empty.
    const char* GetStartPage() const;
    const CrawlOptionsC* GetOptions() const { return &options_; }

    // The link tree that fetches the record's files again: under a root, each referring page
    // with the files found on it, and the files without one; every node marked.
    std::unique_ptr<LinkNodeC> BuildLinkTree() const;

    // Equal start pages (case matters) and equal options.
    bool IsSame(const DownloadRecordC& other) const;

    bool ReadGdf(GdfType mode, const platform::XmlNodeC& node) override;
    bool WriteGdf(GdfType mode, TextBufferC* buffer) const override;
    // The record's element of a gallery's own description file holding only `file`: one
    // journal entry.
    void WriteEntry(const GalleryFileC& file, TextBufferC* buffer) const;

private:
    // The start tag and the options element.
    void WriteHead(TextBufferC* buffer) const;

    GalleryC* gallery_;
    std::string startPage_;
    CrawlOptionsC options_;
};
