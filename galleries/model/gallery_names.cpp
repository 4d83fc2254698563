/*
 * Checks and shapes the names that reach disk paths in a gallery location: gallery folder names,
 * relative file names from description files, and the order of a gallery's file set. The checks
 * build on each other: IsValidGalleryName underlies the safe and acceptable checks, and
 * IsSafeRelativeName underlies IsValidFileBaseName. "\" and "/" count alike throughout, and
 * MakeGalleryPath is the one step that turns "\" into "/".
 */
#include "galleries/model/gallery_names.h"

#include <algorithm>

namespace galleries {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Maps "/" to "\" so that both separators compare equal, and folds only ASCII capitals, so "A/b"
// and "a\B" compare equal.
char FoldForOrder(char c) {
    if (c == '/') {
        return '\\';
    }
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsValidGalleryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(), IsSeparator);
}

bool IsReservedGalleryName(std::string_view name) {
    return name == kGalleryIndexFileName;
}

std::string UnreservedGalleryName(std::string name) {
    // The comparison is exact, so "Index.xml" passes through unchanged.
    if (IsReservedGalleryName(name)) {
        name += "0";
    }
    return name;
}

bool IsSafeGalleryName(std::string_view name) {
    const auto control = [](char c) {
        // The cast keeps bytes from 0x80 upward from reading as negative and being taken for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    };
    return IsValidGalleryName(name) && std::none_of(name.begin(), name.end(), control);
}

bool IsAcceptableGalleryName(std::string_view name) {
    constexpr std::string_view kRefused = "/\\:*?\"<>|";
    const auto refused = [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || kRefused.find(c) != std::string_view::npos;
    };
    // IsValidGalleryName is tested first so that back() is never reached on an empty name.
    return IsValidGalleryName(name) && std::none_of(name.begin(), name.end(), refused) &&
           name.back() != '.' && name.back() != ' ';
}

bool IsSafeRelativeName(std::string_view name) {
    if (name.empty() || IsSeparator(name.front()) || name.find(':') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // Walks the components split at either separator. Only ".." is refused inside, so "a//b" and
    // "a/./b" pass, while "a/" and "a/." fail on their empty or "." last component.
    while (true) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        const std::string_view component = name.substr(start, end - start);
        if (component == "..") {
            return false;
        }
        if (end == name.size()) {
            return !component.empty() && component != ".";
        }
        start = end + 1;
    }
}

bool IsValidFileBaseName(std::string_view name) {
    return IsSafeRelativeName(name) && std::none_of(name.begin(), name.end(), IsSeparator);
}

std::string MakeGalleryPath(const std::string& folder, std::string_view relativeName) {
    std::string path = folder + "/";
    for (const char c : relativeName) {
        path += c == '\\' ? '/' : c;
    }
    return path;
}

int CompareFileNames(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned char x = static_cast<unsigned char>(FoldForOrder(a[i]));
        const unsigned char y = static_cast<unsigned char>(FoldForOrder(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // On a common prefix the shorter name sorts first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view GetFileNamePart(std::string_view name) {
    const size_t cut = name.find_last_of("\\/");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::string_view GetFolderPart(std::string_view name) {
    const size_t cut = name.find_last_of("\\/");
    // The separator stays with the folder: for "a/b\c.jpg" this gives "a/b\", and joining it with
    // GetFileNamePart's "c.jpg" gives the name back.
    return cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1);
}

}  // namespace galleries
