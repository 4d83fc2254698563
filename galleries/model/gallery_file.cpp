/*
 * Implements one gallery file. Its folder-relative name is joined with the gallery's folder to
 * reach the disk, where the size and date texts are read and cached, picture headers are read, and
 * renames move the file. The gallery place is taken from the record when the file is constructed.
 */
#include "galleries/model/gallery_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "engine/util/file_info.h"
#include "engine/util/picture_size.h"
#include "galleries/model/download_record.h"
#include "platform/base/percent_encoding.h"

using engine::IsPictureFileName;
using engine::ReadPictureSize;

namespace galleries {

namespace {

constexpr char kFileScheme[] = "file://";

// The creation time of the file, or its last-write time where the file system keeps none.
bool GetCreationTime(const std::string& path, time_t* time) {
    struct statx info {};
    // A file system that keeps no birth time leaves STATX_BTIME out of stx_mask, and the
    // modification time is used instead.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) {
        return false;
    }
    *time = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
    return true;
}

}  // namespace

// A null record gives a file without gallery: its path is empty and Rename fails unless the name
// stays.
GalleryFileC::GalleryFileC(DownloadRecordC* record, std::string address, std::string name)
    : gallery_(record == nullptr ? nullptr : record->GetGallery()),
      record_(record),
      address_(std::move(address)),
      name_(std::move(name)) {}

GalleryFileC::GalleryFileC(DownloadRecordC* record, const FileEntryC& entry)
    : GalleryFileC(record, entry.address, entry.name) {
    referer_ = entry.referer;
    contentClass_ = entry.contentClass;
    width_ = entry.width;
    height_ = entry.height;
}

FileEntryC GalleryFileC::MakeEntry() const {
    return {name_, address_, referer_, contentClass_, width_, height_};
}

std::string GalleryFileC::GetPath() const {
    const std::string folder = gallery_ == nullptr ? std::string() : gallery_->GetFolderPath();
    // An empty result tells callers that the disk cannot be reached.
    return name_.empty() || folder.empty() ? std::string() : MakeGalleryPath(folder, name_);
}

std::string GalleryFileC::GetFileName() const {
    return std::string(GetFileNamePart(name_));
}

std::string GalleryFileC::GetSizeText() {
    // A text is cached only after it has been made, so a file that cannot be read yet is tried
    // again on the next call.
    if (!sizeText_.empty()) {
        return sizeText_;
    }
    const std::string path = GetPath();
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    // Integer division cuts rather than rounds: 1535 bytes give 15350 / 1024 = 14 tenths, shown as
    // "1.4 KB".
    const long long tenths = static_cast<long long>(info.st_size) * 10 / 1024;
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f KB", static_cast<double>(tenths) / 10);
    sizeText_ = text;
    return sizeText_;
}

std::string GalleryFileC::GetDateText() {
    if (!dateText_.empty()) {
        return dateText_;
    }
    const std::string path = GetPath();
    time_t created = 0;
    struct tm local {};
    if (path.empty() || !GetCreationTime(path, &created) ||
        localtime_r(&created, &local) == nullptr) {
        return {};
    }
    char date[1024];
    char time[1024];
    // strftime returns 0 when the text does not fit or comes out empty; in either case no date is
    // cached.
    if (std::strftime(date, sizeof(date), "%x", &local) == 0 ||
        std::strftime(time, sizeof(time), "%H:%M", &local) == 0) {
        return {};
    }
    dateText_ = std::string(date) + " " + time;
    return dateText_;
}

bool GalleryFileC::IsPicture() const {
    return IsPictureFileName(GetFileName());
}

bool GalleryFileC::GetPictureSize(uint32_t* width, uint32_t* height) const {
    *width = 0;
    *height = 0;
    return ReadPictureSize(GetPath().c_str(), width, height);
}

void GalleryFileC::SetReferer(const char* referer) {
    if (referer != nullptr) {
        referer_ = referer;
    }
}

bool GalleryFileC::Rename(const std::string& newBase) {
    // The new name keeps the old folder part. Comparing it first lets an unchanged name succeed
    // even without a gallery.
    const std::string newName = std::string(GetFolderPart(name_)) + newBase;
    if (newName == name_) {
        return true;
    }
    const std::string folder = gallery_ == nullptr ? std::string() : gallery_->GetFolderPath();
    if (folder.empty() || !IsValidFileBaseName(newBase)) {
        return false;
    }
    // Nothing in the object changes until the disk move succeeds, so a failure leaves the name and
    // address as they were.
    if (!gallery_->GetDisk().Move(MakeGalleryPath(folder, name_),
                                  MakeGalleryPath(folder, newName))) {
        return false;
    }
    name_ = newName;
    if (address_.starts_with(kFileScheme)) {
        address_ = platform::MakeFileAddress(GetPath());
    }
    return true;
}

}  // namespace galleries
