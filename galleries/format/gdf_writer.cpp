// Writing gallery description documents from contents values.
#include <string>

#include "engine/util/text_buffer.h"
#include "galleries/format/gdf_format.h"
#include "galleries/format/gdf_text.h"
#include "galleries/format/style_sheet_address.h"
#include "galleries/format/xml_namespaces.h"
#include "platform/xml/latin1_xml_text.h"

using engine::ContentClass;
using engine::CrawlOptionsC;
using engine::TextBufferC;

namespace galleries {

namespace {

// The four classes that have a picture MIME type. GetPictureClassOfMimeType tries them in this
// order, so each type text maps back to the class that GetPictureMimeType gives it.
constexpr ContentClass kPictureClasses[] = {ContentClass::kJpeg, ContentClass::kGif,
                                            ContentClass::kPng, ContentClass::kBmp};

// The start tag and the options element of a download.
void WriteDownloadHead(const DownloadEntryC& download, TextBufferC* buffer) {
    // An empty start page leaves the attribute out rather than writing an empty startpage value.
    if (download.startPage.empty()) {
        buffer->Append("<download>\n");
    } else {
        buffer->Append("<download startpage=\"");
        AppendAttributeValue(buffer, download.startPage);
        buffer->Append("\">\n");
    }
    const CrawlOptionsC& options = download.options;
    buffer->Append("<options>\n");
    AppendElementLine(buffer, "sameserver", options.sameServerOnly ? "yes" : "no");
    AppendNumberLine(buffer, "depth", options.maxDepth);
    // When no type is enabled, the joined text is empty and no filetypes element is written.
    const std::string types = options.enabledTypes.Join();
    if (!types.empty()) {
        AppendTextLine(buffer, "filetypes", types);
    }
    const std::pair<const char*, int32_t> limits[] = {
        {"minfilesize", options.minFileSize},
        {"maxfilesize", options.maxFileSize},
        {"minpicturewidth", options.minPictureWidth},
        {"minpictureheight", options.minPictureHeight},
    };
    // Only positive limits are written, so zero stays out of the file. For example, minFileSize 0
    // and maxFileSize 5000 give the single line <maxfilesize>5000</maxfilesize>.
    for (const auto& [element, value] : limits) {
        if (value > 0) {
            AppendNumberLine(buffer, element, value);
        }
    }
    // Each pattern becomes its own element, in list order, and an empty list writes nothing.
    AppendListLines(buffer, "required", options.requiredPatterns);
    AppendListLines(buffer, "ignore", options.ignoredPatterns);
    AppendListLines(buffer, "priority", options.priorityPatterns);
    buffer->Append("</options>\n");
}

void WriteFileElement(const FileEntryC& file, TextBufferC* buffer) {
    buffer->Append("<file name=\"");
    AppendAttributeValue(buffer, file.name);
    buffer->Append("\">\n");
    // Only the four picture classes have a type. A file of any other class gets no type element.
    if (const char* type = GetPictureMimeType(file.contentClass)) {
        AppendElementLine(buffer, "type", type);
    }
    if (!file.address.empty()) {
        AppendTextLine(buffer, "address", file.address);
    }
    if (!file.referer.empty()) {
        AppendTextLine(buffer, "referer", file.referer);
    }
    // Width and height are written together or not at all. A file of width 640 and height 0 gets
    // neither.
    if (file.width > 0 && file.height > 0) {
        AppendNumberLine(buffer, "width", file.width);
        AppendNumberLine(buffer, "height", file.height);
    }
    buffer->Append("</file>\n");
}

}  // namespace

const char* GetPictureMimeType(ContentClass contentClass) {
    switch (contentClass) {
        case ContentClass::kJpeg:
            return "image/jpeg";
        case ContentClass::kGif:
            return "image/gif";
        case ContentClass::kPng:
            return "image/png";
        case ContentClass::kBmp:
            return "image/bmp";
        default:
            return nullptr;
    }
}

// The comparison is exact, so "image/webp" or "IMAGE/JPEG" both give kOther.
ContentClass GetPictureClassOfMimeType(const std::string& type) {
    for (const ContentClass contentClass : kPictureClasses) {
        if (type == GetPictureMimeType(contentClass)) {
            return contentClass;
        }
    }
    return ContentClass::kOther;
}

// Every mode other than download and filelist is written as "gallery".
const char* GetGdfTypeText(GdfType mode) {
    switch (mode) {
        case GdfType::kDownload:
            return "download";
        case GdfType::kFileList:
            return "filelist";
        default:
            return "gallery";
    }
}

// The mode picks which parts are written. kDownload writes the head and end tag but no files.
// kFileList writes only the file elements, with no download tags. Any other mode writes both.
void WriteDownloadElement(const DownloadEntryC& download, GdfType mode, TextBufferC* buffer) {
    if (mode != GdfType::kFileList) {
        WriteDownloadHead(download, buffer);
    }
    if (mode != GdfType::kDownload) {
        for (const FileEntryC& file : download.files) {
            WriteFileElement(file, buffer);
        }
    }
    if (mode != GdfType::kFileList) {
        buffer->Append("</download>\n");
    }
}

void WriteGdfDocument(const GalleryContentsC& contents, GdfType mode, TextBufferC* buffer) {
    // The ISO-8859-1 declaration comes first, because the attribute and text values appended below
    // are in those bytes.
    buffer->Append(platform::kLatin1XmlDeclaration);
    buffer->AppendFormat("<?xml-stylesheet href=\"%s\" type=\"text/xsl\"?>\n",
                         GetStyleSheetAddress());
    const GalleryDescriptionC& description = contents.description;
    buffer->Append("<gallery xmlns=\"");
    buffer->Append(kGdfNamespace);
    buffer->Append("\" name=\"");
    AppendAttributeValue(buffer, description.name);
    buffer->Append("\" type=\"");
    buffer->Append(GetGdfTypeText(mode));
    // The description element is written even when every field is empty, since each field is
    // optional inside it.
    buffer->Append("\">\n<description>\n");
    if (!description.category.empty()) {
        AppendTextLine(buffer, "category", description.category);
    }
    AppendListLines(buffer, "keyword", description.keywords);
    if (!description.comments.empty()) {
        AppendTextLine(buffer, "comments", description.comments);
    }
    if (!description.creator.empty()) {
        AppendTextLine(buffer, "creator", description.creator);
    }
    buffer->Append("</description>\n");
    // In file-list mode, WriteDownloadElement writes no download tags. So one download element is
    // opened here, and the files of all downloads go into it in download order.
    if (mode == GdfType::kFileList) {
        buffer->Append("<download>\n");
    }
    for (const DownloadEntryC& download : contents.downloads) {
        WriteDownloadElement(download, mode, buffer);
    }
    if (mode == GdfType::kFileList) {
        buffer->Append("</download>\n");
    }
    buffer->Append("</gallery>\n");
}

}  // namespace galleries
