#include "galleries/model/file_naming.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/crawl/download_item.h"
#include "engine/util/address.h"
#include "platform/base/utf8.h"

using engine::ContentClass;
using engine::DownloadItemI;
using engine::UrlC;

namespace galleries {

namespace {

constexpr size_t kMaxKeptFolders = 20;
// The longest name and folder name in bytes. File systems take 255; what is left is room for the
// number "(99)" and an extension that a picture's type adds.
constexpr size_t kMaxNameBytes = 240;
// A longer tail after the last "." is no extension worth keeping when a name is shortened.
constexpr size_t kMaxKeptExtensionBytes = 16;
constexpr char kRefusedCharacters[] = "\"*:<>?\\|";

// The characters that Windows refuses in names: the control characters and a few others.
bool IsRefused(char c) {
    return static_cast<unsigned char>(c) < 0x20 || std::strchr(kRefusedCharacters, c) != nullptr;
}

}  // namespace

std::string ToNameText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t length = platform::GetUtf8SequenceLength(bytes, pos);
        if (length == 0) {
            platform::AppendUtf8Char(static_cast<unsigned char>(bytes[pos]), &text);
            ++pos;
            continue;
        }
        const std::string_view sequence = bytes.substr(pos, length);
        text += sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF" ? std::string_view("-")
                                                                         : sequence;
        pos += length;
    }
    return text;
}

namespace {

std::string SourceText(const DownloadItemI& item) {
    const char* suggested = item.GetSuggestedName();
    if (suggested != nullptr && *suggested != '\0') {
        return suggested;
    }
    const UrlC url(item.GetUrl() == nullptr ? "" : item.GetUrl());
    const char* path = url.GetPath();
    return path == nullptr || *path == '\0' ? "index.htm" : path;
}

// The longest start of UTF-8 text that has at most `room` bytes and ends between characters.
std::string_view Utf8Prefix(std::string_view text, size_t room) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t length = std::max<size_t>(platform::GetUtf8SequenceLength(text, end), 1);
        if (end + length > room) {
            break;
        }
        end += length;
    }
    return text.substr(0, end);
}

// A name no longer than kMaxNameBytes: a longer one is cut before its extension, which it keeps.
std::string Shorten(const std::string& name) {
    if (name.size() <= kMaxNameBytes) {
        return name;
    }
    const size_t dot = name.rfind('.');
    const std::string_view extension =
        dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxKeptExtensionBytes
            ? std::string_view(name).substr(dot)
            : std::string_view();
    const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
    return std::string(Utf8Prefix(stem, kMaxNameBytes - extension.size())) + std::string(extension);
}

std::vector<std::string> SplitFolders(std::string_view text) {
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            folders.push_back(Shorten(std::string(text.substr(start, end - start))));
        }
        start = end + 1;
    }
    if (folders.size() > kMaxKeptFolders) {
        folders.erase(folders.begin(), folders.end() - kMaxKeptFolders);
    }
    std::erase_if(folders, [](const std::string& f) { return f == "." || f == ".."; });
    return folders;
}

std::string AddNumber(const std::string& name, int n) {
    const std::string suffix = "(" + std::to_string(n) + ")";
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return name + suffix;
    }
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// The extension that a picture of the class must carry, and whether the name's own is one.
void ForcePictureExtension(ContentClass contentClass, std::string* name) {
    const size_t dot = name->rfind('.');
    const char* extension = dot == std::string::npos ? nullptr : name->c_str() + dot + 1;
    auto is = [extension](const char* wanted) {
        return extension != nullptr && strcasecmp(extension, wanted) == 0;
    };
    switch (contentClass) {
        case ContentClass::kJpeg:
            if (!is("jpg") && !is("jpeg")) {
                *name += ".jpg";
            }
            break;
        case ContentClass::kGif:
            if (!is("gif")) {
                *name += ".gif";
            }
            break;
        case ContentClass::kPng:
            if (extension == nullptr || std::strcmp(extension, "png") != 0) {
                *name += ".png";
            }
            break;
        case ContentClass::kBmp:
            if (!is("bmp")) {
                *name += ".bmp";
            }
            break;
        default:
            break;
    }
}

}  // namespace

std::string MakeFileName(const DownloadItemI& item, int n, bool keepFolders) {
    std::string text = ToNameText(SourceText(item));
    while (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    for (char& c : text) {
        if (IsRefused(c)) {
            c = '-';
        }
    }
    const size_t slash = text.rfind('/');
    std::string name = Shorten(slash == std::string::npos ? text : text.substr(slash + 1));
    if (name.empty()) {
        return {};
    }
    if (n > 0) {
        name = AddNumber(name, n);
    }
    ForcePictureExtension(item.GetContentClass(), &name);
    if (!keepFolders || slash == std::string::npos) {
        return name;
    }
    std::string result;
    for (const std::string& folder : SplitFolders(std::string_view(text).substr(0, slash))) {
        result += folder + "\\";
    }
    return result + name;
}

}  // namespace galleries
