// One file of a gallery: a stored download, or an entry read from a description file. It knows
// its gallery and the download record that brought it, its address and referring page, and its
// name relative to the gallery folder ("\" between kept folders, as description files hold it).
// A deleted file stays in its gallery as a tombstone. The gallery owns its files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/crawl/crawl_types.h"
#include "galleries/model/gallery_contents.h"
#include "galleries/model/gallery_place.h"

namespace galleries {

class DownloadRecordC;

class GalleryFileC final {
public:
    // A stored download: the gallery is the record's.
    GalleryFileC(DownloadRecordC* record, std::string address, std::string name);
    // An entry of a description file or a journal, of the record's gallery.
    GalleryFileC(DownloadRecordC* record, const FileEntryC& entry);
    // A file of the record's gallery without name or address.
    explicit GalleryFileC(DownloadRecordC* record) : GalleryFileC(record, {}, {}) {}
    GalleryFileC(const GalleryFileC&) = delete;
    GalleryFileC& operator=(const GalleryFileC&) = delete;

    // None for a file without record or whose record has no gallery.
    GalleryC* GetGallery() const { return gallery_ == nullptr ? nullptr : gallery_->GetGallery(); }
    DownloadRecordC* GetDownloadRecord() const { return record_; }
    // Texts that are empty when there is none.
    const std::string& GetAddress() const { return address_; }
    const std::string& GetReferer() const { return referer_; }
    const std::string& GetName() const { return name_; }
    // The file's path on disk; empty when the name is empty or its gallery has no folder.
    std::string GetPath() const;
    // The name without its folders; empty when the name is empty.
    std::string GetFileName() const;
    // "%.1f KB" of the size cut to a tenth of a kilobyte, made once; empty while the file
    // cannot be read (a later call tries again).
    std::string GetSizeText();
    // The local creation date and time without seconds, made once; empty while unknown.
    std::string GetDateText();
    bool IsPicture() const;
    // The picture's size from its header; both 0 when it cannot be read.
    bool GetPictureSize(uint32_t* width, uint32_t* height) const;

    engine::ContentClass GetContentClass() const { return contentClass_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    void SetContentClass(engine::ContentClass contentClass) { contentClass_ = contentClass; }
    void SetWidth(int32_t width) { width_ = width; }
    void SetHeight(int32_t height) { height_ = height; }
    // A file that is in its gallery's file set gets a new address through the set only
    // (GalleryFilesC).
    void SetAddress(std::string address) { address_ = std::move(address); }
    // A file that is in its gallery's file set is renamed through the set only.
    void SetName(std::string name) { name_ = std::move(name); }
    // None leaves the referer as it is.
    void SetReferer(const char* referer);
    void SetDownloadRecord(DownloadRecordC* record) { record_ = record; }
    void SetDeleted(bool deleted) { deleted_ = deleted; }
    bool IsDeleted() const { return deleted_; }

    // Moves the file on disk to `newBase` in the same folder (the description file is written
    // by the caller). True without touching the disk when the name stays; false, with nothing
    // changed, when the new name is no valid file name or the move fails.
    bool Rename(const std::string& newBase);

    // The file as a value.
    FileEntryC MakeEntry() const;

private:
    GalleryPlaceI* gallery_;  // the record's
    DownloadRecordC* record_;
    std::string address_;
    std::string referer_;
    std::string name_;
    engine::ContentClass contentClass_ = engine::ContentClass::kOther;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::string sizeText_;
    std::string dateText_;
    bool deleted_ = false;
};

}  // namespace galleries
