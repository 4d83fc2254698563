/*
 * Keeps a gallery's journal, a file in its folder to which each stored file is appended as one
 * entry between saves of the description file. Entries are parsed into a scratch gallery that the
 * target makes, and that gallery is then merged into the target as a whole. ReadWhole and Adopt
 * split reading from applying, while Merge reads on from the last position. Append counts the
 * files that wait so that IsDue can say when to fold them in. A journal larger than
 * kMaxJournalBytes is neither read, appended to nor removed.
 */
#include "galleries/gallery_journal.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/util/log_file.h"
#include "engine/util/text_buffer.h"
#include "galleries/description_file.h"
#include "galleries/download_record.h"
#include "galleries/gallery.h"
#include "galleries/gallery_names.h"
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

// Reads the first child element of that name as a decimal number; a missing element, or text that
// is no number, gives 0.
int32_t ReadSize(const platform::XmlNodeC& file, const char* element) {
    const platform::XmlNodeC node =
        SelectSingleNode(file, std::string("child::gdf:") + element + "[position()=1]");
    return node ? static_cast<int32_t>(std::strtol(GetXmlText(node).c_str(), nullptr, 10)) : 0;
}

// Reads one entry into the gallery, picture type and size included; false for an entry that
// does not parse.
bool ReadEntry(std::string_view entry, GalleryC* gallery) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (!document) {
        return false;
    }
    // An entry holds one file of a description file, which is read within the same bound.
    document.SetNodeLimit(GetDescriptionBounds().maxNodes);
    // The entry is a bare fragment decoded from Latin-1. Wrapping it in a root element whose
    // default namespace is the GDF one makes it a document in which its unprefixed elements fall
    // in that namespace.
    const std::string text = std::string("<gallery xmlns=\"") + kGdfNamespace + "\">" +
                             platform::DecodeLatin1Text(std::string(entry)) + "</gallery>";
    if (!document.LoadXml(text)) {
        return false;
    }
    const platform::XmlNodeC root = document.GetDocumentElement();
    gallery->ReadGdf(GdfType::kGallery, root);
    // The picture type and size, which description files do not give back, are kept.
    for (const platform::XmlNodeC& node :
         SelectNodes(root, "child::gdf:download/child::gdf:file", nullptr)) {
        GalleryFileC* file = gallery->FindFileByName(GetXmlAttribute(node, "name"));
        const platform::XmlNodeC address = SelectSingleNode(node, "child::gdf:address");
        // Type and size go only to a file whose name and address both match the entry; an entry
        // without a type sets kOther.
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

}  // namespace

GalleryJournalC::SnapshotC GalleryJournalC::ReadWhole(const std::string& folder) {
    SnapshotC snapshot;
    if (!folder.empty() && !IsPastBound(folder, &snapshot.pastBound)) {
        snapshot.entries = ReadJournalEntries(folder, &snapshot.position);
    }
    return snapshot;
}

// A journal that is missing, or whose size cannot be read, counts as within bound. The flag keeps
// the last answer, so crossing the bound is logged once, until the journal is seen below it again.
bool GalleryJournalC::IsPastBound(const std::string& folder, bool* pastBound) {
    const std::string path = MakeGalleryPath(folder, kGalleryJournalFileName);
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    const bool past = !error && size > kMaxJournalBytes;
    if (past && !*pastBound) {
        LogLine("Gallery journal %s not read: it is larger than %zu bytes", path.c_str(),
                kMaxJournalBytes);
    }
    *pastBound = past;
    return past;
}

uint32_t GalleryJournalC::Now() const {
    return limits_.clock != nullptr ? limits_.clock() : platform::GetTickCount();
}

bool GalleryJournalC::Append(const std::string& folder, const GalleryFileC& file) {
    if (folder.empty() || IsPastBound(folder, &pastBound_)) {
        return false;
    }
    TextBufferC entry;
    file.GetDownloadRecord()->WriteEntry(file, &entry);
    if (!AppendJournalEntry(disk_, folder, std::string_view(entry.GetData(), entry.GetLength()),
                            &position_)) {
        return false;
    }
    // Only an entry that was written counts, and the first one starts the clock.
    if (waiting_++ == 0) {
        firstWaiting_ = Now();
    }
    return true;
}

bool GalleryJournalC::IsDue() const {
    // Unsigned subtraction stays right across the tick counter's wrap: started at 0xFFFFFF00 and
    // read at 0x100, it gives 512 ms. With the defaults, 1000 waiting files or 2000 ms make it
    // due; a maxFiles of 1 or less makes any waiting file due.
    return waiting_ > 0 &&
           (waiting_ >= limits_.maxFiles || Now() - firstWaiting_ >= limits_.maxMilliseconds);
}

void GalleryJournalC::Adopt(SnapshotC snapshot, const std::string& folder, JournalTargetI* target) {
    // The position read with the snapshot becomes the journal's own, so the next Merge reads only
    // what was appended after it.
    position_ = std::move(snapshot.position);
    pastBound_ = snapshot.pastBound;
    ApplyEntries(snapshot.entries, folder, target);
}

void GalleryJournalC::Merge(const std::string& folder, JournalTargetI* target) {
    if (!folder.empty() && !IsPastBound(folder, &pastBound_)) {
        ApplyEntries(ReadJournalEntries(folder, &position_), folder, target);
    }
}

void GalleryJournalC::Clear(const std::string& folder) {
    if (!folder.empty() && !IsPastBound(folder, &pastBound_)) {
        RemoveJournal(disk_, folder, &position_);
    }
    // The count is reset even when a journal past its bound was left in place.
    waiting_ = 0;
}

void GalleryJournalC::ApplyEntries(const std::string& text, const std::string& folder,
                                   JournalTargetI* target) {
    if (text.empty()) {
        return;
    }
    const std::unique_ptr<GalleryC> entries = target->MakeScratchGallery();
    // A damaged entry is logged and skipped; the entries before and after it are still merged.
    for (const std::string_view entry : SplitJournalEntries(text)) {
        if (!ReadEntry(entry, entries.get())) {
            LogLine("Skipping a damaged journal entry of %s", folder.c_str());
        }
    }
    target->MergeFrom(*entries);
}
