// Uses of a gallery (galleries/gallery/gallery.h) that clang's thread-safety analysis must
// accept: each operation with the gallery's mutex held, its store's or its own; and, one per
// FM_MISUSE number, a call that it must refuse. Compiled only, never run (CMakeLists.txt beside
// this file).
#include "galleries/gallery/gallery.h"

namespace {

using galleries::GalleryC;

int CountFiles(GalleryC& gallery) {
#if FM_MISUSE == 1
    return gallery.GetFileCount();  // without the gallery's mutex
#else
    platform::ReentrantLockC lock(gallery.GetMutex());
    return gallery.GetFileCount();
#endif
}

// Each gallery has its capability: another gallery's mutex does not cover this one.
bool IsGone(const GalleryC& gallery, const GalleryC& other) {
#if FM_MISUSE == 2
    platform::ReentrantLockC lock(other.GetMutex());
#else
    platform::ReentrantLockC lock(gallery.GetMutex());
    platform::ReentrantLockC otherLock(other.GetMutex());
#endif
    return gallery.IsDeleted() && other.IsDeleted();
}

// Where the analysis cannot see that the caller holds the mutex (a store that holds its own,
// which guards its galleries), the gallery is asserted held.
std::string NameUnderHeldMutex(const GalleryC& gallery) {
    gallery.AssertHeld();
    return gallery.GetName();
}

}  // namespace

int Use() {
    GalleryC gallery(nullptr);
    GalleryC other(nullptr);
    const int count = CountFiles(gallery) + (IsGone(gallery, other) ? 1 : 0);
    platform::ReentrantLockC lock(gallery.GetMutex());
    return count + static_cast<int>(NameUnderHeldMutex(gallery).size());
}
