// Reading gallery description files into galleries, their download records and their files.
// Names that come from a description file (which may come from the web) are checked before
// they can reach a path: entries with unsafe names are dropped and logged.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/util/log_file.h"
#include "galleries/download_record.h"
#include "galleries/gallery.h"
#include "galleries/xml_helpers.h"
#include "galleries/xml_namespaces.h"
#include "platform/shell/file_operations.h"

namespace {

using platform::XmlNodeC;

// Leading decimal digits (after blanks and a sign) as a number; 0 when there are none.
int32_t ReadNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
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

}  // namespace

bool GalleryC::ReadGdf(GdfType mode, const XmlNodeC& node) {
    description_.keywords.Clear();
    if (mode != GdfType::kGallery) {
        const std::string name = GetXmlAttribute(node, "name");
        if (IsSafeGalleryName(name)) {
            folder_.SetName(name);
        } else if (!name.empty()) {
            LogLine("Ignoring unsafe gallery name: %s", name.c_str());
        }
    }
    if (const XmlNodeC description =
            SelectSingleNode(node, "child::gdf:description[position()=1]")) {
        ReadChildText(description, "category", &description_.category);
        ReadChildText(description, "comments", &description_.comments);
        ReadChildText(description, "creator", &description_.creator);
        ReadChildList(description, "keyword", &description_.keywords);
    }
    for (const XmlNodeC& element : SelectNodes(node, "child::gdf:download", nullptr)) {
        auto record = std::make_unique<DownloadRecordC>(this);
        record->ReadGdf(mode, element);
        DownloadRecordC* same = nullptr;
        for (const auto& existing : downloads_) {
            if (existing->IsSame(*record)) {
                same = existing.get();
                break;
            }
        }
        if (same == nullptr) {
            downloads_.push_back(std::move(record));
            continue;
        }
        for (GalleryFileC* file : files_.GetSet()) {
            if (file->GetDownloadRecord() == record.get()) {
                file->SetDownloadRecord(same);
            }
        }
    }
    return true;
}

bool DownloadRecordC::ReadGdf(GdfType mode, const XmlNodeC& node) {
    startPage_ = GetXmlAttribute(node, "startpage");
    if (const XmlNodeC options = SelectSingleNode(node, "child::gdf:options[position()=1]")) {
        std::string text;
        if (ReadChildText(options, "filetypes", &text) && !text.empty()) {
            options_.enabledTypes.SetFromString(text);
        }
        if (ReadChildText(options, "sameserver", &text)) {
            options_.sameServerOnly = text == "yes";
        }
        const std::pair<const char*, int32_t*> numbers[] = {
            {"depth", &options_.maxDepth},
            {"minfilesize", &options_.minFileSize},
            {"maxfilesize", &options_.maxFileSize},
            {"minpicturewidth", &options_.minPictureWidth},
            {"minpictureheight", &options_.minPictureHeight},
        };
        for (const auto& [element, field] : numbers) {
            if (ReadChildText(options, element, &text)) {
                *field = ReadNumber(text);
            }
        }
        ReadChildList(options, "required", &options_.requiredPatterns);
        ReadChildList(options, "ignore", &options_.ignoredPatterns);
        ReadChildList(options, "priority", &options_.priorityPatterns);
    }
    for (const XmlNodeC& element : SelectNodes(node, "child::gdf:file", nullptr)) {
        auto file = std::make_unique<GalleryFileC>(this);
        if (file->ReadGdf(mode, element)) {
            gallery_->AddFile(std::move(file));
        }
    }
    return true;
}

bool GalleryFileC::ReadGdf(GdfType mode, const XmlNodeC& node) {
    name_ = GetXmlAttribute(node, "name");
    if (!IsSafeRelativeName(name_)) {
        LogLine("Dropping file entry with unsafe name: %s", name_.c_str());
        return false;
    }
    if (mode == GdfType::kGallery && !platform::PathExists(GetPath())) {
        return false;
    }
    // The store never puts a file behind a linked folder; an entry that lists one would let
    // a deletion or a rename of the gallery's file act on a file outside the gallery.
    if (mode == GdfType::kGallery && gallery_->LeadsThroughALink(name_)) {
        LogLine("Dropping file entry behind a linked folder: %s", name_.c_str());
        return false;
    }
    ReadChildText(node, "address", &address_);
    ReadChildText(node, "referer", &referer_);
    return true;
}
