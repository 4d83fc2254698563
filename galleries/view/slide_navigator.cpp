// The slideshow navigator: stepping, deleting and going to files over a gallery store and one
// temporary gallery.
#include "galleries/view/slide_navigator.h"

#include <strings.h>

#include "galleries/gallery/gallery.h"
#include "galleries/model/gallery_file.h"
#include "galleries/store/gallery_store.h"
#include "platform/shell/file_operations.h"

namespace galleries {

namespace {

// Case-insensitive whole-string equality: the lengths must match, so a prefix never counts as
// equal. It is used for gallery roots, gallery names and file paths.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The position of the last separator of a path on disk ("/", or "\" of the description-file
// form); npos when there is none.
size_t LastSeparator(const std::string& path) {
    // Either separator counts, so "C:\pics\trip\a.jpg" and "/pics/trip/a.jpg" both split before
    // "a.jpg".
    return path.find_last_of("/\\");
}

// The gallery is deleted. A store's gallery is shared with a download job's thread: it is read
// under the gallery's mutex.
bool IsDeletedGallery(const GalleryC& gallery) {
    // The mutex is reentrant, so a caller that already holds it can still call this.
    platform::ReentrantLockC lock(gallery.GetMutex());
    return gallery.IsDeleted();
}

}  // namespace

std::unique_ptr<SlideNavigatorC> CreateSlideNavigator() {
    return std::make_unique<SlideNavigatorC>();
}

SlideNavigatorC::~SlideNavigatorC() = default;

// Only a GalleryStoreC is accepted. Another kind leaves store_ null and returns false, while a
// null store clears store_ and returns true.
bool SlideNavigatorC::SetStore(GalleryStoreI* store) {
    thread_.AssertCurrent();
    store_ = dynamic_cast<GalleryStoreC*>(store);
    return store == nullptr || store_ != nullptr;
}

void SlideNavigatorC::SetGallery(GalleryC* gallery) {
    thread_.AssertCurrent();
    // Handing back the temporary gallery only forgets its current file. The next StepFile then
    // starts from its first or last file.
    if (gallery != nullptr && gallery == temporaryGallery_.get()) {
        temporaryFile_ = nullptr;
        return;
    }
    // Any other gallery drops the temporary gallery and starts the store gallery with no current
    // file.
    ClearTemporary();
    gallery_ = gallery;
    file_ = nullptr;
}

GalleryC* SlideNavigatorC::GetGallery() {
    thread_.AssertCurrent();
    // While a temporary gallery exists it hides the store gallery. A deleted gallery reads as
    // none.
    if (temporaryGallery_ != nullptr) {
        return IsDeletedGallery(*temporaryGallery_) ? nullptr : temporaryGallery_.get();
    }
    return gallery_ == nullptr || IsDeletedGallery(*gallery_) ? nullptr : gallery_;
}

GalleryFileC* SlideNavigatorC::GetFile() {
    thread_.AssertCurrent();
    // A file marked deleted reads as no current file, so the caller sees null until the navigator
    // moves on.
    if (temporaryGallery_ != nullptr) {
        return temporaryFile_ == nullptr || temporaryFile_->IsDeleted() ? nullptr : temporaryFile_;
    }
    return file_ == nullptr || file_->IsDeleted() ? nullptr : file_;
}

void SlideNavigatorC::GetPosition(int32_t* index, int32_t* count) {
    thread_.AssertCurrent();
    int32_t i = 0;
    int32_t n = 0;
    // With neither a temporary gallery nor a complete store position (file, gallery and store),
    // both outputs stay 0.
    if (temporaryGallery_ != nullptr) {
        platform::ReentrantLockC lock(temporaryGallery_->GetMutex());
        i = temporaryGallery_->GetFileIndex(temporaryFile_);
        n = temporaryGallery_->GetFileCount();
    } else if (file_ != nullptr && gallery_ != nullptr && store_ != nullptr) {
        // The store's galleries are shared with a download job's thread.
        platform::ReentrantLockC lock(gallery_->GetMutex());
        i = gallery_->GetFileIndex(file_);
        n = gallery_->GetFileCount();
    }
    if (index != nullptr) {
        *index = i;
    }
    if (count != nullptr) {
        *count = n;
    }
}

// A dry step only reports whether the step could happen; only a real step moves.
bool SlideNavigatorC::StepTo(GalleryFileC* file, bool dry) {
    if (file == nullptr) {
        return false;
    }
    if (!dry) {
        SetFile(file);
    }
    return true;
}

// Requires store_ to be set; every caller checks it first.
GalleryFileC* SlideNavigatorC::GetStartFile(Direction direction, GalleryC* gallery) {
    return direction == Direction::kForward ? store_->GetFirstFile(gallery)
                                            : store_->GetLastFile(gallery);
}

GalleryFileC* SlideNavigatorC::GetFirstFileOfGalleryBeyond(Direction direction, GalleryC* gallery,
                                                           GalleryFileC* file) {
    return direction == Direction::kForward ? store_->GetFirstFileOfNextGallery(gallery, file)
                                            : store_->GetFirstFileOfPreviousGallery(gallery, file);
}

bool SlideNavigatorC::StepFile(Direction direction, bool dry) {
    thread_.AssertCurrent();
    const bool forward = direction == Direction::kForward;
    if (temporaryGallery_ != nullptr) {
        // Without a current file, from the gallery's first (last) file.
        platform::ReentrantLockC lock(temporaryGallery_->GetMutex());
        GalleryFileC* to = forward ? temporaryGallery_->GetNextFile(temporaryFile_)
                                   : temporaryGallery_->GetPreviousFile(temporaryFile_);
        if (to != nullptr && !dry) {
            temporaryFile_ = to;
        }
        return to != nullptr;
    }
    if (store_ == nullptr) {
        return false;
    }
    // While following, forward steps take files from the download target's queue instead of
    // walking the gallery.
    if (forward && state_ == NavigatorState::kFollowing) {
        return TakeStoredFile(dry);
    }
    // The gallery is refreshed only for a real step, so a dry probe leaves the store untouched.
    if (!dry && gallery_ != nullptr) {
        store_->RefreshGallery(gallery_);
    }
    GalleryFileC* to = nullptr;
    if (file_ != nullptr) {
        to = forward ? store_->GetNextFile(file_) : store_->GetPreviousFile(file_);
    } else if (gallery_ != nullptr) {
        to = GetStartFile(direction, gallery_);
    }
    if (to != nullptr) {
        return StepTo(to, dry);
    }
    // At the end of the gallery the scope decides. kWrapGallery restarts at the other end of the
    // same gallery, kNextGallery and kWrapStore cross into another gallery, and any other scope
    // stops.
    switch (scope_) {
        case NavigatorScope::kWrapGallery:
            return StepTo(GetStartFile(direction, gallery_), dry);
        case NavigatorScope::kNextGallery:
        case NavigatorScope::kWrapStore:
            return StepGallery(direction, dry);
        default:
            return false;
    }
}

bool SlideNavigatorC::StepGallery(Direction direction, bool dry) {
    thread_.AssertCurrent();
    if (store_ == nullptr) {
        return false;
    }
    // A dry probe neither refreshes the store nor drops the temporary gallery.
    if (!dry) {
        store_->RefreshAll(false);
        ClearTemporary();
    }
    // From the current file's gallery; else from the current gallery (also an empty one);
    // else from the end of the store behind the step.
    GalleryFileC* to = GetFirstFileOfGalleryBeyond(direction, gallery_, file_);
    if (to != nullptr) {
        return StepTo(to, dry);
    }
    switch (scope_) {
        case NavigatorScope::kNextGallery:
            // A backward step, or a forward step in kNormal state, stops at the last gallery. Any
            // other forward step switches to following and takes the next stored file.
            if (direction == Direction::kBackward || state_ == NavigatorState::kNormal) {
                return false;
            }
            if (!dry) {
                state_ = NavigatorState::kFollowing;
            }
            return TakeStoredFile(dry);
        case NavigatorScope::kWrapStore:
            // Null gallery and file start from the store's end behind the step, so the step wraps
            // around the whole store.
            return StepTo(GetFirstFileOfGalleryBeyond(direction, nullptr, nullptr), dry);
        default:
            return false;
    }
}

bool SlideNavigatorC::TakeStoredFile(bool dry) {
    thread_.AssertCurrent();
    if (store_ == nullptr) {
        return false;
    }
    // Pops files until one belongs to the scope: any gallery under kNextGallery, otherwise only
    // the current gallery. Files that do not fit are dropped from the queue even by a dry call.
    DownloadTargetI* target = store_->GetDownloadTarget();
    for (GalleryFileC* file = target->PopStoredFile(dry); file != nullptr;
         file = target->PopStoredFile(dry)) {
        if (scope_ == NavigatorScope::kNextGallery || file->GetGallery() == gallery_) {
            return StepTo(file, dry);
        }
        // A file of another gallery: off the queue in both forms (the real form took it off
        // already).
        if (dry) {
            target->PopStoredFile(false);
        }
    }
    return false;
}

bool SlideNavigatorC::DeleteFile(bool recycle, bool dry) {
    thread_.AssertCurrent();
    if (temporaryGallery_ != nullptr) {
        return DeleteTemporaryFile(recycle, dry);
    }
    if (store_ == nullptr || file_ == nullptr || file_->IsDeleted()) {
        return false;
    }
    if (dry) {
        return true;
    }
    if (gallery_ != nullptr) {
        store_->RefreshGallery(gallery_);
    }
    // The neighbour is chosen before the delete, because the store cannot step from a file once it
    // is deleted. The following file is preferred, then the preceding one.
    GalleryFileC* next = store_->GetNextFile(file_);
    if (next == nullptr) {
        next = store_->GetPreviousFile(file_);
    }
    GalleryFileC* deletedFile = file_;
    const bool deleted = store_->DeleteFile(recycle, deletedFile);
    // The position moves only when the file really became deleted. Without a neighbour, file_
    // stays on the deleted file and GetFile reports null.
    if (next != nullptr && deletedFile->IsDeleted()) {
        SetFile(next);
    }
    return deleted;
}

bool SlideNavigatorC::DeleteGallery(bool recycle, bool dry) {
    thread_.AssertCurrent();
    if (temporaryGallery_ != nullptr) {
        return DeleteTemporaryGallery(recycle, dry);
    }
    if (store_ == nullptr || gallery_ == nullptr || IsDeletedGallery(*gallery_)) {
        return false;
    }
    if (dry) {
        return true;
    }
    // The next gallery's first file is found from freshly refreshed galleries before the current
    // one goes away.
    store_->RefreshAll(false);
    GalleryFileC* next = store_->GetFirstFileOfNextGallery(gallery_, file_);
    const bool deleted = store_->DeleteGallery(recycle, gallery_);
    if (next != nullptr && IsDeletedGallery(*gallery_)) {
        SetFile(next);
    }
    return deleted;
}

GalleryFileC* SlideNavigatorC::FindGalleryFirstFile(const std::string& location,
                                                    const std::string& name) {
    // Walks the store gallery by gallery through each first file, from the store's start. Each
    // gallery's mutex is held while its root folder and name are compared.
    for (GalleryFileC* first = store_->GetFirstFileOfNextGallery(nullptr, nullptr);
         first != nullptr; first = store_->GetFirstFileOfNextGallery(nullptr, first)) {
        GalleryC* gallery = first->GetGallery();
        platform::ReentrantLockC lock(gallery->GetMutex());
        if (EqualsNoCase(gallery->GetRootFolder(), location) &&
            EqualsNoCase(gallery->GetName(), name)) {
            return first;
        }
    }
    return nullptr;
}

// The temporary gallery is searched first. When it has no match, the search falls back to the
// store and the temporary gallery stays until a store file is found.
bool SlideNavigatorC::GoToFile(const std::string& path, bool picturesOnly) {
    thread_.AssertCurrent();
    if (temporaryGallery_ != nullptr && GoToTemporaryFile(path, picturesOnly)) {
        return true;
    }
    if (store_ == nullptr) {
        return false;
    }
    const size_t fileSeparator = LastSeparator(path);
    if (fileSeparator == std::string::npos) {
        return false;
    }
    // For "/data/trips/rome/a.jpg", folder is "/data/trips/rome", name "rome" and location
    // "/data/trips".
    const std::string folder = path.substr(0, fileSeparator);
    const size_t gallerySeparator = LastSeparator(folder);
    if (gallerySeparator == std::string::npos) {
        return false;
    }
    const std::string name = folder.substr(gallerySeparator + 1);
    const std::string location = folder.substr(0, gallerySeparator);
    GalleryFileC* first = FindGalleryFirstFile(location, name);
    if (first == nullptr) {
        return false;
    }
    for (GalleryFileC* file = first; file != nullptr; file = store_->GetNextFile(file)) {
        if (!EqualsNoCase(file->GetPath(), path)) {
            continue;
        }
        // The first path match decides: when it is not a picture and only pictures are wanted, the
        // search ends with false.
        if (picturesOnly && !file->IsPicture()) {
            return false;
        }
        ClearTemporary();
        SetFile(file);
        return true;
    }
    return false;
}

bool SlideNavigatorC::GoToGallery(const std::string& folderPath) {
    thread_.AssertCurrent();
    // The temporary gallery is dropped before the lookup, so it is gone even when no gallery is
    // found.
    ClearTemporary();
    if (store_ == nullptr) {
        return false;
    }
    const size_t separator = LastSeparator(folderPath);
    // A path without a separator is used whole as both the name and the location.
    const std::string name =
        separator == std::string::npos ? folderPath : folderPath.substr(separator + 1);
    const std::string location =
        separator == std::string::npos ? folderPath : folderPath.substr(0, separator);
    GalleryFileC* first = FindGalleryFirstFile(location, name);
    if (first == nullptr) {
        return false;
    }
    SetFile(first);
    return true;
}

void SlideNavigatorC::SetTemporaryGallery(std::unique_ptr<GalleryC> gallery) {
    thread_.AssertCurrent();
    // Takes ownership of the gallery and places the position on its first file. A null gallery
    // leaves neither gallery nor file.
    temporaryGallery_ = std::move(gallery);
    temporaryFile_ = nullptr;
    if (temporaryGallery_ != nullptr) {
        platform::ReentrantLockC lock(temporaryGallery_->GetMutex());
        temporaryFile_ = temporaryGallery_->GetNextFile(nullptr);
    }
}

GalleryC* SlideNavigatorC::GetTemporaryGallery() {
    thread_.AssertCurrent();
    return temporaryGallery_ == nullptr || IsDeletedGallery(*temporaryGallery_)
               ? nullptr
               : temporaryGallery_.get();
}

void SlideNavigatorC::SetFile(GalleryFileC* file) {
    thread_.AssertCurrent();
    // The current gallery follows the file's gallery; a null file keeps the gallery as it was.
    file_ = file;
    if (file != nullptr) {
        gallery_ = file->GetGallery();
    }
}

void SlideNavigatorC::ClearTemporary() {
    thread_.AssertCurrent();
    temporaryFile_ = nullptr;
    // Destroys the owned temporary gallery, so any pointers into it are no longer valid.
    temporaryGallery_.reset();
}

bool SlideNavigatorC::DeleteTemporaryFile(bool recycle, bool dry) {
    thread_.AssertCurrent();
    if (temporaryGallery_ == nullptr || temporaryFile_ == nullptr || temporaryFile_->IsDeleted()) {
        return false;
    }
    if (dry) {
        return true;
    }
    GalleryC* gallery = temporaryGallery_.get();
    // The lock is held from choosing the neighbour through moving onto it, so the gallery's list
    // cannot change in between.
    platform::ReentrantLockC lock(gallery->GetMutex());
    GalleryFileC* next = gallery->GetNextFile(temporaryFile_);
    if (next == nullptr) {
        next = gallery->GetPreviousFile(temporaryFile_);
    }
    const std::string path = temporaryFile_->GetPath();
    gallery->DeleteFile(recycle, temporaryFile_);
    // Success needs both the deleted mark and the file's disappearance from disk; an empty path
    // counts as gone.
    const bool deleted =
        temporaryFile_->IsDeleted() && (path.empty() || !platform::PathExists(path));
    // Once its last file is deleted, the temporary gallery is deleted as well.
    if (gallery->IsEmpty()) {
        gallery->DeleteGallery(true, recycle);
    }
    if (next != nullptr && temporaryFile_->IsDeleted()) {
        temporaryFile_ = next;
    }
    return deleted;
}

bool SlideNavigatorC::DeleteTemporaryGallery(bool recycle, bool dry) {
    thread_.AssertCurrent();
    if (temporaryGallery_ == nullptr) {
        return false;
    }
    if (dry) {
        return true;
    }
    std::string folder;
    {
        platform::ReentrantLockC lock(temporaryGallery_->GetMutex());
        // The folder path is read before the gallery is deleted, since afterwards it may no longer
        // be available.
        folder = temporaryGallery_->GetFolderPath();
        temporaryGallery_->DeleteGallery(true, recycle);
    }
    // The temporary gallery is dropped whatever the outcome; success means its folder no longer
    // exists on disk.
    const bool deleted = folder.empty() || !platform::PathExists(folder);
    ClearTemporary();
    return deleted;
}

bool SlideNavigatorC::GoToTemporaryFile(const std::string& path, bool picturesOnly) {
    thread_.AssertCurrent();
    if (temporaryGallery_ == nullptr) {
        return false;
    }
    platform::ReentrantLockC lock(temporaryGallery_->GetMutex());
    for (GalleryFileC* file = temporaryGallery_->GetNextFile(nullptr); file != nullptr;
         file = temporaryGallery_->GetNextFile(file)) {
        // Unlike GoToFile, a path match that is not a picture is skipped and the search goes on
        // through the rest of the gallery.
        if (EqualsNoCase(file->GetPath(), path) && (!picturesOnly || file->IsPicture())) {
            temporaryFile_ = file;
            return true;
        }
    }
    return false;
}

}  // namespace galleries
