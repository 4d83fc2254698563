/*
 * Keeps a sorted set of file extensions and a set of the picture kind numbers that some lower-case
 * extensions imply. The setters clear both sets and rebuild them from a list or a blank-separated
 * string, and the queries test membership or join the extensions into one string.
 */
#include "engine/crawl/file_type_filter.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int32_t kJpegKind = 2;
constexpr int32_t kGifKind = 3;
constexpr int32_t kPngKind = 4;
constexpr int32_t kBmpKind = 5;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

void FileTypeFilterC::AddExtension(const std::string& ext) {
    // Exact, case-sensitive test: "JPG" falls through and is stored with no kind. Either spelling
    // stores both, so ContainsExtension("jpeg") succeeds after only "jpg" was added.
    if (ext == "jpg" || ext == "jpeg") {
        extensions_.insert("jpg");
        extensions_.insert("jpeg");
        pictureKinds_.insert(kJpegKind);
    } else if (ext == "gif") {
        pictureKinds_.insert(kGifKind);
    } else if (ext == "png") {
        pictureKinds_.insert(kPngKind);
    } else if (ext == "bmp") {
        pictureKinds_.insert(kBmpKind);
    }
    extensions_.insert(ext);
}

void FileTypeFilterC::SetTypes(const std::vector<std::string>& list) {
    Clear();
    for (const std::string& ext : list) {
        // An empty entry ends the list: for {"gif", "", "png"} only "gif" is added.
        if (ext.empty()) {
            break;
        }
        AddExtension(ext);
    }
}

void FileTypeFilterC::SetFromString(std::string_view text) {
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        // For "a  b" the blanks at 1 and 2 add "a" and "", then the tail adds "b"; for "a " start
        // becomes 2, the size, and the loop ends.
        const size_t blank = text.find(' ', start);
        if (blank == std::string_view::npos) {
            AddExtension(std::string(text.substr(start)));
            break;
        }
        AddExtension(std::string(text.substr(start, blank - start)));
        start = blank + 1;
    }
}

void FileTypeFilterC::Clear() {
    extensions_.clear();
    pictureKinds_.clear();
}

bool FileTypeFilterC::ContainsExtension(const char* ext) const {
    if (ext == nullptr) {
        return false;
    }
    for (const std::string& stored : extensions_) {
        if (EqualsIgnoringAsciiCase(stored, ext)) {
            return true;
        }
    }
    return false;
}

std::string FileTypeFilterC::Join() const {
    std::string joined;
    for (const std::string& ext : extensions_) {
        // Compares element addresses, not text, so only the set's first element has no blank
        // before it.
        if (&ext != &*extensions_.begin()) {
            joined += ' ';
        }
        joined += ext;
    }
    return joined;
}

}  // namespace engine
