// The gallery disk of the process itself: every operation is done directly, with the semantics
// of the broker's operations (engine/util/broker.h) done without the broker.
#pragma once

#include "galleries/disk/gallery_disk.h"

namespace galleries {

class DirectGalleryDiskC : public GalleryDiskI {
public:
    GalleryDiskEntryC Look(const std::string& path) const override;
    bool List(const std::string& folder, std::vector<GalleryDiskEntryC>* entries) const override;
    bool CreateFolder(const std::string& path) override;
    bool WriteFile(const std::string& path, std::string_view bytes) override;
    bool AppendToFile(const std::string& path, std::string_view bytes) override;
    bool Move(const std::string& source, const std::string& target) override;
    bool DeleteFile(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool Recycle(const std::string& path) override;
};

// The one direct disk that galleries without store share; it keeps no state.
GalleryDiskI& GetDirectGalleryDisk();

}  // namespace galleries
