// The journal of a gallery folder: the entries of the files stored since the description file
// was last written, one after the other. An entry is the download element of a description file
// holding only that file, in the description file's bytes, ended by a line feed; it is appended
// with one write, so it is in the file system whole once the write returns, and a writer that
// dies in the middle of its write leaves at most the beginning of one entry, which readers skip.
// Readers follow the journal by position and take each entry once. A journal begins with a line
// that names it by a random id, so that a reader never takes a journal made again after a fold
// for the one it read before (file systems hand the same inode number straight back). Every call
// is made under the gallery lock. The journal is changed through the gallery's disk
// (gallery_disk.h) and read directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "galleries/model/gallery_contents.h"

namespace engine {
class TextBufferC;
}  // namespace engine

namespace galleries {

class GalleryDiskI;

// How far a reader has taken a journal: which one, and the bytes of its complete entries.
struct JournalPositionC {
    std::string id;  // the journal's id; empty: none read yet
    uint64_t offset = 0;
};

// Appends the entry to the journal of the gallery folder (made when missing). A position at the
// journal's end moves past the entry. False when the journal cannot be opened or written
// (logged).
bool AppendJournalEntry(GalleryDiskI& disk, const std::string& folder, std::string_view entry,
                        JournalPositionC* position);

// The text of the complete entries after the position; the position moves past them. A journal
// other than the one the position names is read from its beginning; none gives an empty text
// and an empty position.
std::string ReadJournalEntries(const std::string& folder, JournalPositionC* position);

// The entries of a text from ReadJournalEntries, each from its start tag to its end tag; bytes
// in front of an entry's start tag (what a dying writer left) are left out.
std::vector<std::string_view> SplitJournalEntries(std::string_view text);

// Removes the journal; the position becomes empty.
void RemoveJournal(GalleryDiskI& disk, const std::string& folder, JournalPositionC* position);

// One entry: the download element of a gallery's own description file that holds only the
// download's one file, picture type and size included.
void WriteJournalEntry(const DownloadEntryC& download, engine::TextBufferC* entry);
// Appends the download of one entry to the value, as the entry lists it (picture type and size
// included); false for an entry that does not parse.
bool ReadJournalEntry(std::string_view entry, GalleryContentsC* contents);

}  // namespace galleries
