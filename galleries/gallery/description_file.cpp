#include "galleries/gallery/description_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/util/broker.h"
#include "engine/util/text_buffer.h"
#include "galleries/format/gdf_format.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"
#include "galleries/gallery/gallery_folder.h"
#include "platform/shell/file_operations.h"

namespace galleries {

namespace {

bool HasXmlExtension(const std::string& name) {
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
    if (!document || !LoadDescriptionDocument(document, path)) {
        return false;
    }
    const platform::XmlNodeC root = document.GetDocumentElement();
    const std::string name = root.GetName();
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
    if (platform::GetPathKind(folder_.PathOf(own)) == platform::PathKind::kFile) {
        return own;
    }
    std::vector<std::string> candidates;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.GetPath(), error)) {
        const std::string name = entry.path().filename().string();
        if (HasXmlExtension(name) && entry.is_regular_file(error)) {
            candidates.push_back(name);
        }
    }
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
           platform::GetPathKind(GetPath()) == platform::PathKind::kNone;
}

DescriptionFileC::ChangeC DescriptionFileC::LookForChange() {
    FileStampC now;
    if (!ReadStamp(&now)) {
        return ChangeC::kUnreadable;
    }
    found_ = now;
    return now == seen_ ? ChangeC::kNone : ChangeC::kChanged;
}

bool DescriptionFileC::Load(GalleryContentsC* contents) {
    FileStampC stamp;
    const bool stamped = ReadStamp(&stamp);
    if (!ReadDescriptionFile(GetPath(), contents)) {
        return false;
    }
    if (stamped) {
        seen_ = found_ = stamp;
    }
    return true;
}

bool DescriptionFileC::Write(const TextBufferC& document, const char* brokerPolicy) {
    if (fileName_.empty()) {
        fileName_ = folder_.GetName() + ".xml";
    }
    if (!BrokerWriteFile(GetPath(), document.GetData(), document.GetLength(), brokerPolicy)) {
        return false;
    }
    FileStampC stamp;
    if (ReadStamp(&stamp)) {
        seen_ = found_ = stamp;
    }
    return true;
}

bool DescriptionFileC::FollowFolderName(const char* brokerPolicy) {
    const std::string newFileName = folder_.GetName() + ".xml";
    if (fileName_.empty() || fileName_ == newFileName) {
        return true;
    }
    const std::string folder = folder_.GetPath();
    if (!BrokerMoveFile(folder + "/" + fileName_, folder + "/" + newFileName, brokerPolicy)) {
        return false;
    }
    fileName_ = newFileName;
    return true;
}

}  // namespace galleries
