/*
 * Normalises and merges gallery contents values. DownloadFinderC indexes a download vector by
 * start page, so that a download that IsSame as another is found or else appended. ContentsIndexC
 * tracks the names and addresses of the files already taken. NormalizeContents first decides by
 * name which files survive, then regroups the downloads through the finder and sorts each
 * download's files. MergeContents uses the index to skip files whose address or name is already
 * held, appends the rest to the matching download, and re-sorts only the downloads that grew.
 */
#include "galleries/model/gallery_contents.h"

#include <algorithm>
#include <utility>

namespace galleries {

namespace {

// The downloads of a value by start page, to find the one that is the same as another.
class DownloadFinderC {
public:
    // Each download gets an entry under its start page, so downloads that share a start page but
    // differ in options all stay findable.
    explicit DownloadFinderC(std::vector<DownloadEntryC>* downloads) : downloads_(downloads) {
        for (size_t i = 0; i < downloads_->size(); ++i) {
            byStartPage_.emplace((*downloads_)[i].startPage, i);
        }
    }

    // The index of the download that is the same as `entry`; a new one without files, appended,
    // when there is none.
    size_t FindOrAdd(const DownloadEntryC& entry) {
        // Only downloads with an equal start page are candidates; IsSame then also compares the
        // options.
        const auto [first, last] = byStartPage_.equal_range(entry.startPage);
        for (auto it = first; it != last; ++it) {
            if ((*downloads_)[it->second].IsSame(entry)) {
                return it->second;
            }
        }
        // The new download copies the start page and options but no files; the caller appends
        // those. The push_back may reallocate, so the finder keeps indices, never pointers.
        downloads_->push_back({entry.startPage, entry.options, {}});
        byStartPage_.emplace(entry.startPage, downloads_->size() - 1);
        return downloads_->size() - 1;
    }

private:
    // Not owned. Appends made other than through FindOrAdd are not in the index.
    std::vector<DownloadEntryC>* downloads_;
    std::unordered_multimap<std::string, size_t> byStartPage_;
};

bool FileNameLess(const FileEntryC& a, const FileEntryC& b) {
    return CompareFileNames(a.name, b.name) < 0;
}

}  // namespace

ContentsIndexC::ContentsIndexC(const GalleryContentsC& contents) {
    for (const DownloadEntryC& download : contents.downloads) {
        for (const FileEntryC& file : download.files) {
            Add(file);
        }
    }
}

const std::string* ContentsIndexC::FindNameByAddress(const std::string& address) const {
    const auto it = addresses_.find(address);
    return it == addresses_.end() ? nullptr : &it->second;
}

bool ContentsIndexC::HoldsName(std::string_view name) const {
    return names_.find(name) != names_.end();
}

// Every name is recorded. An address keeps the name that sorts first, so the result does not
// depend on the order files are added: adding "b.jpg" and then "a.jpg" with one address leaves
// "a.jpg".
void ContentsIndexC::Add(const FileEntryC& file) {
    names_.insert(file.name);
    if (file.address.empty()) {
        return;
    }
    const auto [it, added] = addresses_.emplace(file.address, file.name);
    if (!added && CompareFileNames(file.name, it->second) < 0) {
        it->second = file.name;
    }
}

// kept[i][k] tells whether file k of download i is the first with its name in the whole document.
// This is decided in document order, because regrouping the downloads afterwards changes which
// file comes first.
void NormalizeContents(GalleryContentsC* contents) {
    // Which files stay, decided before any file moves.
    std::vector<std::vector<bool>> kept;
    {
        // The views point into the files' names, so this block drops the set before the downloads
        // are moved.
        std::set<std::string_view, FileNameOrderC> names;
        for (const DownloadEntryC& download : contents->downloads) {
            std::vector<bool>& keep = kept.emplace_back();
            for (const FileEntryC& file : download.files) {
                keep.push_back(names.insert(file.name).second);
            }
        }
    }
    // Each read download is poured into the first rebuilt download that IsSame, and rebuilt
    // downloads keep first-seen order.
    std::vector<DownloadEntryC> read = std::move(contents->downloads);
    // A moved-from vector is only valid-but-unspecified; clear makes it empty before the finder
    // indexes it.
    contents->downloads.clear();
    DownloadFinderC finder(&contents->downloads);
    for (size_t i = 0; i < read.size(); ++i) {
        const size_t target = finder.FindOrAdd(read[i]);
        std::vector<FileEntryC>& files = contents->downloads[target].files;
        for (size_t k = 0; k < read[i].files.size(); ++k) {
            if (kept[i][k]) {
                files.push_back(std::move(read[i].files[k]));
            }
        }
    }
    for (DownloadEntryC& download : contents->downloads) {
        std::sort(download.files.begin(), download.files.end(), FileNameLess);
    }
}

void MergeContents(const GalleryContentsC& from, GalleryContentsC* into) {
    ContentsIndexC index(*into);
    DownloadFinderC finder(&into->downloads);
    // Marks the downloads that received files, so that only those are re-sorted. It is resized
    // after each FindOrAdd because that call may append a download.
    std::vector<bool> grown(into->downloads.size(), false);
    for (const DownloadEntryC& download : from.downloads) {
        const size_t target = finder.FindOrAdd(download);
        grown.resize(into->downloads.size(), false);
        for (const FileEntryC& file : download.files) {
            // An empty address is never looked up. A held address or a held name both skip the
            // file, so a merged file neither repeats an address nor collides with a name.
            if ((!file.address.empty() && index.FindNameByAddress(file.address) != nullptr) ||
                index.HoldsName(file.name)) {
                continue;
            }
            // The file is indexed at once, so later files of `from` with the same address or name
            // are skipped as well.
            index.Add(file);
            into->downloads[target].files.push_back(file);
            grown[target] = true;
        }
    }
    for (size_t i = 0; i < grown.size(); ++i) {
        if (grown[i]) {
            std::sort(into->downloads[i].files.begin(), into->downloads[i].files.end(),
                      FileNameLess);
        }
    }
}

}  // namespace galleries
