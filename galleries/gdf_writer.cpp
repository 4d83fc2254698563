// Writing gallery description files. The document is written by hand into one text buffer,
// one element per line, each line ended by a line feed (stored as a carriage return and a line
// feed), and put in place of the old file as a whole. Texts are UTF-8 in the gallery; each value
// is escaped and turned into the file's bytes as it is appended (ISO-8859-1 with numeric
// references for the characters above U+00FF), so the buffer holds the file as it is written.
#include <charconv>
#include <string_view>

#include "engine/util/log_file.h"
#include "engine/util/text_buffer.h"
#include "galleries/download_record.h"
#include "galleries/gallery.h"
#include "galleries/gallery_listeners.h"
#include "galleries/xml_escape.h"
#include "galleries/xml_namespaces.h"
#include "platform/xml/latin1_xml_text.h"

namespace {

// Printable ASCII without a character that XML escapes: the same bytes in the buffer and in the
// file, so it is appended as it is.
bool IsPlainAscii(std::string_view text) {
    // Any byte at or above 0x7F (every byte of a UTF-8 multibyte character) or below 0x20 (line
    // breaks, tabs) sends the value through escaping and encoding; an empty text counts as plain.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '&' || c == '<' || c == '>' || c == '"' ||
            c == '\'') {
            return false;
        }
    }
    return true;
}

// A text value escaped for XML (for an attribute value or an element text) in the bytes of the
// file: the text itself when it is plain ASCII, else made in `scratch`.
std::string_view ValueBytes(const std::string& text, bool attribute, std::string* scratch) {
    // The returned view points into either `text` or `*scratch`, so both must outlive the append
    // that uses it; each caller declares its scratch string right before that one append.
    if (IsPlainAscii(text)) {
        return text;
    }
    *scratch =
        platform::EncodeLatin1XmlText(attribute ? XmlEscapeAttribute(text) : XmlEscape(text));
    return *scratch;
}

void AppendAttributeValue(TextBufferC* buffer, const std::string& text) {
    std::string scratch;
    buffer->Append(ValueBytes(text, true, &scratch));
}

// Element and value go in as given, unescaped, so callers pass either fixed ASCII texts or bytes
// already made by ValueBytes or to_chars.
void AppendElementLine(TextBufferC* buffer, std::string_view element, std::string_view value) {
    buffer->Append("<");
    buffer->Append(element);
    buffer->Append(">");
    buffer->Append(value);
    buffer->Append("</");
    buffer->Append(element);
    buffer->Append(">\n");
}

void AppendTextLine(TextBufferC* buffer, const char* element, const std::string& text) {
    std::string scratch;
    AppendElementLine(buffer, element, ValueBytes(text, false, &scratch));
}

void AppendNumberLine(TextBufferC* buffer, const char* element, int32_t value) {
    // Sixteen bytes hold any int32_t, the longest being "-2147483648" at eleven characters, so the
    // conversion does not run out of room.
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
    AppendElementLine(buffer, element, std::string_view(digits, end - digits));
}

void AppendListLines(TextBufferC* buffer, const char* element, const StringListC& list) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        AppendTextLine(buffer, element, list.GetAt(i));
    }
}

}  // namespace

// Only these four picture classes get a type line.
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

// Any value other than the two named ones, including one cast from an out-of-range number, gives
// "gallery".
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

// A non-empty path exports a copy in any mode, skipping the lock, the deleted and folder checks
// and the journal. An empty path rewrites the gallery's own file, which needs gallery mode and the
// lock. Every refusal is logged and returns false.
bool GalleryC::Save(const std::string& path, GdfType mode) {
    const auto refuse = [&](const char* why) {
        LogLine("Description file of %s not written: %s",
                path.empty() ? folder_.GetName().c_str() : path.c_str(), why);
        return false;
    };
    if (loadPending_) {
        return refuse("the gallery's contents are not loaded");
    }
    if (!path.empty()) {
        TextBufferC buffer;
        if (!WriteGdfDocument(*this, mode, &buffer)) {
            return refuse("the description cannot be written out");
        }
        if (!GetDisk().WriteFile(path, {buffer.GetData(), buffer.GetLength()})) {
            return refuse("the file cannot be written");
        }
        return true;
    }
    if (deleted_) {
        return refuse("the gallery is deleted");
    }
    if (mode != GdfType::kGallery) {
        return refuse("a gallery's own file is a gallery description");
    }
    if (!HasFolder()) {
        return refuse("the gallery has no folder");
    }
    // The hold lasts until Save returns, covering the reload, merge, write and journal clearing;
    // whether it was actually taken is checked only after the reload.
    GalleryLockHoldC hold = folder_.Hold();
    if (!descriptionFile_.GetFileName().empty()) {
        if (!ReloadIfChanged(false)) {
            return refuse("its changed file cannot be read");
        }
        // The reload can bring in a deletion made elsewhere, so deleted_ is checked again after
        // it.
        if (deleted_) {
            return refuse("the gallery was deleted meanwhile");
        }
    }
    if (!hold.IsHeld()) {
        return refuse("the gallery lock is not held");
    }
    // The journal's entries are taken over before the journal goes.
    MergeJournal();
    TextBufferC buffer;
    if (!WriteGdfDocument(*this, mode, &buffer)) {
        return refuse("the description cannot be written out");
    }
    if (!descriptionFile_.Write(buffer)) {
        return refuse("the file cannot be written");
    }
    // The journal is cleared only after the new file was written, so a failed write leaves its
    // entries in place.
    journal_.Clear(GetFolderPath());
    NotifyGalleryChanged(GetFolderPath());
    return true;
}

bool GalleryC::WriteGdf(GdfType mode, TextBufferC* buffer) const {
    buffer->Append("<gallery xmlns=\"");
    buffer->Append(kGdfNamespace);
    buffer->Append("\" name=\"");
    AppendAttributeValue(buffer, folder_.GetName());
    buffer->Append("\" type=\"");
    buffer->Append(GetGdfTypeText(mode));
    buffer->Append("\">\n<description>\n");
    if (!description_.category.empty()) {
        AppendTextLine(buffer, "category", description_.category);
    }
    AppendListLines(buffer, "keyword", description_.keywords);
    if (!description_.comments.empty()) {
        AppendTextLine(buffer, "comments", description_.comments);
    }
    if (!description_.creator.empty()) {
        AppendTextLine(buffer, "creator", description_.creator);
    }
    buffer->Append("</description>\n");
    // In file-list mode each record writes only its file elements, so the whole list sits in one
    // <download> element without options.
    if (mode == GdfType::kFileList) {
        buffer->Append("<download>\n");
    }
    for (const auto& record : downloads_) {
        if (!record->WriteGdf(mode, buffer)) {
            return false;
        }
    }
    if (mode == GdfType::kFileList) {
        buffer->Append("</download>\n");
    }
    buffer->Append("</gallery>\n");
    return true;
}

void DownloadRecordC::WriteHead(TextBufferC* buffer) const {
    if (startPage_.empty()) {
        buffer->Append("<download>\n");
    } else {
        buffer->Append("<download startpage=\"");
        AppendAttributeValue(buffer, startPage_);
        buffer->Append("\">\n");
    }
    buffer->Append("<options>\n");
    // Same-server and depth are always written; the file types and the four limits only when set.
    AppendElementLine(buffer, "sameserver", options_.sameServerOnly ? "yes" : "no");
    AppendNumberLine(buffer, "depth", options_.maxDepth);
    const std::string types = options_.enabledTypes.Join();
    if (!types.empty()) {
        AppendTextLine(buffer, "filetypes", types);
    }
    const std::pair<const char*, int32_t> limits[] = {
        {"minfilesize", options_.minFileSize},
        {"maxfilesize", options_.maxFileSize},
        {"minpicturewidth", options_.minPictureWidth},
        {"minpictureheight", options_.minPictureHeight},
    };
    for (const auto& [element, value] : limits) {
        // A limit of zero or below is left out, so reading the file back leaves that field at
        // whatever the record already holds.
        if (value > 0) {
            AppendNumberLine(buffer, element, value);
        }
    }
    AppendListLines(buffer, "required", options_.requiredPatterns);
    AppendListLines(buffer, "ignore", options_.ignoredPatterns);
    AppendListLines(buffer, "priority", options_.priorityPatterns);
    buffer->Append("</options>\n");
}

// Gallery mode writes options and files, download mode options only, file-list mode files only.
// Files are found by scanning all of the gallery's files for those pointing at this record,
// skipping deleted ones.
bool DownloadRecordC::WriteGdf(GdfType mode, TextBufferC* buffer) const {
    if (mode != GdfType::kFileList) {
        WriteHead(buffer);
    }
    if (mode != GdfType::kDownload) {
        for (const GalleryFileC* file : gallery_->GetFiles()) {
            if (file->GetDownloadRecord() == this && !file->IsDeleted() &&
                !file->WriteGdf(mode, buffer)) {
                return false;
            }
        }
    }
    if (mode != GdfType::kFileList) {
        buffer->Append("</download>\n");
    }
    return true;
}

// One complete <download> element holding the options and a single file, ending in the
// "</download>\n" line that journal entries are split at.
void DownloadRecordC::WriteEntry(const GalleryFileC& file, TextBufferC* buffer) const {
    WriteHead(buffer);
    file.WriteGdf(GdfType::kGallery, buffer);
    buffer->Append("</download>\n");
}

// The mode is ignored and the result is always true. Width and height go out only as a pair, when
// both are positive.
bool GalleryFileC::WriteGdf(GdfType /*mode*/, TextBufferC* buffer) const {
    buffer->Append("<file name=\"");
    AppendAttributeValue(buffer, name_);
    buffer->Append("\">\n");
    if (const char* type = GetPictureMimeType(contentClass_)) {
        AppendElementLine(buffer, "type", type);
    }
    if (!address_.empty()) {
        AppendTextLine(buffer, "address", address_);
    }
    if (!referer_.empty()) {
        AppendTextLine(buffer, "referer", referer_);
    }
    if (width_ > 0 && height_ > 0) {
        AppendNumberLine(buffer, "width", width_);
        AppendNumberLine(buffer, "height", height_);
    }
    buffer->Append("</file>\n");
    return true;
}
