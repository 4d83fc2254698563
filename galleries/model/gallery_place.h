// The gallery that holds files and download records, as they see it: where its files lie and
// the broker policy for that place, and the gallery itself for those who step from a file to its
// gallery.
#pragma once

#include <string>

namespace galleries {

class GalleryC;

class GalleryPlaceI {
public:
    virtual GalleryC* GetGallery() = 0;
    // The gallery folder's path; empty for a gallery without folder.
    virtual std::string GetFolderPath() const = 0;
    // The broker policy id for the file operations in the gallery folder; none without.
    virtual const char* GetBrokerPolicyName() const = 0;

protected:
    ~GalleryPlaceI() = default;
};

}  // namespace galleries
