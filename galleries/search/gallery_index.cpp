#include "galleries/search/gallery_index.h"

#include <cctype>
#include <map>
#include <memory>
#include <utility>

#include "galleries/format/journal_file.h"
#include "galleries/format/xml_namespaces.h"
#include "galleries/gallery/description_file.h"
#include "galleries/model/gallery_names.h"
#include "galleries/store/gallery_store.h"
#include "platform/shell/file_operations.h"
#include "platform/xml/latin1_xml_text.h"

using engine::FileTime;
using engine::IsPictureFileName;
using engine::TaskSetC;

namespace galleries {

namespace {

const std::string kEmptyIndex =
    std::string(platform::kLatin1XmlDeclaration) + "<index xmlns=\"" + kGdfNamespace + "\"/>\n";

// The text after the last "." of a name that has one, in lower case.
std::string LowerExtension(const std::string& name) {
    std::string extension = name.substr(name.rfind('.') + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// The first file with a picture name, as a path in the description file's folder; the default
// sample when there is none.
std::string FindSample(const XmlNodeListC& files, const std::string& descriptionPath,
                       const std::string& defaultSample) {
    const size_t slash = descriptionPath.rfind('/');
    if (slash == std::string::npos) {
        return defaultSample;
    }
    for (const platform::XmlNodeC& file : files) {
        const std::string name = GetXmlAttribute(file, "name");
        if (IsPictureFileName(name)) {
            return MakeGalleryPath(descriptionPath.substr(0, slash), name);
        }
    }
    return defaultSample;
}

// "%d %s" per extension, in byte order of the extensions, joined with ", ".
std::string SummariseTypes(const XmlNodeListC& files) {
    std::map<std::string, int> counts;
    for (const platform::XmlNodeC& file : files) {
        const std::string name = GetXmlAttribute(file, "name");
        if (name.find('.') != std::string::npos) {
            ++counts[LowerExtension(name)];
        }
    }
    std::string text;
    for (const auto& [extension, count] : counts) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::to_string(count) + " " + extension;
    }
    return text;
}

// The element of a gallery whose description file loaded into `document`; none when any part
// of it cannot be made.
platform::XmlNodeC MakeGalleryElement(const platform::XmlDocumentC& document,
                                      const std::string& name, const std::string& path,
                                      const std::string& defaultSample) {
    const platform::XmlNodeC element = CreateGdfElement(document, "gallery");
    if (!element || !SetXmlAttribute(element, "name", name)) {
        return {};
    }
    const platform::XmlNodeC description = SelectSingleNode(
        document, "//child::gdf:gallery[position()=1]/child::gdf:description[position()=1]");
    if (description && !AppendXmlChild(element, description, false)) {
        return {};
    }
    if (!AppendTextElement(document, element, "gdf", path)) {
        return {};
    }
    int count = 0;
    const XmlNodeListC files = SelectNodes(document.AsNode(), "//descendant::gdf:file", &count);
    const std::string sample = FindSample(files, path, defaultSample);
    if (!sample.empty() && !AppendTextElement(document, element, "sample", sample)) {
        return {};
    }
    if (!files.empty()) {
        const std::string types = SummariseTypes(files);
        if (!AppendTextElement(document, element, "files", std::to_string(count)) ||
            (!types.empty() && !AppendTextElement(document, element, "contains", types))) {
            return {};
        }
    }
    return element;
}

// The element of a gallery whose description file has gone: named after the file, holding only
// the path.
platform::XmlNodeC MakeDirElement(const platform::XmlDocumentC& document, const std::string& path) {
    const platform::XmlNodeC element = CreateGdfElement(document, "gallery");
    const std::string name = path.substr(path.rfind('/') + 1);
    if (!element || !SetXmlAttribute(element, "name", name) ||
        !AppendTextElement(document, element, "dir", path)) {
        return {};
    }
    return element;
}

// Adds to the loaded description the files that wait in the journal of its folder: stored,
// but not written into the description file yet. A file that the description lists already
// (the journal was being folded meanwhile) is not added again. Read without the gallery lock:
// a journal's entries are whole once written, and a half-written one is skipped.
void AddJournalFiles(const platform::XmlNodeC& gallery, const std::string& path) {
    JournalPositionC position;
    const std::string text = ReadJournalEntries(path.substr(0, path.rfind('/')), &position);
    for (const std::string_view entry : SplitJournalEntries(text)) {
        const platform::XmlDocumentC read = CreateXmlDocument(false, kGallerySelectionNamespaces);
        const std::string wrapped = std::string("<gallery xmlns=\"") + kGdfNamespace + "\">" +
                                    platform::DecodeLatin1Text(std::string(entry)) + "</gallery>";
        if (!read || !read.LoadXml(wrapped)) {
            continue;
        }
        const platform::XmlNodeC download =
            SelectSingleNode(read, "/child::gdf:gallery/child::gdf:download[position()=1]");
        const platform::XmlNodeC file = SelectSingleNode(download, "child::gdf:file");
        const std::string name = GetXmlAttribute(file, "name");
        if (!file || name.empty() || name.find('"') != std::string::npos ||
            SelectSingleNode(gallery, "descendant::gdf:file[@name=\"" + name + "\"]")) {
            continue;
        }
        AppendXmlChild(gallery, download, true);
    }
}

// The element of the gallery whose description file is at `path`, made in `document`; none
// for a description that loads without a named gallery, or a file that does not load.
platform::XmlNodeC IndexGallery(const platform::XmlDocumentC& document, const std::string& path,
                                const std::string& defaultSample) {
    if (LoadDescriptionDocument(document, path)) {
        const platform::XmlNodeC gallery =
            SelectSingleNode(document, "/child::gdf:gallery[position()=1]");
        const std::string name = GetXmlAttribute(gallery, "name");
        if (name.empty()) {
            return {};
        }
        AddJournalFiles(gallery, path);
        return MakeGalleryElement(document, name, path, defaultSample);
    }
    // A path that names a folder or nothing at all: the gallery has gone or changed its shape.
    if (platform::GetPathKind(path) != platform::PathKind::kFile) {
        return MakeDirElement(document, path);
    }
    return {};
}

struct QueueContextC {
    IndexEntryC* entry;
    TaskSetC* tasks;
    int* queued;
};

bool QueueGallery(GalleryC* gallery, void* context) {
    auto* queue = static_cast<QueueContextC*>(context);
    std::string path;
    {
        // ForEach calls without the store's mutex, which guards its galleries.
        platform::ReentrantLockC lock(gallery->GetMutex());
        path = gallery->GetDescriptionFilePath();
    }
    if (!path.empty()) {
        queue->tasks->Add(std::make_unique<IndexTaskC>(queue->entry, std::move(path)));
        ++*queue->queued;
    }
    return true;
}

}  // namespace

IndexEntryC::IndexEntryC(const std::string& subkey, std::string location, std::string defaultSample,
                         FileTimeClockC clock)
    : RegTimestampC(subkey, location, std::move(clock)),
      location_(std::move(location)),
      defaultSample_(std::move(defaultSample)) {}

bool IndexEntryC::Prepare() {
    document_ = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (!document_) {
        return false;
    }
    FileTime modified = 0;
    FileTime indexed = 0;
    return ReadTimes(&modified, &indexed);
}

bool IndexEntryC::Load() {
    if (IsStale()) {
        return false;
    }
    if (LoadXmlDocument(document_, GetIndexPath())) {
        built_ = true;
    }
    return built_;
}

void IndexEntryC::Rebuild(TaskSetC* tasks) {
    if (!document_.LoadXml(kEmptyIndex)) {
        return;
    }
    rebuildStart_ = GetModifiedTime();
    int queued = 0;
    {
        const std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
        if (store->SetRootFolder(location_)) {
            QueueContextC context{this, tasks, &queued};
            store->ForEach(&QueueGallery, &context);
        }
    }
    outstanding_ += queued;
    if (outstanding_ == 0) {
        Finish();
    }
}

void IndexEntryC::OnTaskDone(const platform::XmlNodeC& element) {
    if (element) {
        AppendXmlChild(document_.GetDocumentElement(), element, false);
    }
    if (--outstanding_ == 0) {
        Finish();
    }
}

void IndexEntryC::Finish() {
    if (document_.Save(GetIndexPath())) {
        MarkIndexed(rebuildStart_);
    }
    built_ = true;
}

XmlNodeListC IndexEntryC::Select(const std::string& xpath, int* count) const {
    return SelectNodesFromRoot(document_, xpath, count);
}

std::string IndexEntryC::GetIndexPath() const {
    return location_ + "/" + kGalleryIndexFileName;
}

IndexTaskC::IndexTaskC(IndexEntryC* entry, std::string descriptionPath)
    : NamedTaskC(std::move(descriptionPath)), entry_(entry) {}

void IndexTaskC::Run() {
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    // Reported also without an element, so that the index is saved after its last task.
    entry_->OnTaskDone(document ? IndexGallery(document, GetName(), entry_->GetDefaultSample())
                                : platform::XmlNodeC());
}

}  // namespace galleries
