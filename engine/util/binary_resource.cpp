#include "engine/util/binary_resource.h"

#include <fcntl.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/util/output_file.h"
#include "platform/base/resources.h"
#include "platform/base/thread_info.h"
#include "platform/shell/file_operations.h"

namespace {

constexpr int kNameAttempts = 100;

// Creates a new file beside `path`, named after it, the calling thread and a serial number, and
// opens it for binary writing; an existing entry is never opened. Gives its name in `name`.
std::unique_ptr<OutputFileC> CreateFileBeside(const std::string& path, std::string* name) {
    const std::string stem = path + "." + std::to_string(platform::GetCurrentThreadId()) + ".";
    for (int serial = 0; serial < kNameAttempts; ++serial) {
        *name = stem + std::to_string(serial) + ".part";
        const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return std::make_unique<OutputFileC>(fd, true);
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace

bool ExtractBinaryResource(platform::ModuleHandle module, uint32_t id, const std::string& path) {
    const std::optional<std::string_view> bytes = platform::FindResource(module, "BINARY", id);
    if (!bytes || bytes->empty()) {
        return false;
    }
    std::string partName;
    std::unique_ptr<OutputFileC> file = CreateFileBeside(path, &partName);
    if (!file) {
        return false;
    }
    const bool written = file->Write(bytes->data(), bytes->size());
    if (file->Close() && written && platform::ReplaceFile(partName, path)) {
        return true;
    }
    platform::DeleteFile(partName);
    return false;
}
