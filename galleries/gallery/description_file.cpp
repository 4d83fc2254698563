/*
 * Finds, reads and writes a gallery's description file through the folder's disk. It keeps two
 * file stamps to tell when the file was changed outside the gallery: Load and Write set both
 * stamps to the file's state, LookForChange stores the current state in found_ and compares it
 * with seen_, and AcceptChange copies found_ into seen_. Find tries the file named after the
 * folder first, then each ".xml" file whose root is a gallery element.
 */
#include "galleries/gallery/description_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/util/text_buffer.h"
#include "galleries/disk/gallery_disk.h"
#include "galleries/format/gdf_format.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"
#include "galleries/gallery/gallery_folder.h"
#include "platform/shell/file_operations.h"

using engine::FileStampC;
using engine::TextBufferC;

namespace galleries {

namespace {

bool HasXmlExtension(const std::string& name) {
    // A name shorter than four characters cannot end in ".xml". The last four characters are
    // lowercased, so "Photos.XML" matches too.
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".xml";
}

// The document's root is the gallery element of the description format.
bool IsGalleryDocument(const std::string& path) {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    // Any file that fails to load counts as not being a gallery document.
    if (!document || !LoadDescriptionDocument(document, path)) {
        return false;
    }
    const platform::XmlNodeC root = document.GetDocumentElement();
    const std::string name = root.GetName();
    // The prefix is cut at the first colon. With no colon, find gives npos and npos + 1 wraps to
    // 0, so the whole name is kept: "gallery" stays "gallery", and "gdf:gallery" becomes
    // "gallery".
    const std::string local = name.substr(name.find(':') + 1);
    return local == "gallery" && root.GetNamespaceUri() == kGdfNamespace;
}

}  // namespace

std::string DescriptionFileC::GetPath() const {
    return fileName_.empty() || !folder_.HasFolder() ? std::string()
                                                     : folder_.GetPath() + "/" + fileName_;
}

std::string DescriptionFileC::Find() const {
    const std::string own = folder_.GetName() + ".xml";
    GalleryDiskI& disk = folder_.GetDisk();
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
    // The candidates are sorted by name, so when several files qualify the same one is chosen each
    // time.
    std::sort(candidates.begin(), candidates.end());
    for (const std::string& name : candidates) {
        if (IsGalleryDocument(folder_.PathOf(name))) {
            return name;
        }
    }
    return {};
}

bool DescriptionFileC::IsGone() const {
    return !folder_.IsOnDisk() || fileName_.empty() ||
           folder_.GetDisk().Look(GetPath()).kind == platform::PathKind::kNone;
}

DescriptionFileC::ChangeC DescriptionFileC::LookForChange() {
    FileStampC now;
    if (!ReadStamp(&now)) {
        return ChangeC::kUnreadable;
    }
    // found_ moves on with each readable look while seen_ waits for AcceptChange, so the same
    // change is reported on every look until it is accepted.
    found_ = now;
    return now == seen_ ? ChangeC::kNone : ChangeC::kChanged;
}

bool DescriptionFileC::Load(GalleryContentsC* contents) {
    FileStampC stamp;
    // The stamp is read before the contents, so a write that lands between the two leaves seen_
    // older than the file, and the next look reports a change. A file whose stamp cannot be read
    // still loads but keeps its old stamps.
    const bool stamped = ReadStamp(&stamp);
    if (!ReadDescriptionFile(GetPath(), contents)) {
        return false;
    }
    if (stamped) {
        seen_ = found_ = stamp;
    }
    return true;
}

bool DescriptionFileC::Write(const TextBufferC& document) {
    if (fileName_.empty()) {
        // The name is set before the write is tried and stays set whether or not the write
        // succeeds.
        fileName_ = folder_.GetName() + ".xml";
    }
    if (!folder_.GetDisk().WriteFile(GetPath(), {document.GetData(), document.GetLength()})) {
        return false;
    }
    FileStampC stamp;
    // If the stamp cannot be read after a successful write, the call still returns true and the
    // stamps keep their earlier values.
    if (ReadStamp(&stamp)) {
        seen_ = found_ = stamp;
    }
    return true;
}

bool DescriptionFileC::FollowFolderName() {
    const std::string newFileName = folder_.GetName() + ".xml";
    // When there is no file yet, or its name already matches, no move is needed and the call
    // succeeds.
    if (fileName_.empty() || fileName_ == newFileName) {
        return true;
    }
    const std::string folder = folder_.GetPath();
    if (!folder_.GetDisk().Move(folder + "/" + fileName_, folder + "/" + newFileName)) {
        return false;
    }
    // fileName_ changes only after the move has succeeded.
    fileName_ = newFileName;
    return true;
}

}  // namespace galleries
