/*
 * Finds a gallery's own description file in its folder, reads it into the gallery, writes the
 * gallery's document over it, and keeps the file stamps that show whether the file changed. Find
 * takes "<folder name>.xml" when it is a file, and otherwise the first ".xml" file in sorted order
 * whose root is the gdf gallery element. Load and Write set both seen_ and found_ to the file's
 * stamp. LookForChange updates only found_, so a change keeps showing until AcceptChange copies
 * found_ into seen_. Every load is held to the byte and node bounds stored in two process-wide
 * atomics.
 */
#include "galleries/description_file.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/util/log_file.h"
#include "engine/util/text_buffer.h"
#include "galleries/gallery_disk.h"
#include "galleries/gallery_folder.h"
#include "galleries/gallery_names.h"
#include "galleries/style_sheet_address.h"
#include "galleries/xml_helpers.h"
#include "galleries/xml_namespaces.h"
#include "platform/shell/file_operations.h"
#include "platform/xml/latin1_xml_text.h"

namespace {

// The two bounds are separate atomics, loaded one at a time; each load takes its own copy of both
// at its start and uses only that copy.
std::atomic<size_t> maxBytes{kMaxDescriptionBytes};
std::atomic<size_t> maxNodes{kMaxDescriptionNodes};

bool HasXmlExtension(const std::string& name) {
    // Names shorter than four characters are rejected before substr could be given a negative
    // offset. A name of exactly ".xml" passes.
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    // The suffix is lowered through unsigned char so that bytes above 127 stay valid for tolower.
    // "Cats.XML" becomes ".xml" and matches.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".xml";
}

// The document's root is the gallery element of the description format.
bool IsGalleryDocument(const std::string& path) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (!document || !LoadDescriptionDocument(document, path)) {
        return false;
    }
    const platform::XmlNodeC root = document.GetDocumentElement();
    const std::string name = root.GetName();
    // When the name has no prefix, find returns npos and npos + 1 wraps to 0, so "gallery" stays
    // whole; "gdf:gallery" becomes "gallery". The prefix is dropped and the namespace URI is
    // checked instead, so any prefix bound to that namespace is accepted.
    const std::string local = name.substr(name.find(':') + 1);
    return local == "gallery" && root.GetNamespaceUri() == kGdfNamespace;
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
    // When the size cannot be read, the load goes ahead and the parser reports the failure. A file
    // exactly at the bound is still read.
    if (!error && size > bounds.maxBytes) {
        LogLine("Description file %s not read: it is larger than %zu bytes", path.c_str(),
                bounds.maxBytes);
        return false;
    }
    // The node limit is set before parsing, so the parser stops instead of building an oversized
    // tree.
    document.SetNodeLimit(bounds.maxNodes);
    if (LoadXmlDocument(document, path)) {
        return true;
    }
    // Only a node-limit failure is logged; other parse failures return false without a log line.
    if (document.GetParseError().tooManyNodes) {
        LogLine("Description file %s not read: %s", path.c_str(),
                document.GetParseError().reason.c_str());
    }
    return false;
}

bool WriteGdfDocument(const GdfElementI& element, GdfType mode, TextBufferC* buffer) {
    buffer->Append(platform::kLatin1XmlDeclaration);
    buffer->AppendFormat("<?xml-stylesheet href=\"%s\" type=\"text/xsl\"?>\n",
                         GetStyleSheetAddress());
    return element.WriteGdf(mode, buffer);
}

std::string DescriptionFileC::GetPath() const {
    // Example: folder "/g/cats" and file name "cats.xml" give "/g/cats/cats.xml".
    return fileName_.empty() || !folder_.HasFolder() ? std::string()
                                                     : folder_.GetPath() + "/" + fileName_;
}

std::string DescriptionFileC::Find() const {
    const std::string own = folder_.GetName() + ".xml";
    GalleryDiskI& disk = folder_.GetDisk();
    // The file named after the folder wins without being parsed, even when other ".xml" files sort
    // before it.
    if (disk.Look(folder_.PathOf(own)).kind == platform::PathKind::kFile) {
        return own;
    }
    std::vector<GalleryDiskEntryC> entries;
    disk.List(folder_.GetPath(), &entries);
    std::vector<std::string> candidates;
    for (const GalleryDiskEntryC& entry : entries) {
        if (HasXmlExtension(entry.name) && entry.kind == platform::PathKind::kFile) {
            candidates.push_back(entry.name);
        }
    }
    // List gives entries in no particular order; sorting them byte-wise makes the chosen file the
    // same on every run. Each candidate is parsed in turn until one has a gallery root. When List
    // fails, the candidate list stays empty and the result is empty.
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& name : candidates) {
        if (IsGalleryDocument(folder_.PathOf(name))) {
            return name;
        }
    }
    return {};
}

bool DescriptionFileC::IsGone() const {
    // Look reports kNone only when nothing stands at the path. A busy or unreadable file still
    // counts as present.
    return !folder_.IsOnDisk() || fileName_.empty() ||
           folder_.GetDisk().Look(GetPath()).kind == platform::PathKind::kNone;
}

DescriptionFileC::ChangeC DescriptionFileC::LookForChange() {
    FileStampC now;
    // When the stamp cannot be read, found_ is left unchanged.
    if (!ReadStamp(&now)) {
        return ChangeC::kUnreadable;
    }
    found_ = now;
    // Repeated calls keep returning kChanged until AcceptChange copies found_ into seen_.
    return now == seen_ ? ChangeC::kNone : ChangeC::kChanged;
}

bool DescriptionFileC::Load(GdfElementI* gallery) {
    const std::string path = GetPath();
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (path.empty() || !document) {
        return false;
    }
    FileStampC stamp;
    // The stamp is taken before parsing. A write that lands during the parse then leaves a newer
    // stamp on disk than the one stored, so the next LookForChange reports it.
    const bool stamped = ReadStamp(&stamp);
    const platform::XmlNodeC node =
        LoadDescriptionDocument(document, path)
            ? SelectSingleNode(document, "//child::gdf:gallery[position()=1]")
            : platform::XmlNodeC();
    if (!node) {
        return false;
    }
    if (stamped) {
        // The stamps are stored as soon as a gallery element is found, before the gallery reads
        // it, so they stand even when ReadGdf returns false.
        seen_ = found_ = stamp;
    }
    return gallery->ReadGdf(GdfType::kGallery, node);
}

bool DescriptionFileC::Write(const TextBufferC& document) {
    if (fileName_.empty()) {
        // The chosen name stays set even when the write below fails.
        fileName_ = folder_.GetName() + ".xml";
    }
    if (!folder_.GetDisk().WriteFile(GetPath(), {document.GetData(), document.GetLength()})) {
        return false;
    }
    FileStampC stamp;
    // When the new stamp cannot be read, seen_ keeps its old value, and the next LookForChange
    // reports this write as a change.
    if (ReadStamp(&stamp)) {
        seen_ = found_ = stamp;
    }
    return true;
}

bool DescriptionFileC::FollowFolderName() {
    const std::string newFileName = folder_.GetName() + ".xml";
    // A gallery with no file name has nothing to rename; Write picks the new name when it first
    // writes.
    if (fileName_.empty() || fileName_ == newFileName) {
        return true;
    }
    const std::string folder = folder_.GetPath();
    // Move never replaces an existing target, so an existing "<new name>.xml" makes this fail and
    // fileName_ keeps the old name.
    if (!folder_.GetDisk().Move(folder + "/" + fileName_, folder + "/" + newFileName)) {
        return false;
    }
    fileName_ = newFileName;
    return true;
}
