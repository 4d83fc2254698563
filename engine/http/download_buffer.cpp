#include "engine/http/download_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/http/mime_sniff.h"
#include "engine/util/broker.h"
#include "engine/util/disk_space.h"
#include "engine/util/log_file.h"
#include "engine/util/temp_file.h"
#include "platform/base/mutex.h"

namespace engine {

namespace {

constexpr char kTempExtension[] = "zeq";
constexpr size_t kPathRoom = 4096;

// The looks at the free space of the temporary folder's disk, shared by the buffers of the
// process (their files all lie in that folder): a look whenever they have written
// DownloadBufferC::kDiskCheckBytes together since the last one, and at once while the last look
// found the disk low or after the reserve changed.
class DiskLooksC {
public:
    static DiskLooksC& Get() {
        static DiskLooksC looks;
        return looks;
    }

    // Whether `count` more bytes of a file at `path` leave the disk its reserve; when not, why
    // (HasRoomOnDisk's cause) goes into `error`.
    bool HasRoomFor(const std::string& path, size_t count, int* error) {
        const uint64_t reserve = GetDiskReserve();
        {
            platform::MutexLockC lock(mutex_);
            unchecked_ += static_cast<int64_t>(count);
            if (room_ && reserve == reserve_ && unchecked_ < DownloadBufferC::kDiskCheckBytes) {
                return true;
            }
            unchecked_ = 0;
            reserve_ = reserve;
        }
        const bool room =
            HasRoomOnDisk(path, static_cast<uint64_t>(DownloadBufferC::kDiskCheckBytes) + count);
        *error = errno;
        platform::MutexLockC lock(mutex_);
        room_ = room;
        return room;
    }

private:
    platform::MutexC mutex_;
    bool room_ FM_GUARDED_BY(mutex_) = false;  // what the last look found; none yet
    uint64_t reserve_ FM_GUARDED_BY(mutex_) = 0;
    int64_t unchecked_ FM_GUARDED_BY(mutex_) = 0;  // bytes written since the last look
};

// The folder part of a path: up to its last "/" or "\", whichever comes later.
std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

}  // namespace

DownloadBufferC::DownloadBufferC(size_t memoryLimit)
    : memoryLimit_(std::min(memoryLimit, kMaxMemoryLimit)) {}

DownloadBufferC::~DownloadBufferC() {
    DiscardTempFile();
}

void DownloadBufferC::Release() {
    if (--refCount_ == 0) {
        delete this;
    }
}

bool DownloadBufferC::Append(const void* bytes, size_t count) {
    if (writeFailed_ || !savedPath_.empty()) {
        return false;
    }
    if (InFile()) {
        return AppendToFile(bytes, count);
    }
    // A first piece that memory would not keep goes into the file without a copy in memory.
    if (size_ == 0 && count > memoryLimit_) {
        if (SpillToNewFile(static_cast<const char*>(bytes), count)) {
            size_ = static_cast<int64_t>(count);
            return true;
        }
        KeepInMemory(bytes, count);
        return false;
    }
    KeepInMemory(bytes, count);
    if (static_cast<size_t>(size_) <= memoryLimit_) {
        return true;
    }
    return SpillToNewFile(block_.get(), static_cast<size_t>(size_));
}

void DownloadBufferC::KeepInMemory(const void* bytes, size_t count) {
    const size_t needed = static_cast<size_t>(size_) + count;
    if (!block_) {
        block_ = std::make_unique<char[]>(needed);
        capacity_ = needed;
    } else if (needed > capacity_) {
        const size_t grown = std::max(2 * capacity_, needed);
        auto larger = std::make_unique<char[]>(grown);
        std::memcpy(larger.get(), block_.get(), static_cast<size_t>(size_));
        block_ = std::move(larger);
        capacity_ = grown;
    }
    std::memcpy(block_.get() + size_, bytes, count);
    size_ = static_cast<int64_t>(needed);
}

bool DownloadBufferC::AppendToFile(const void* bytes, size_t count) {
    errno = 0;
    if (!file_) {
        const int fd = ::open(tempPath_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            file_ = std::make_unique<OutputFileC>(fd, true);
        }
    }
    // A copy that ReadAll made is out of date once more bytes arrive.
    block_.reset();
    capacity_ = 0;
    if (file_ && !HasRoomLeft(count)) {
        file_.reset();
        writeFailed_ = true;
        return false;
    }
    if (!file_ || !file_->Write(bytes, count)) {
        writeError_ = errno != 0 ? errno : EIO;
        file_.reset();
        writeFailed_ = true;
        return false;
    }
    size_ += static_cast<int64_t>(count);
    return true;
}

bool DownloadBufferC::SpillToNewFile(const char* data, size_t size) {
    if (data == nullptr) {
        return false;
    }
    char path[kPathRoom];
    errno = 0;
    file_ = CreateHeldTempFile(path, sizeof(path), kTempExtension, true);
    if (!file_) {
        writeError_ = errno != 0 ? errno : EIO;
        return false;
    }
    tempPath_ = path;
    if (!HasRoomLeft(size)) {
        DiscardTempFile();
        return false;
    }
    if (!file_->Write(data, size)) {
        writeError_ = errno != 0 ? errno : EIO;
        DiscardTempFile();
        return false;
    }
    headLength_ = std::min(size, kMaxMemoryLimit);
    std::memcpy(head_, data, headLength_);
    block_.reset();
    capacity_ = 0;
    return true;
}

bool DownloadBufferC::HasRoomLeft(size_t count) {
    int error = 0;
    if (DiskLooksC::Get().HasRoomFor(tempPath_, count, &error)) {
        return true;
    }
    writeError_ = error;
    LogLine("Body not kept: the disk of %s is nearly full", tempPath_.c_str());
    return false;
}

void DownloadBufferC::DiscardTempFile() {
    file_.reset();
    if (InFile()) {
        ::unlink(tempPath_.c_str());
        ReleaseTempFile(tempPath_);
        tempPath_.clear();
    }
}

int64_t DownloadBufferC::ReadAll(void* destination, size_t room) {
    file_.reset();
    if (InFile() && !block_) {
        size_t fileSize = 0;
        block_ = ReadWholeFile(tempPath_.c_str(), &fileSize);
        capacity_ = block_ ? fileSize : 0;
        size_ = static_cast<int64_t>(capacity_);
    }
    if (!block_ || size_ == 0) {
        return -1;
    }
    if (destination == nullptr) {
        return size_;
    }
    if (room < static_cast<size_t>(size_)) {
        return -1;
    }
    std::memcpy(destination, block_.get(), static_cast<size_t>(size_));
    return size_;
}

std::string DownloadBufferC::SniffMimeType() const {
    const std::string_view head = GetHead();
    return SniffMimeTypeOfData(head.data(), head.size());
}

std::string_view DownloadBufferC::GetHead() const {
    if (block_) {
        return {block_.get(), std::min(static_cast<size_t>(size_), kMaxMemoryLimit)};
    }
    return {head_, headLength_};
}

std::string DownloadBufferC::GetFilePath() {
    if (!savedPath_.empty()) {
        return savedPath_;
    }
    if (!InFile() && !SpillToNewFile(block_.get(), static_cast<size_t>(size_))) {
        return {};
    }
    file_.reset();
    return tempPath_;
}

bool DownloadBufferC::SaveAs(const std::string& path, const char* brokerPolicyId) {
    if (!savedPath_.empty() || GetFilePath().empty()) {
        return false;
    }
    const std::string folder = FolderOf(path);
    if (!folder.empty() && !BrokerCreateFolder(folder, brokerPolicyId)) {
        return false;
    }
    if (!BrokerMoveFile(tempPath_, path, brokerPolicyId)) {
        return false;
    }
    ReleaseTempFile(tempPath_);
    tempPath_.clear();
    savedPath_ = path;
    return true;
}

}  // namespace engine
