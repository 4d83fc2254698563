// The gallery disk of a gallery store: every change to the gallery folders goes through the
// broker program of the store's policy id when the process runs in protected mode, and is done
// directly otherwise (engine/util/broker.h decides). Looking, and appending to the journal, for
// which the broker has no command, are done directly.
#pragma once

#include <string>
#include <utility>

#include "galleries/disk/direct_gallery_disk.h"

namespace galleries {

class BrokerGalleryDiskC final : public DirectGalleryDiskC {
public:
    // An empty id: every change is done directly.
    explicit BrokerGalleryDiskC(std::string policyId) : policyId_(std::move(policyId)) {}

    bool CreateFolder(const std::string& path) override;
    bool WriteFile(const std::string& path, std::string_view bytes) override;
    bool Move(const std::string& source, const std::string& target) override;
    bool DeleteFile(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool Recycle(const std::string& path) override;

private:
    // None for an empty id.
    const char* PolicyId() const { return policyId_.empty() ? nullptr : policyId_.c_str(); }

    std::string policyId_;
};

}  // namespace galleries
