// What a gallery asks of the gallery store that holds it.
#pragma once

#include <string>

namespace galleries {

class GalleryC;

class GalleryOwnerI {
public:
    // The broker policy id for the file operations in the gallery location; none when the
    // owner has none.
    virtual const char* GetBrokerPolicyName() const = 0;
    // Renames one of the owner's galleries (GalleryC::RenameFolder) and files it under the name
    // it then has.
    virtual bool RenameGallery(GalleryC* gallery, const std::string& newName) = 0;

protected:
    ~GalleryOwnerI() = default;
};

}  // namespace galleries
