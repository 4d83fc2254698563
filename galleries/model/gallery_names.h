// The names that reach paths in a gallery location: checks of names that come from description
// files or from the user, the order of a gallery's file set, and the one place where the
// relative names of description files (with "\" between folders) become paths on disk.
#pragma once

#include <string>
#include <string_view>

namespace galleries {

// The lock file of a gallery folder. No stored file can take this name: stored names never
// hold a ":" (file naming turns it into "-", and relative names with one are refused).
inline constexpr char kGalleryLockFileName[] = ".fetchmere:lock";
// The journal of a gallery folder (journal_file.h); no stored file can take this name either.
inline constexpr char kGalleryJournalFileName[] = ".fetchmere:journal";

// The search index of a gallery location, kept in the location beside the gallery folders
// (gallery_index.h). No gallery folder may take this name.
inline constexpr char kGalleryIndexFileName[] = "index.xml";

// One path component that is not empty, "." or "..", and holds no "/" or "\".
bool IsValidGalleryName(std::string_view name);

// A name that the gallery location keeps for a file of its own: a gallery is neither made nor
// renamed under it.
bool IsReservedGalleryName(std::string_view name);
// The name itself; for a reserved name its first numbered form ("index.xml0"), which a gallery
// takes in its place.
std::string UnreservedGalleryName(std::string name);

// A name that a person may give a gallery: a valid gallery name that holds none of the characters
// / \ : * ? " < > | and no control character, and does not end in "." or a blank.
bool IsAcceptableGalleryName(std::string_view name);

// A name from a document that may name a gallery folder: a valid gallery name without control
// characters, as no name of a stored file holds one either.
bool IsSafeGalleryName(std::string_view name);

// A name relative to a gallery folder that stays inside it: not empty, not absolute, no ":",
// no ".." component, and its last component names a file (not empty, not ".").
bool IsSafeRelativeName(std::string_view name);

// One file name without folders that a file may be renamed to: a safe relative name of one
// component.
bool IsValidFileBaseName(std::string_view name);

// The path of a relative name inside a folder: the folder, "/", the name with every "\" turned
// into "/".
std::string MakeGalleryPath(const std::string& folder, std::string_view relativeName);

// Orders names as a gallery's file set does: ASCII letters without regard to case, "/" and "\"
// alike.
int CompareFileNames(std::string_view a, std::string_view b);
// That order for ordered containers of names.
struct FileNameOrderC {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareFileNames(a, b) < 0;
    }
};

// The part of a name after its last "\" or "/"; the whole name when it has neither.
std::string_view GetFileNamePart(std::string_view name);
// The part of a name up to and including its last "\" or "/"; empty when it has neither.
std::string_view GetFolderPart(std::string_view name);

}  // namespace galleries
