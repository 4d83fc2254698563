/*
 * Wraps a write descriptor that is closed once, when Close or the destructor first runs. Create
 * opens or empties a named file, and CreateFileBeside makes a fresh one under a serial name; both
 * hand the descriptor to the constructor. Write sends bytes unchanged in binary mode, or through a
 * conversion buffer in text mode. Sync and Close work on the same descriptor, and both fail once
 * it is -1.
 */
#include "engine/util/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/fd_io.h"
#include "platform/base/thread_info.h"

namespace engine {

namespace {

// Tries this many serial numbers for a file beside another before giving up.
constexpr int kBesideAttempts = 100;

}  // namespace

OutputFileC::OutputFileC(int fd, bool binary) : fd_(fd), binary_(binary) {}

OutputFileC::~OutputFileC() {
    // The result of Close is dropped here; call Close first to learn whether the system reported
    // an error.
    Close();
}

std::unique_ptr<OutputFileC> OutputFileC::Create(const char* path, bool binary) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<OutputFileC>(fd, binary);
}

bool OutputFileC::Write(const void* data, size_t size) {
    if (fd_ < 0) {
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    if (binary_) {
        return WriteAll(bytes, size);
    }
    // Converts through a buffer so that a text of many lines takes few system calls.
    char converted[8192];
    size_t used = 0;
    for (size_t i = 0; i < size; ++i) {
        // Flushes while fewer than two places are left, so a line feed and the carriage return
        // before it always fit together: with 8191 bytes used, the buffer is written first.
        if (used + 2 > sizeof(converted)) {
            if (!WriteAll(converted, used)) {
                return false;
            }
            used = 0;
        }
        if (bytes[i] == '\n') {
            converted[used++] = '\r';
        }
        converted[used++] = bytes[i];
    }
    return WriteAll(converted, used);
}

bool OutputFileC::Sync() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

bool OutputFileC::Close() {
    if (fd_ < 0) {
        return false;
    }
    int result = ::close(fd_);
    // Marked closed even when close fails, so a second Close or the destructor does not close the
    // number again.
    fd_ = -1;
    return result == 0;
}

bool OutputFileC::WriteAll(const char* data, size_t size) {
    return platform::WriteAll(fd_, data, size);
}

std::unique_ptr<OutputFileC> CreateFileBeside(const std::string& path, bool binary,
                                              std::string* name) {
    // For "/d/a.txt" on thread 42 the names are "/d/a.txt.42.0.part", then ".1.part" and so on.
    // Only EEXIST moves on to the next serial; any other error gives up at once, and `name` keeps
    // the last name tried.
    const std::string stem = path + "." + std::to_string(platform::GetCurrentThreadId()) + ".";
    for (int serial = 0; serial < kBesideAttempts; ++serial) {
        *name = stem + std::to_string(serial) + ".part";
        const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return std::make_unique<OutputFileC>(fd, binary);
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace engine
