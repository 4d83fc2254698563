/*
 * Keeps an append-only journal of complete <download> elements in a gallery folder, with a
 * per-reader position (inode and byte offset) of how far it was read. Appending advances the
 * position past the writer's own entry, reading returns the complete entries after the position,
 * splitting cuts them apart, and removing deletes the file and resets the position. A new inode or
 * a shorter file restarts reading from the beginning.
 */
#include "galleries/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/util/log_file.h"
#include "galleries/gallery_names.h"
#include "platform/base/fd_io.h"

namespace {

constexpr std::string_view kEntryStart = "<download";
constexpr std::string_view kEntryEnd = "</download>\n";

std::string JournalPath(const std::string& folder) {
    return MakeGalleryPath(folder, kGalleryJournalFileName);
}

// Reads the bytes from `offset` to `size` of the open file; false when that fails.
bool ReadRange(int fd, uint64_t offset, uint64_t size, std::string* text) {
    // Needs offset no greater than size; ReadJournalEntries resets a position past the end before
    // calling. A read of zero bytes, as when the file shrank meanwhile, fails.
    text->resize(size - offset);
    size_t done = 0;
    while (done < text->size()) {
        const ssize_t got =
            pread(fd, text->data() + done, text->size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

bool AppendJournalEntry(const std::string& folder, std::string_view entry,
                        JournalPositionC* position) {
    const std::string path = JournalPath(folder);
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    struct stat before {};
    if (fd < 0 || fstat(fd, &before) != 0) {
        LogLine("Gallery journal unavailable: %s", path.c_str());
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    const bool written = platform::WriteAll(fd, entry.data(), entry.size());
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        LogLine("Gallery journal not written: %s", path.c_str());
        return false;
    }
    const auto inode = static_cast<uint64_t>(before.st_ino);
    const auto size = static_cast<uint64_t>(before.st_size);
    // The position skips the new entry only when nothing was unread before it: {inode 7, offset
    // 120} with old size 120 and an 80-byte entry gives {7, 200}; had another writer grown the
    // file to 150, it stays at 120 and the next read returns 110 bytes, this entry included.
    if (size == 0 || (position->inode == inode && position->offset == size)) {
        *position = {inode, size + entry.size()};
    }
    return true;
}

std::string ReadJournalEntries(const std::string& folder, JournalPositionC* position) {
    const std::string path = JournalPath(folder);
    struct stat seen {};
    if (stat(path.c_str(), &seen) == 0 && static_cast<uint64_t>(seen.st_ino) == position->inode &&
        static_cast<uint64_t>(seen.st_size) == position->offset) {
        return {};  // nothing new: the usual case, told apart without opening the file
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *position = {};
        return {};
    }
    struct stat info {};
    std::string text;
    if (fstat(fd, &info) == 0) {
        const auto inode = static_cast<uint64_t>(info.st_ino);
        const auto size = static_cast<uint64_t>(info.st_size);
        if (position->inode != inode || position->offset > size) {
            *position = {inode, 0};
        }
        if (!ReadRange(fd, position->offset, size, &text)) {
            text.clear();
        }
    }
    close(fd);
    // Only text up to the last complete entry is returned and counted, so an entry still being
    // written waits for the next read.
    const size_t end = text.rfind(kEntryEnd);
    if (end == std::string::npos) {
        return {};
    }
    text.resize(end + kEntryEnd.size());
    position->offset += text.size();
    return text;
}

std::vector<std::string_view> SplitJournalEntries(std::string_view text) {
    std::vector<std::string_view> entries;
    while (!text.empty()) {
        const size_t end = text.find(kEntryEnd);
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view chunk = text.substr(0, end + kEntryEnd.size());
        text.remove_prefix(chunk.size());
        // Values are escaped, so the last start tag begins the entry.
        const size_t start = chunk.rfind(kEntryStart);
        // A chunk without a start tag is dropped; the views point into `text`, which must outlive
        // them.
        if (start != std::string_view::npos) {
            entries.push_back(chunk.substr(start));
        }
    }
    return entries;
}

void RemoveJournal(const std::string& folder, JournalPositionC* position) {
    const std::string path = JournalPath(folder);
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        LogLine("Gallery journal not removed: %s", path.c_str());
    }
    *position = {};
}
