// The slideshow navigator: the cursor of a browser window over the galleries of its
// gallery store, i.e. the current gallery and the current file that the picture view shows. The
// toolbar's previous and next actions, the delete actions, the slideshow timer, the Go To
// Gallery dialog and description documents shown in the browser move it.
//
// What happens at the ends of a gallery and of the store depends on the scope
// (NavigatorScope). In the following state the navigator follows a running download: Next takes
// the files that the download has just stored (the store listener's queue).
//
// Besides the store's galleries it can hold one temporary gallery of its own (a description
// document shown in the browser that is none of the store's galleries); while it does, stepping
// and deleting act on it.
//
// Every stepping and deleting operation takes `dry`: with it set nothing moves and the result
// only says whether the step would succeed. The navigator runs on its window's thread only; the
// store operations it calls take the store's mutex, and what it reads of a gallery itself it
// reads under the gallery's mutex (GalleryC::GetMutex).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/thread_checker.h"

namespace galleries {

class GalleryC;
class GalleryFileC;
class GalleryStoreC;
class GalleryStoreI;

// The scope by its stored number.
enum class NavigatorScope : int32_t {
    kStop = 0,         // stop at both ends
    kWrapGallery = 1,  // wrap around inside the gallery
    // Go on with the next (previous) gallery's first file; stop at the ends of the store (at the
    // end, while following a download, go on with its newest stored files).
    kNextGallery = 2,
    kWrapStore = 3,  // as kNextGallery, wrapping around the store
};

// The state by its stored number.
enum class NavigatorState : int32_t {
    kNormal = 1,
    kFollowing = 2,  // following a running download
};

class SlideNavigatorC {
public:
    SlideNavigatorC() = default;
    // Deletes the temporary gallery.
    virtual ~SlideNavigatorC();
    SlideNavigatorC(const SlideNavigatorC&) = delete;
    SlideNavigatorC& operator=(const SlideNavigatorC&) = delete;

    // The store (not owned) whose galleries the navigator walks; false when it is not
    // a store made by CreateGalleryStore.
    virtual bool SetStore(GalleryStoreI* store);
    virtual void SetScope(NavigatorScope scope) {
        thread_.AssertCurrent();
        scope_ = scope;
    }
    virtual void SetState(NavigatorState state) {
        thread_.AssertCurrent();
        state_ = state;
    }
    // Drops the temporary gallery; the gallery becomes current with no current file. The
    // temporary gallery itself stays, with no current file.
    virtual void SetGallery(GalleryC* gallery);
    // The temporary gallery when there is one, else the current gallery; none when it
    // is deleted or not set.
    virtual GalleryC* GetGallery();
    // The temporary gallery's current file when there is one, else the current file;
    // none when it is deleted or not set.
    virtual GalleryFileC* GetFile();
    // The current file's 1-based index among its gallery's files that are not deleted,
    // and the gallery's file count; 0 and 0 when there is no current file and gallery.
    virtual void GetPosition(int32_t* index, int32_t* count);
    // One step; false when there is nowhere to go.
    virtual bool Next(bool dry) { return StepFile(Direction::kForward, dry); }
    virtual bool Previous(bool dry) { return StepFile(Direction::kBackward, dry); }
    virtual bool NextGallery(bool dry) { return StepGallery(Direction::kForward, dry); }
    virtual bool PreviousGallery(bool dry) { return StepGallery(Direction::kBackward, dry); }
    // Deletes the current file (Recycle Bin when `recycle`) and moves on to the next
    // file of its gallery, else the previous one; the gallery goes with its last file. False
    // when there is no current file, and when the deletion on disk failed (the navigator still
    // moves on when the file was taken out of its gallery).
    virtual bool DeleteFile(bool recycle, bool dry);
    // Deletes the current gallery and moves on to the first file of the next gallery.
    // False when there is no current gallery, and when the deletion on disk failed.
    virtual bool DeleteGallery(bool recycle, bool dry);
    // Makes the file of that path current (in the temporary gallery first); false when
    // no gallery of the store holds it, or it is no picture and `picturesOnly` is set.
    virtual bool GoToFile(const std::string& path, bool picturesOnly);
    // Drops the temporary gallery and makes the first file of the gallery of that
    // folder current; false when no gallery with files has that folder.
    virtual bool GoToGallery(const std::string& folderPath);
    // Takes over `gallery` as the temporary gallery (the old one is deleted); its
    // first file that is not deleted becomes its current file.
    virtual void SetTemporaryGallery(std::unique_ptr<GalleryC> gallery);
    // The temporary gallery unless it is deleted; else none.
    virtual GalleryC* GetTemporaryGallery();
    // The file becomes current and its gallery the current gallery; none clears the
    // current file only.
    virtual void SetFile(GalleryFileC* file);
    // Steps to the oldest file on the store's stored-files queue that qualifies (any
    // file in the next-gallery scope, else one of the current gallery); files of other galleries
    // are dropped from the queue, also by the dry form. The qualifying file leaves the queue unless
    // dry.
    virtual bool TakeStoredFile(bool dry);
    // Deletes the temporary gallery.
    virtual void ClearTemporary();
    // The deletions of the temporary gallery; false when there is nothing to
    // delete or the deletion on disk failed.
    virtual bool DeleteTemporaryFile(bool recycle, bool dry);
    virtual bool DeleteTemporaryGallery(bool recycle, bool dry);
    // Makes the temporary gallery's file of that path current.
    virtual bool GoToTemporaryFile(const std::string& path, bool picturesOnly);

    NavigatorScope GetScope() const {
        thread_.AssertCurrent();
        return scope_;
    }
    NavigatorState GetState() const {
        thread_.AssertCurrent();
        return state_;
    }

private:
    // Which way a step goes: to the later files and galleries, or to the earlier ones.
    enum class Direction { kForward, kBackward };

    // Unless dry, SetFile (file); true when there is a file.
    bool StepTo(GalleryFileC* file, bool dry) FM_REQUIRES(thread_);
    // Next (forward) and Previous (backward); only forward steps follow a running download.
    bool StepFile(Direction direction, bool dry);
    // NextGallery (forward) and PreviousGallery (backward); only forward steps go on with a
    // running download at the end of the store.
    bool StepGallery(Direction direction, bool dry);
    // The gallery's first file going forward, its last going backward.
    GalleryFileC* GetStartFile(Direction direction, GalleryC* gallery) FM_REQUIRES(thread_);
    // The first file of the next (forward) or previous (backward) gallery with files, from the
    // file's gallery, else from the gallery, else from the end of the store behind the step.
    GalleryFileC* GetFirstFileOfGalleryBeyond(Direction direction, GalleryC* gallery,
                                              GalleryFileC* file) FM_REQUIRES(thread_);
    // The first file of the store's gallery with files whose location and name are these
    // (without regard to case); none when there is none.
    GalleryFileC* FindGalleryFirstFile(const std::string& location, const std::string& name)
        FM_REQUIRES(thread_);

    GalleryStoreC* store_ FM_GUARDED_BY(thread_) = nullptr;
    GalleryC* gallery_ FM_GUARDED_BY(thread_) = nullptr;
    GalleryFileC* file_ FM_GUARDED_BY(thread_) = nullptr;
    NavigatorScope scope_ FM_GUARDED_BY(thread_) = NavigatorScope::kStop;
    NavigatorState state_ FM_GUARDED_BY(thread_) = NavigatorState::kNormal;
    std::unique_ptr<GalleryC> temporaryGallery_ FM_GUARDED_BY(thread_);
    GalleryFileC* temporaryFile_ FM_GUARDED_BY(thread_) = nullptr;
    const platform::ThreadCheckerC thread_;  // its window's, which made it
};

// A navigator without store, in the stop scope and the normal state.
std::unique_ptr<SlideNavigatorC> CreateSlideNavigator();

}  // namespace galleries
