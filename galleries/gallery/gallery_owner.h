// What a gallery asks of the gallery store that holds it.
#pragma once

#include <string>

#include "platform/base/reentrant_mutex.h"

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
    // The mutex that guards the owner's galleries (GalleryC::GetMutex): the owner's own, which
    // it holds whenever it uses one of them.
    virtual platform::ReentrantMutexC& GetMutex() = 0;

protected:
    ~GalleryOwnerI() = default;
};

}  // namespace galleries
