// Writing gallery description files. The document is written by hand into one text buffer,
// one element per line, each line ended by a line feed (stored as a carriage return and a line
// feed), and put in place of the old file as a whole. Texts are UTF-8 in the buffer; the file
// holds them in ISO-8859-1 with numeric references for the characters above U+00FF.
#include <optional>

#include "engine/broker.h"
#include "engine/text_buffer.h"
#include "galleries/download_record.h"
#include "galleries/gallery.h"
#include "galleries/gallery_listeners.h"
#include "galleries/style_sheet_address.h"
#include "galleries/xml_escape.h"
#include "galleries/xml_namespaces.h"
#include "platform/xml/latin1_xml_text.h"

namespace {

void AppendTextLine(TextBufferC* buffer, const char* element, const std::string& text) {
    buffer->AppendFormat("<%s>%s</%s>\n", element, XmlEscape(text).c_str(), element);
}

void AppendNumberLine(TextBufferC* buffer, const char* element, int32_t value) {
    buffer->AppendFormat("<%s>%d</%s>\n", element, value, element);
}

void AppendListLines(TextBufferC* buffer, const char* element, const StringListC& list) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        AppendTextLine(buffer, element, list.GetAt(i));
    }
}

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

}  // namespace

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

bool GalleryC::Save(const std::string& path, GdfType mode) {
    const bool own = path.empty();
    if (loadPending_ || (own && (deleted_ || mode != GdfType::kGallery))) {
        return false;
    }
    std::optional<GalleryLockHoldC> hold;
    if (own) {
        hold.emplace(&lock_, GetFolderPath());
        if (!descriptionFileName_.empty()) {
            if (!ReloadIfChanged(false) || deleted_) {
                return false;
            }
        }
        if (!hold->IsHeld()) {
            return false;
        }
    }
    TextBufferC buffer;
    buffer.AppendFormat("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
    buffer.AppendFormat("<?xml-stylesheet href=\"%s\" type=\"text/xsl\"?>\n",
                        GetStyleSheetAddress());
    if (!WriteGdf(mode, &buffer)) {
        return false;
    }
    if (own && descriptionFileName_.empty()) {
        descriptionFileName_ = description_.name + ".xml";
    }
    const std::string target = own ? GetDescriptionFilePath() : path;
    const std::string bytes = platform::EncodeLatin1XmlText(buffer.GetText());
    if (!BrokerWriteFile(target, bytes.data(), bytes.size(), GetBrokerPolicyName())) {
        return false;
    }
    if (own) {
        ReadDescriptionFileTime();
        NotifyGalleryChanged(GetFolderPath());
    }
    return true;
}

bool GalleryC::WriteGdf(GdfType mode, TextBufferC* buffer) const {
    buffer->AppendFormat("<gallery xmlns=\"%s\" name=\"%s\" type=\"%s\">\n", kGdfNamespace,
                         XmlEscape(description_.name).c_str(), GetGdfTypeText(mode));
    buffer->AppendFormat("<description>\n");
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
    buffer->AppendFormat("</description>\n");
    if (mode == GdfType::kFileList) {
        buffer->AppendFormat("<download>\n");
    }
    for (const auto& record : downloads_) {
        if (!record->WriteGdf(mode, buffer)) {
            return false;
        }
    }
    if (mode == GdfType::kFileList) {
        buffer->AppendFormat("</download>\n");
    }
    buffer->AppendFormat("</gallery>\n");
    return true;
}

bool DownloadRecordC::WriteGdf(GdfType mode, TextBufferC* buffer) const {
    if (mode != GdfType::kFileList) {
        if (startPage_.empty()) {
            buffer->AppendFormat("<download>\n");
        } else {
            buffer->AppendFormat("<download startpage=\"%s\">\n", XmlEscape(startPage_).c_str());
        }
        buffer->AppendFormat("<options>\n");
        buffer->AppendFormat("<sameserver>%s</sameserver>\n",
                             options_.sameServerOnly ? "yes" : "no");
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
            if (value > 0) {
                AppendNumberLine(buffer, element, value);
            }
        }
        AppendListLines(buffer, "required", options_.requiredPatterns);
        AppendListLines(buffer, "ignore", options_.ignoredPatterns);
        AppendListLines(buffer, "priority", options_.priorityPatterns);
        buffer->AppendFormat("</options>\n");
    }
    if (mode != GdfType::kDownload) {
        for (const GalleryFileC* file : gallery_->GetFileList()) {
            if (file->GetDownloadRecord() == this && !file->IsDeleted() &&
                !file->WriteGdf(mode, buffer)) {
                return false;
            }
        }
    }
    if (mode != GdfType::kFileList) {
        buffer->AppendFormat("</download>\n");
    }
    return true;
}

bool GalleryFileC::WriteGdf(GdfType /*mode*/, TextBufferC* buffer) const {
    buffer->AppendFormat("<file name=\"%s\">\n", XmlEscape(name_).c_str());
    if (const char* type = GetPictureMimeType(contentClass_)) {
        buffer->AppendFormat("<type>%s</type>\n", type);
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
    buffer->AppendFormat("</file>\n");
    return true;
}
