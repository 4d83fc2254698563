/*
 * Carries out GalleryJournalC: it reads a folder's journal whole or from the position already
 * taken over, appends stored files' entries, and times the files that wait. position_, pastBound_,
 * waiting_ and firstWaiting_ are shared across the calls. A load calls ReadWhole, then Adopt.
 * Append, ReadNew and Clear come after that, and Clear follows the description file's write.
 */
#include "galleries/gallery/gallery_journal.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/util/log_file.h"
#include "engine/util/text_buffer.h"
#include "galleries/model/gallery_names.h"
#include "platform/base/thread_info.h"

using engine::LogLine;
using engine::TextBufferC;

namespace galleries {

GalleryJournalC::SnapshotC GalleryJournalC::ReadWhole(const std::string& folder) {
    SnapshotC snapshot;
    // For an empty folder or a journal past its bound, the snapshot keeps an empty text and a
    // default position.
    if (!folder.empty() && !IsPastBound(folder, &snapshot.pastBound)) {
        snapshot.entries = ReadJournalEntries(folder, &snapshot.position);
    }
    return snapshot;
}

bool GalleryJournalC::IsPastBound(const std::string& folder, bool* pastBound) {
    const std::string path = MakeGalleryPath(folder, kGalleryJournalFileName);
    std::error_code error;
    // A missing journal sets `error`, so it counts as within the bound.
    const uintmax_t size = std::filesystem::file_size(path, error);
    const bool past = !error && size > kMaxJournalBytes;
    // Logs only when the state turns from within the bound to past it, not on every call while it
    // stays past.
    if (past && !*pastBound) {
        LogLine("Gallery journal %s not read: it is larger than %zu bytes", path.c_str(),
                kMaxJournalBytes);
    }
    *pastBound = past;
    return past;
}

uint32_t GalleryJournalC::Now() const {
    // A clock set in the limits replaces the platform tick count.
    return limits_.clock != nullptr ? limits_.clock() : platform::GetTickCount();
}

bool GalleryJournalC::Append(const std::string& folder, const DownloadEntryC& download) {
    if (folder.empty() || IsPastBound(folder, &pastBound_)) {
        return false;
    }
    TextBufferC entry;
    WriteJournalEntry(download, &entry);
    if (!AppendJournalEntry(disk_, folder, std::string_view(entry.GetData(), entry.GetLength()),
                            &position_)) {
        return false;
    }
    // Only the first waiting file starts the timer; later appends leave firstWaiting_ alone.
    if (waiting_++ == 0) {
        firstWaiting_ = Now();
    }
    return true;
}

bool GalleryJournalC::IsDue() const {
    return waiting_ > 0 &&
           (waiting_ >= limits_.maxFiles || Now() - firstWaiting_ >= limits_.maxMilliseconds);
}

GalleryContentsC GalleryJournalC::Adopt(SnapshotC snapshot, const std::string& folder) {
    position_ = std::move(snapshot.position);
    pastBound_ = snapshot.pastBound;
    return ReadEntries(snapshot.entries, folder);
}

GalleryContentsC GalleryJournalC::ReadNew(const std::string& folder) {
    if (folder.empty() || IsPastBound(folder, &pastBound_)) {
        return {};
    }
    return ReadEntries(ReadJournalEntries(folder, &position_), folder);
}

void GalleryJournalC::Clear(const std::string& folder) {
    if (!folder.empty() && !IsPastBound(folder, &pastBound_)) {
        RemoveJournal(disk_, folder, &position_);
    }
    // No file waits afterwards, even when the journal stayed on disk because it is past its bound.
    waiting_ = 0;
}

GalleryContentsC GalleryJournalC::ReadEntries(const std::string& text, const std::string& folder) {
    GalleryContentsC entries;
    for (const std::string_view entry : SplitJournalEntries(text)) {
        if (!ReadJournalEntry(entry, &entries)) {
            LogLine("Skipping a damaged journal entry of %s", folder.c_str());
        }
    }
    return entries;
}

}  // namespace galleries
