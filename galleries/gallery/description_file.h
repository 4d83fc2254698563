// A gallery's own description file in its folder: which file it is (the one named after the
// gallery, else the first ".xml" file whose root is a gallery element), the state in which the
// gallery last read or wrote it, and reading it into a contents value and writing a document
// over it. It knows the folder it lies in (GalleryFolderC, owned by the same gallery, which
// outlives it) and does not own it. When to read or write, under the gallery lock, and what to
// make of what it read, is the gallery's business.
#pragma once

#include <string>
#include <utility>

#include "engine/util/file_info.h"
#include "galleries/model/gallery_contents.h"

namespace engine {
class TextBufferC;
}  // namespace engine

namespace galleries {

class GalleryFolderC;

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

    // Reads the file (ReadDescriptionFile). Its state is taken first: a write that lands while
    // the file is read shows as a change. False, with the state as it was, when the file cannot
    // be read or holds no gallery element.
    bool Load(GalleryContentsC* contents);
    // Puts the document in place of the file as a whole, through the folder's disk, and takes the
    // new file's state; a gallery without file name takes "<gallery name>.xml" first. False when
    // the file cannot be written.
    bool Write(const engine::TextBufferC& document);
    // After the folder took a new name: gives the file the name "<new name>.xml" as well; false
    // when that move fails (the file keeps the name it really has).
    bool FollowFolderName();

private:
    // The file's state now; false when it cannot be read.
    bool ReadStamp(engine::FileStampC* stamp) const {
        return engine::ReadFileStamp(GetPath(), stamp);
    }

    const GalleryFolderC& folder_;
    std::string fileName_;
    engine::FileStampC seen_;   // when the gallery last read or wrote the file
    engine::FileStampC found_;  // by the last look, or when it was last seen
};

}  // namespace galleries
