// The gallery that holds files and download records, as they see it: where its files lie and
// the disk it works through, and the gallery itself for those who step from a file to its
// gallery.
#pragma once

#include <string>

#include "galleries/disk/gallery_disk.h"

namespace galleries {

class GalleryC;

class GalleryPlaceI {
public:
    virtual GalleryC* GetGallery() = 0;
    // The gallery folder's path; empty for a gallery without folder.
    virtual std::string GetFolderPath() const = 0;
    // The disk that the gallery works through (gallery_disk.h).
    virtual GalleryDiskI& GetDisk() const = 0;

protected:
    ~GalleryPlaceI() = default;
};

}  // namespace galleries
