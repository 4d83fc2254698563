// The journal of a gallery: each stored file's entry is appended to the journal file at once;
// the description file takes the entries in when it is written. Loads and reloads merge the
// journal's entries on top of the description file.
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/util/log_file.h"
#include "engine/util/text_buffer.h"
#include "galleries/download_record.h"
#include "galleries/gallery.h"
#include "galleries/xml_helpers.h"
#include "galleries/xml_namespaces.h"
#include "platform/base/thread_info.h"
#include "platform/xml/latin1_xml_text.h"

namespace {

constexpr ContentClass kPictureClasses[] = {ContentClass::kJpeg, ContentClass::kGif,
                                            ContentClass::kPng, ContentClass::kBmp};

ContentClass ContentClassOfType(const std::string& type) {
    for (const ContentClass contentClass : kPictureClasses) {
        if (type == GetPictureMimeType(contentClass)) {
            return contentClass;
        }
    }
    return ContentClass::kOther;
}

int32_t ReadSize(const platform::XmlNodeC& file, const char* element) {
    const platform::XmlNodeC node =
        SelectSingleNode(file, std::string("child::gdf:") + element + "[position()=1]");
    return node ? static_cast<int32_t>(std::strtol(GetXmlText(node).c_str(), nullptr, 10)) : 0;
}

}  // namespace

uint32_t GalleryC::JournalNow() const {
    return journalLimits_.clock != nullptr ? journalLimits_.clock() : platform::GetTickCount();
}

bool GalleryC::AppendToJournal(const GalleryFileC& file) {
    TextBufferC entry;
    file.GetDownloadRecord()->WriteEntry(file, &entry);
    if (!AppendJournalEntry(GetFolderPath(), std::string_view(entry.GetData(), entry.GetLength()),
                            &journalPosition_)) {
        return false;
    }
    if (journalCount_++ == 0) {
        journalStart_ = JournalNow();
    }
    return true;
}

bool GalleryC::IsJournalDue() const {
    return journalCount_ > 0 && (journalCount_ >= journalLimits_.maxFiles ||
                                 JournalNow() - journalStart_ >= journalLimits_.maxMilliseconds);
}

bool GalleryC::FoldJournal() {
    return journalCount_ == 0 || Save({}, GdfType::kGallery);
}

void GalleryC::MergeJournal() {
    if (HasFolder()) {
        ApplyJournalEntries(ReadJournalEntries(GetFolderPath(), &journalPosition_));
    }
}

void GalleryC::ClearJournal() {
    if (HasFolder()) {
        RemoveJournal(GetFolderPath(), &journalPosition_);
    }
    journalCount_ = 0;
}

void GalleryC::ApplyJournalEntries(const std::string& text) {
    if (text.empty()) {
        return;
    }
    GalleryC entries(nullptr);
    entries.rootFolder_ = rootFolder_;
    entries.description_.name = description_.name;
    for (const std::string_view entry : SplitJournalEntries(text)) {
        if (!entries.ReadJournalEntry(entry)) {
            LogLine("Skipping a damaged journal entry of %s", GetFolderPath().c_str());
        }
    }
    MergeFrom(entries);
}

bool GalleryC::ReadJournalEntry(std::string_view entry) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    const std::string text = std::string("<gallery xmlns=\"") + kGdfNamespace + "\">" +
                             platform::DecodeLatin1Text(std::string(entry)) + "</gallery>";
    if (!document || !document.LoadXml(text)) {
        return false;
    }
    const platform::XmlNodeC root = document.GetDocumentElement();
    ReadGdf(GdfType::kGallery, root);
    // The picture type and size, which description files do not give back, are kept.
    for (const platform::XmlNodeC& node :
         SelectNodes(root, "child::gdf:download/child::gdf:file", nullptr)) {
        GalleryFileC* file = FindFileByName(GetXmlAttribute(node, "name"));
        const platform::XmlNodeC address = SelectSingleNode(node, "child::gdf:address");
        if (file == nullptr || !address || file->GetAddress() != GetXmlText(address)) {
            continue;
        }
        const platform::XmlNodeC type = SelectSingleNode(node, "child::gdf:type");
        file->SetContentClass(type ? ContentClassOfType(GetXmlText(type)) : ContentClass::kOther);
        file->SetWidth(ReadSize(node, "width"));
        file->SetHeight(ReadSize(node, "height"));
    }
    return true;
}
