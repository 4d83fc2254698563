/*
 * Sends each change to a gallery folder to the engine broker call, together with the store's
 * policy id. Look, List and AppendToFile are inherited unchanged from DirectGalleryDiskC. An empty
 * id is passed as a null pointer.
 */
#include "galleries/disk/broker_gallery_disk.h"

#include "engine/util/broker.h"

using engine::BrokerCreateFolder;
using engine::BrokerDeleteFile;
using engine::BrokerMoveFile;
using engine::BrokerRecycle;
using engine::BrokerRemoveFolder;
using engine::BrokerWriteFile;

namespace galleries {

bool BrokerGalleryDiskC::CreateFolder(const std::string& path) {
    return BrokerCreateFolder(path, PolicyId());
}

bool BrokerGalleryDiskC::WriteFile(const std::string& path, std::string_view bytes) {
    // The view is passed as pointer and size, so the bytes need not end in a null character.
    return BrokerWriteFile(path, bytes.data(), bytes.size(), PolicyId());
}

bool BrokerGalleryDiskC::Move(const std::string& source, const std::string& target) {
    return BrokerMoveFile(source, target, PolicyId());
}

bool BrokerGalleryDiskC::DeleteFile(const std::string& path) {
    return BrokerDeleteFile(path, PolicyId());
}

bool BrokerGalleryDiskC::RemoveFolder(const std::string& path) {
    return BrokerRemoveFolder(path, PolicyId());
}

bool BrokerGalleryDiskC::Recycle(const std::string& path) {
    return BrokerRecycle(path, PolicyId());
}

}  // namespace galleries
