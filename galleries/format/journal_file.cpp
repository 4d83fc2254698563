#include "galleries/format/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "engine/util/log_file.h"
#include "galleries/disk/gallery_disk.h"
#include "galleries/format/gdf_format.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"
#include "galleries/model/gallery_names.h"
#include "platform/xml/latin1_xml_text.h"

using engine::LogLine;
using engine::TextBufferC;

namespace galleries {

namespace {

constexpr std::string_view kEntryStart = "<download";
constexpr std::string_view kEntryEnd = "</download>\n";
// The first line of a journal, around its id; readers skip it as bytes in front of an entry.
constexpr std::string_view kIdStart = "<!-- journal ";
constexpr std::string_view kIdEnd = " -->\n";
constexpr size_t kIdLength = 32;

std::string JournalPath(const std::string& folder) {
    return MakeGalleryPath(folder, kGalleryJournalFileName);
}

// Reads the bytes from `offset` to `size` of the open file; false when that fails.
bool ReadRange(int fd, uint64_t offset, uint64_t size, std::string* text) {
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

// A new journal's id: 128 random bits in hexadecimal, drawn afresh for every journal (so that
// processes forked from one another draw different ones).
std::string MakeJournalId() {
    std::random_device random;
    char id[33];
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", random(), random(), random(), random());
    return id;
}

// The id of the open journal from its first line, whose length goes into `lineLength`; a journal
// without one (written by an older version) is named by its inode number.
std::string ReadJournalId(int fd, const struct stat& info, uint64_t* lineLength) {
    std::string head;
    const uint64_t room = kIdStart.size() + kIdLength + kIdEnd.size();
    if (static_cast<uint64_t>(info.st_size) >= room && ReadRange(fd, 0, room, &head) &&
        head.starts_with(kIdStart) && head.ends_with(kIdEnd)) {
        *lineLength = room;
        return head.substr(kIdStart.size(), kIdLength);
    }
    *lineLength = 0;
    return "inode " + std::to_string(info.st_ino);
}

}  // namespace

bool AppendJournalEntry(GalleryDiskI& disk, const std::string& folder, std::string_view entry,
                        JournalPositionC* position) {
    const std::string path = JournalPath(folder);
    // The journal as it stands; every writer appends under the gallery lock, so it is still so
    // when the entry goes in.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat before {};
    if ((fd < 0 && errno != ENOENT) || (fd >= 0 && fstat(fd, &before) != 0)) {
        LogLine("Gallery journal unavailable: %s", path.c_str());
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    const auto size = static_cast<uint64_t>(before.st_size);
    // A new journal gets its id line with its first entry, in the same write.
    uint64_t lineLength = 0;
    const std::string id = size == 0 ? MakeJournalId() : ReadJournalId(fd, before, &lineLength);
    if (fd >= 0) {
        close(fd);
    }
    const std::string text =
        size == 0 ? std::string(kIdStart) + id + std::string(kIdEnd) + std::string(entry)
                  : std::string(entry);
    if (!disk.AppendToFile(path, text)) {
        LogLine("Gallery journal not written: %s", path.c_str());
        return false;
    }
    if (size == 0 || (position->id == id && position->offset == size)) {
        *position = {id, size + text.size()};
    }
    return true;
}

std::string ReadJournalEntries(const std::string& folder, JournalPositionC* position) {
    const std::string path = JournalPath(folder);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *position = {};
        return {};
    }
    struct stat info {};
    std::string text;
    if (fstat(fd, &info) == 0) {
        uint64_t lineLength = 0;
        const std::string id = ReadJournalId(fd, info, &lineLength);
        const auto size = static_cast<uint64_t>(info.st_size);
        if (position->id != id || position->offset > size) {
            *position = {id, lineLength};
        }
        if (position->offset < size && !ReadRange(fd, position->offset, size, &text)) {
            text.clear();
        }
    }
    close(fd);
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
        if (start != std::string_view::npos) {
            entries.push_back(chunk.substr(start));
        }
    }
    return entries;
}

void RemoveJournal(GalleryDiskI& disk, const std::string& folder, JournalPositionC* position) {
    const std::string path = JournalPath(folder);
    if (disk.Look(path).kind != platform::PathKind::kNone && !disk.DeleteFile(path)) {
        LogLine("Gallery journal not removed: %s", path.c_str());
    }
    *position = {};
}

void WriteJournalEntry(const DownloadEntryC& download, TextBufferC* entry) {
    WriteDownloadElement(download, GdfType::kGallery, entry);
}

bool ReadJournalEntry(std::string_view entry, GalleryContentsC* contents) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (!document) {
        return false;
    }
    // An entry holds one file of a description file, which is read within the same bound.
    document.SetNodeLimit(GetDescriptionBounds().maxNodes);
    const std::string text = std::string("<gallery xmlns=\"") + kGdfNamespace + "\">" +
                             platform::DecodeLatin1Text(std::string(entry)) + "</gallery>";
    if (!document.LoadXml(text)) {
        return false;
    }
    GalleryContentsC read = ReadGdfElement(document.GetDocumentElement(), GdfType::kGallery, true);
    for (DownloadEntryC& download : read.downloads) {
        contents->downloads.push_back(std::move(download));
    }
    return true;
}

}  // namespace galleries
