// A gallery's side of its folder's journal (journal_file.h): how far it has taken the journal
// over, how many of the files it stored wait there and since when, and when they are due to go
// into the description file (journal_limits.h). It appends each stored file's entry and reads
// the entries that other writers appended into a contents value, which the gallery merges; it
// owns no files, and changes the journal through the disk it is handed (gallery_disk.h), which
// outlives it.
//
// Every call that reads or writes the journal is made under the gallery lock, by the gallery
// that owns it. A call with an empty folder (a gallery without folder) has no journal to read,
// write or remove.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "galleries/format/journal_file.h"
#include "galleries/gallery/journal_limits.h"
#include "galleries/model/gallery_contents.h"

namespace galleries {

class GalleryDiskI;

// The bound of a journal that is read: a journal folds into the description file after a
// thousand files, far below it, and one that another program put into a gallery folder cannot
// take the process's memory. A journal past it is not read, appended to or removed (logged
// once for each gallery): the description file takes every file at once instead.
inline constexpr size_t kMaxJournalBytes = size_t{64} << 20;

class GalleryJournalC {
public:
    explicit GalleryJournalC(GalleryDiskI& disk) : disk_(disk) {}

    // The journal's entries, read from its beginning, and the position after them; a load takes
    // them in (Adopt) once the description file that goes with them is read.
    struct SnapshotC {
        std::string entries;
        JournalPositionC position;
        bool pastBound = false;  // the journal was not read: it is past kMaxJournalBytes
    };
    static SnapshotC ReadWhole(const std::string& folder);

    void SetLimits(const JournalLimitsC& limits) { limits_ = limits; }

    // Appends the entry of the download's one file and counts it among the files that wait;
    // false when it cannot be written (logged) or the journal is past its bound.
    bool Append(const std::string& folder, const DownloadEntryC& download);
    // Files stored through this journal wait in it.
    bool HasWaiting() const { return waiting_ > 0; }
    // The limits say that the waiting files go into the description file now.
    bool IsDue() const;
    // Takes the snapshot's position; its entries, as the journal lists them.
    GalleryContentsC Adopt(SnapshotC snapshot, const std::string& folder);
    // The entries that this journal has not taken over yet, as the journal lists them; they
    // count as taken over.
    GalleryContentsC ReadNew(const std::string& folder);
    // After the description file took the journal in: the journal goes (unless it is past its
    // bound, when it was never taken in), and no file waits.
    void Clear(const std::string& folder);

private:
    uint32_t Now() const;
    // Whether the folder's journal is past kMaxJournalBytes, kept in `pastBound`; logged when
    // `pastBound` was not set yet.
    static bool IsPastBound(const std::string& folder, bool* pastBound);
    // The entries of a journal text; damaged entries are skipped (logged).
    static GalleryContentsC ReadEntries(const std::string& text, const std::string& folder);

    GalleryDiskI& disk_;
    JournalLimitsC limits_;
    JournalPositionC position_;  // how far the journal is taken over
    int32_t waiting_ = 0;        // files stored through this journal that wait in it
    uint32_t firstWaiting_ = 0;  // when the first of them was stored
    bool pastBound_ = false;     // the journal was last found past kMaxJournalBytes
};

}  // namespace galleries
