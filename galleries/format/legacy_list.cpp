// The list is a first line that is not read, then tagged lines: a decimal tag, a blank and the
// value up to the line end. Tag 4 (only as the second line) is the start page; every file entry
// starts with tag 1 (its address), followed by tag 2 (referring page) and tag 3 (file name) in
// any order.
#include "galleries/format/legacy_list.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "engine/util/temp_file.h"
#include "engine/util/text_buffer.h"
#include "galleries/disk/gallery_disk.h"
#include "galleries/format/gdf_text.h"
#include "galleries/format/style_sheet_address.h"
#include "galleries/format/xml_namespaces.h"
#include "galleries/model/file_naming.h"
#include "galleries/model/gallery_names.h"
#include "platform/shell/file_operations.h"
#include "platform/xml/latin1_xml_text.h"

using engine::LogLine;
using engine::MakeRefererAddress;
using engine::ReadWholeFile;
using engine::TextBufferC;

namespace galleries {

namespace {

enum LegacyTag { kAddressTag = 1, kRefererTag = 2, kNameTag = 3, kStartPageTag = 4 };

// Reads the list's bytes; a list past kMaxLegacyListBytes is not read (logged).
bool ReadListBytes(const std::string& path, std::string* bytes) {
    std::error_code error;
    const uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (!error && fileSize > kMaxLegacyListBytes) {
        LogLine("Old list %s not read: it is larger than %zu bytes", path.c_str(),
                kMaxLegacyListBytes);
        return false;
    }
    size_t size = 0;
    const std::unique_ptr<char[]> block = ReadWholeFile(path.c_str(), &size);
    if (block == nullptr) {
        return false;
    }
    bytes->assign(block.get(), size);
    return true;
}

// The bytes as a text-mode read gives them: a carriage return and line feed pair is one line
// feed.
std::string ToListText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            text += bytes[i];
        }
    }
    return text;
}

class LegacyListReaderC {
public:
    LegacyListReaderC(const std::string& text, size_t position) : text_(text), pos_(position) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The number that begins the line (after blanks and a sign); 0, which is no tag, when it
    // does not fit an int.
    int GetTag() const {
        errno = 0;
        const long tag = std::strtol(text_.c_str() + pos_, nullptr, 10);
        return errno == ERANGE || tag < INT_MIN || tag > INT_MAX ? 0 : static_cast<int>(tag);
    }

    // The text after the next blank up to the line feed after it; the position then moves to
    // the next line. Empty, with the position kept, when either is missing.
    std::string ReadValue() {
        const size_t blank = text_.find(' ', pos_);
        if (blank == std::string::npos) {
            return {};
        }
        const size_t end = text_.find('\n', blank + 1);
        if (end == std::string::npos) {
            return {};
        }
        pos_ = end + 1;
        return text_.substr(blank + 1, end - blank - 1);
    }

private:
    const std::string& text_;
    size_t pos_;
};

// The name under which a description file can list the file: one that holds characters no
// description file can hold (control characters, U+FFFE, U+FFFF, bytes that begin no UTF-8
// character) is given one that it can, on disk as well, so that the file stays in its gallery.
// The name as it is when it needs no change, or when the file cannot be renamed (a load then
// drops it as a missing file).
std::string ListableName(GalleryDiskI& disk, const std::string& folder, const std::string& name) {
    std::string listable = ToNameText(name);
    for (char& c : listable) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '-';
        }
    }
    if (listable == name || !IsSafeRelativeName(listable)) {
        return name;
    }
    const std::string from = MakeGalleryPath(folder, name);
    const std::string to = MakeGalleryPath(folder, listable);
    if (disk.Look(from).kind != platform::PathKind::kFile ||
        disk.Look(to).kind != platform::PathKind::kNone || !disk.Move(from, to)) {
        LogLine("Old list entry %s keeps a name its description file cannot hold", to.c_str());
        return name;
    }
    return listable;
}

// One file entry; false when it is malformed.
bool ReadEntry(LegacyListReaderC* reader, FileEntryC* file) {
    if (reader->GetTag() != kAddressTag) {
        return false;
    }
    file->address = reader->ReadValue();
    if (file->address.empty()) {
        return false;
    }
    while (!reader->AtEnd()) {
        const int tag = reader->GetTag();
        if (tag == kAddressTag) {
            break;
        }
        if (tag != kRefererTag && tag != kNameTag) {
            return false;
        }
        std::string value = reader->ReadValue();
        if (value.empty()) {
            return false;
        }
        (tag == kRefererTag ? file->referer : file->name) = std::move(value);
    }
    return !file->name.empty();
}

}  // namespace

bool ReadLegacyList(std::string_view bytes, GalleryContentsC* contents) {
    const std::string text = ToListText(bytes);
    const size_t firstLineEnd = text.find('\n');
    if (firstLineEnd == std::string::npos) {
        return false;
    }
    LegacyListReaderC reader(text, firstLineEnd + 1);
    DownloadEntryC download;
    if (!reader.AtEnd() && reader.GetTag() == kStartPageTag) {
        download.startPage = reader.ReadValue();
        if (download.startPage.empty()) {
            return false;
        }
    }
    while (!reader.AtEnd()) {
        if (!ReadEntry(&reader, &download.files.emplace_back())) {
            return false;
        }
    }
    contents->downloads.push_back(std::move(download));
    return true;
}

std::string WriteConvertedDescription(const std::string& name, const GalleryContentsC& contents) {
    TextBufferC buffer;
    buffer.Append(platform::kLatin1XmlDeclaration);
    buffer.AppendFormat("<?xml-stylesheet href=\"%s\" type=\"text/xsl\"?>\n",
                        GetStyleSheetAddress());
    buffer.Append("<gallery xmlns=\"");
    buffer.Append(kGdfNamespace);
    buffer.Append("\" name=\"");
    AppendAttributeValue(&buffer, name);
    buffer.Append("\">\n");
    for (const DownloadEntryC& download : contents.downloads) {
        if (download.startPage.empty()) {
            buffer.Append("<download>\n");
        } else {
            buffer.Append("<download startpage=\"");
            AppendAttributeValue(&buffer, MakeRefererAddress(download.startPage));
            buffer.Append("\">\n");
        }
        for (const FileEntryC& file : download.files) {
            buffer.Append("<file name=\"");
            AppendAttributeValue(&buffer, file.name);
            buffer.Append("\">\n");
            AppendTextLine(&buffer, "address", MakeRefererAddress(file.address));
            if (!file.referer.empty()) {
                AppendTextLine(&buffer, "referer", MakeRefererAddress(file.referer));
            }
            buffer.Append("</file>\n");
        }
        buffer.Append("</download>\n");
    }
    buffer.Append("</gallery>\n");
    return buffer.GetText();
}

bool ConvertLegacyList(GalleryDiskI& disk, const std::string& location, const std::string& name) {
    const std::string folder = location + "/" + name;
    const std::string listPath = MakeGalleryPath(folder, "gallery.txt");
    std::string bytes;
    GalleryContentsC contents;
    if (disk.Look(listPath).kind != platform::PathKind::kFile || !ReadListBytes(listPath, &bytes) ||
        !ReadLegacyList(bytes, &contents)) {
        return false;
    }
    for (DownloadEntryC& download : contents.downloads) {
        for (FileEntryC& file : download.files) {
            file.name = ListableName(disk, folder, file.name);
        }
    }
    const std::string description = WriteConvertedDescription(name, contents);
    return disk.WriteFile(MakeGalleryPath(folder, name + ".xml"), description);
}

}  // namespace galleries
