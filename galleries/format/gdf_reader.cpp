// Reading gallery description documents into contents values.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/util/log_file.h"
#include "galleries/format/gdf_format.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"
#include "galleries/model/gallery_names.h"

using engine::ContentClass;
using engine::CrawlOptionsC;
using engine::LogLine;
using engine::StringListC;

namespace galleries {

namespace {

using platform::XmlNodeC;

// Both bounds are kept in one pair per load: GetDescriptionBounds copies them once at the start of
// LoadDescriptionDocument.
std::atomic<size_t> maxBytes{kMaxDescriptionBytes};
std::atomic<size_t> maxNodes{kMaxDescriptionNodes};

// Leading decimal digits (after blanks and a sign) as a number; 0 when there are none.
int32_t ReadNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol reads leading digits: "12px" gives 12, "abc" gives 0. On overflow it returns LONG_MAX
    // or LONG_MIN, and the clamp then brings any value into int32_t range.
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// The text of the first child element of that name, when there is one.
bool ReadChildText(const XmlNodeC& node, const char* element, std::string* text) {
    const XmlNodeC child =
        SelectSingleNode(node, std::string("child::gdf:") + element + "[position()=1]");
    if (!child) {
        return false;
    }
    *text = GetXmlText(child);
    return true;
}

void ReadChildList(const XmlNodeC& node, const char* element, StringListC* list) {
    for (const XmlNodeC& child : SelectNodes(node, std::string("child::gdf:") + element, nullptr)) {
        list->Add(GetXmlText(child));
    }
}

// The options element of a download; a value that it lacks keeps the default.
void ReadOptions(const XmlNodeC& node, CrawlOptionsC* options) {
    std::string text;
    // An empty filetypes element keeps the default types.
    if (ReadChildText(node, "filetypes", &text) && !text.empty()) {
        options->enabledTypes.SetFromString(text);
    }
    if (ReadChildText(node, "sameserver", &text)) {
        // Any text other than exactly "yes", such as "Yes" or "true", sets the option to false.
        options->sameServerOnly = text == "yes";
    }
    const std::pair<const char*, int32_t*> numbers[] = {
        {"depth", &options->maxDepth},
        {"minfilesize", &options->minFileSize},
        {"maxfilesize", &options->maxFileSize},
        {"minpicturewidth", &options->minPictureWidth},
        {"minpictureheight", &options->minPictureHeight},
    };
    for (const auto& [element, field] : numbers) {
        if (ReadChildText(node, element, &text)) {
            *field = ReadNumber(text);
        }
    }
    // Patterns are added to whatever the lists already hold.
    ReadChildList(node, "required", &options->requiredPatterns);
    ReadChildList(node, "ignore", &options->ignoredPatterns);
    ReadChildList(node, "priority", &options->priorityPatterns);
}

// A picture size element; 0 when it is missing.
int32_t ReadSize(const XmlNodeC& file, const char* element) {
    std::string text;
    // An element that is present but has no leading number gives 0, the same as a missing one.
    return ReadChildText(file, element, &text)
               ? static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10))
               : 0;
}

// A file element; false, logged, for a name that is not safe.
bool ReadFile(const XmlNodeC& node, bool withPictureData, FileEntryC* file) {
    file->name = GetXmlAttribute(node, "name");
    // An unsafe name drops only this entry; the rest of the download is still read.
    if (!IsSafeRelativeName(file->name)) {
        LogLine("Dropping file entry with unsafe name: %s", file->name.c_str());
        return false;
    }
    const bool hasAddress = ReadChildText(node, "address", &file->address);
    ReadChildText(node, "referer", &file->referer);
    // A journal entry gives them for the file stored at its address.
    if (withPictureData && hasAddress) {
        std::string type;
        file->contentClass = ReadChildText(node, "type", &type) ? GetPictureClassOfMimeType(type)
                                                                : ContentClass::kOther;
        file->width = ReadSize(node, "width");
        file->height = ReadSize(node, "height");
    }
    return true;
}

}  // namespace

DescriptionBoundsC GetDescriptionBounds() {
    return {maxBytes.load(std::memory_order_relaxed), maxNodes.load(std::memory_order_relaxed)};
}

void SetDescriptionBounds(const DescriptionBoundsC& bounds) {
    maxBytes.store(bounds.maxBytes, std::memory_order_relaxed);
    maxNodes.store(bounds.maxNodes, std::memory_order_relaxed);
}

bool LoadDescriptionDocument(const platform::XmlDocumentC& document, const std::string& path) {
    const DescriptionBoundsC bounds = GetDescriptionBounds();
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // When the size cannot be read, loading goes ahead and the parser reports the failure. A size
    // equal to the bound passes.
    if (!error && size > bounds.maxBytes) {
        LogLine("Description file %s not read: it is larger than %zu bytes", path.c_str(),
                bounds.maxBytes);
        return false;
    }
    // The node limit is set before parsing, so an oversized tree is never built.
    document.SetNodeLimit(bounds.maxNodes);
    if (LoadXmlDocument(document, path)) {
        return true;
    }
    // Other parse failures return false without a log line.
    if (document.GetParseError().tooManyNodes) {
        LogLine("Description file %s not read: %s", path.c_str(),
                document.GetParseError().reason.c_str());
    }
    return false;
}

GalleryContentsC ReadGdfElement(const XmlNodeC& gallery, GdfType mode, bool withPictureData) {
    GalleryContentsC contents;
    GalleryDescriptionC& description = contents.description;
    // In kGallery mode the name attribute is ignored. A missing or empty name is dropped without
    // logging.
    if (mode != GdfType::kGallery) {
        const std::string name = GetXmlAttribute(gallery, "name");
        if (IsSafeGalleryName(name)) {
            description.name = name;
        } else if (!name.empty()) {
            LogLine("Ignoring unsafe gallery name: %s", name.c_str());
        }
    }
    // Only the first description element is read. The has* flags record which elements were
    // present, so a missing element can be told apart from an empty one.
    if (const XmlNodeC element =
            SelectSingleNode(gallery, "child::gdf:description[position()=1]")) {
        contents.hasCategory = ReadChildText(element, "category", &description.category);
        contents.hasComments = ReadChildText(element, "comments", &description.comments);
        contents.hasCreator = ReadChildText(element, "creator", &description.creator);
        ReadChildList(element, "keyword", &description.keywords);
    }
    for (const XmlNodeC& element : SelectNodes(gallery, "child::gdf:download", nullptr)) {
        // The entry is added before its contents are read, so a download element with no valid
        // files still yields a download.
        DownloadEntryC& download = contents.downloads.emplace_back();
        download.startPage = GetXmlAttribute(element, "startpage");
        if (const XmlNodeC options =
                SelectSingleNode(element, "child::gdf:options[position()=1]")) {
            ReadOptions(options, &download.options);
        }
        for (const XmlNodeC& node : SelectNodes(element, "child::gdf:file", nullptr)) {
            FileEntryC file;
            if (ReadFile(node, withPictureData, &file)) {
                download.files.push_back(std::move(file));
            }
        }
    }
    return contents;
}

bool ReadDescriptionFile(const std::string& path, GalleryContentsC* contents) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (path.empty() || !document || !LoadDescriptionDocument(document, path)) {
        return false;
    }
    // "//" looks for a gallery element anywhere in the document and takes the first one found.
    const XmlNodeC node = SelectSingleNode(document, "//child::gdf:gallery[position()=1]");
    if (!node) {
        return false;
    }
    *contents = ReadGdfElement(node, GdfType::kGallery);
    return true;
}

}  // namespace galleries
