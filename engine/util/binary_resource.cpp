/*
 * Copies a module's "BINARY" resource into a part file beside the target. Once that file is
 * written and closed, it takes the target's place; any failure after the part file exists deletes
 * it.
 */
#include "engine/util/binary_resource.h"

#include <memory>
#include <optional>
#include <string_view>

#include "engine/util/output_file.h"
#include "platform/base/resources.h"
#include "platform/shell/file_operations.h"

namespace engine {

bool ExtractBinaryResource(platform::ModuleHandle module, uint32_t id, const std::string& path) {
    const std::optional<std::string_view> bytes = platform::FindResource(module, "BINARY", id);
    if (!bytes || bytes->empty()) {
        return false;
    }
    std::string partName;
    std::unique_ptr<OutputFileC> file = CreateFileBeside(path, true, &partName);
    if (!file) {
        return false;
    }
    const bool written = file->Write(bytes->data(), bytes->size());
    // Close comes first in the chain, so it runs even after a failed write.
    if (file->Close() && written && platform::ReplaceFile(partName, path)) {
        return true;
    }
    platform::DeleteFile(partName);
    return false;
}

}  // namespace engine
