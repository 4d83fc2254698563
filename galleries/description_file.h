// A gallery's own description file in its folder: which file it is (the one named after the
// gallery, else the first ".xml" file whose root is a gallery element), the state in which the
// gallery last read or wrote it, and reading it into the gallery and writing the gallery's
// document over it. It reads and writes through the gallery's element (GdfElementI) and knows
// the folder it lies in (GalleryFolderC, owned by the same gallery, which outlives it); it owns
// neither. When to read or write, under the gallery lock, is the gallery's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/util/file_info.h"
#include "galleries/gdf_element.h"
#include "platform/xml/xml_document.h"

class GalleryFolderC;
class TextBufferC;

// The bounds of a description file that is read: a gallery of two hundred thousand files
// stays within both, and a file that another program put into a gallery folder cannot take the
// process's memory.
inline constexpr size_t kMaxDescriptionBytes = size_t{64} << 20;
inline constexpr size_t kMaxDescriptionNodes = size_t{4} << 20;

struct DescriptionBoundsC {
    size_t maxBytes = kMaxDescriptionBytes;
    size_t maxNodes = kMaxDescriptionNodes;
};

// The bounds in force for every description file (and journal entry) that the process reads;
// the defaults unless set. Setting them is for a caller that owns the whole process (a test
// program), before any gallery is read.
DescriptionBoundsC GetDescriptionBounds();
void SetDescriptionBounds(const DescriptionBoundsC& bounds);

// Loads a description file into the document within those bounds; false when it does not
// load, logged when it passes a bound.
bool LoadDescriptionDocument(const platform::XmlDocumentC& document, const std::string& path);

// The whole description document of an element in the mode, in the file's bytes: the XML and
// style sheet declarations, then the element. False when the element cannot be written out.
bool WriteGdfDocument(const GdfElementI& element, GdfType mode, TextBufferC* buffer);

class DescriptionFileC {
public:
    explicit DescriptionFileC(const GalleryFolderC& folder) : folder_(folder) {}
    DescriptionFileC(const DescriptionFileC&) = delete;
    DescriptionFileC& operator=(const DescriptionFileC&) = delete;

    // The file's name in the folder; empty while the gallery has none.
    const std::string& GetFileName() const { return fileName_; }
    void SetFileName(std::string name) { fileName_ = std::move(name); }
    // Empty without file name or folder.
    std::string GetPath() const;
    // The description file that the folder holds; empty when there is none.
    std::string Find() const;
    // The file or its folder is gone (not merely busy or unreadable).
    bool IsGone() const;

    // What became of the file since the gallery last read or wrote it.
    enum class ChangeC { kNone, kChanged, kUnreadable };
    // Looks at the file's state, not its contents. A change counts as seen once AcceptChange is
    // called (after the changed file was read and taken over); until then it is found again.
    ChangeC LookForChange();
    void AcceptChange() { seen_ = found_; }

    // Reads the file into the gallery (GdfType::kGallery). Its state is taken first: a write that
    // lands while the file is read shows as a change. False, with the state as it was, when the
    // file cannot be read or holds no gallery element; else what the gallery's reading gives.
    bool Load(GdfElementI* gallery);
    // Puts the document in place of the file as a whole, through the folder's disk, and takes the
    // new file's state; a gallery without file name takes "<gallery name>.xml" first. False when
    // the file cannot be written.
    bool Write(const TextBufferC& document);
    // After the folder took a new name: gives the file the name "<new name>.xml" as well; false
    // when that move fails (the file keeps the name it really has).
    bool FollowFolderName();

private:
    // The file's state now; false when it cannot be read.
    bool ReadStamp(FileStampC* stamp) const { return ReadFileStamp(GetPath(), stamp); }

    const GalleryFolderC& folder_;
    std::string fileName_;
    FileStampC seen_;   // when the gallery last read or wrote the file
    FileStampC found_;  // by the last look, or when it was last seen
};
