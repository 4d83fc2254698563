// What a gallery's description file, a journal entry or an older text list holds, as a plain
// value: the gallery's description, the downloads that filled it and, with each download, the
// files it brought. The formats read their bytes into such a value and write one out; a gallery
// takes a value in and gives one out of what it holds. A value knows no gallery, no folder and
// no disk.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/crawl/crawl_options.h"
#include "engine/crawl/crawl_types.h"
#include "galleries/model/gallery_description.h"
#include "galleries/model/gallery_names.h"

namespace galleries {

// One file: its name relative to the gallery folder ("\" between kept folders), the address it
// came from, its referring page, its picture type and size (0 when unknown).
struct FileEntryC {
    std::string name;
    std::string address;
    std::string referer;
    engine::ContentClass contentClass = engine::ContentClass::kOther;
    int32_t width = 0;
    int32_t height = 0;
};

// One download: its start page (empty for single links), its crawl options and its files.
struct DownloadEntryC {
    std::string startPage;
    engine::CrawlOptionsC options;
    std::vector<FileEntryC> files;

    // Equal start pages (case matters) and equal options (CrawlOptionsC::operator==).
    bool IsSame(const DownloadEntryC& other) const {
        return startPage == other.startPage && options == other.options;
    }
};

struct GalleryContentsC {
    // The description's name is the gallery's name; empty when the value gives none.
    GalleryDescriptionC description;
    // Which texts of the description the value gives: one that it lacks leaves the text that a
    // gallery holds as it is. The keywords are always given.
    bool hasCategory = false;
    bool hasComments = false;
    bool hasCreator = false;
    std::vector<DownloadEntryC> downloads;
};

// Makes a value read from a document what a gallery that takes it in holds of it: of the files
// whose names are alike (CompareFileNames) the first in document order stays, the downloads
// that are the same (DownloadEntryC::IsSame) become the first of them, holding the files of all,
// and each download's files are in file order (by CompareFileNames).
void NormalizeContents(GalleryContentsC* contents);

// Adds to `into` what `from` holds that it lacks, as a gallery merges what another writer wrote:
// each file of `from` (a normalised value) whose address no file of `into` has (an empty address
// matches none) and whose name is free, into the download of `into` that is the same as its own
// (appended when there is none; every download of `from` gets one). Both values stay normalised.
void MergeContents(const GalleryContentsC& from, GalleryContentsC* into);

// The files of a value looked up by name and by address; files added later are found as well.
class ContentsIndexC {
public:
    explicit ContentsIndexC(const GalleryContentsC& contents);

    // The name of the first file in file order with that address; none for an empty address or
    // when no file has it.
    const std::string* FindNameByAddress(const std::string& address) const;
    // A file has the name (CompareFileNames).
    bool HoldsName(std::string_view name) const;
    void Add(const FileEntryC& file);

private:
    std::unordered_map<std::string, std::string> addresses_;  // the first name in file order
    std::set<std::string, FileNameOrderC> names_;
};

}  // namespace galleries
