/*
 * Builds the pieces that the gallery tests share. A scratch location is where galleries are
 * created or reopened, and numbered fake download items keep their bodies in a scratch bodies
 * folder. LiveNames walks a gallery's files, and three probes read flock state through stat,
 * /proc/locks and a non-blocking flock attempt. GalleryPlaceC keeps one location and an item
 * counter, so each item made through one place gets a body file of its own.
 */
#include "tests/galleries/gallery_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

using engine::ContentClass;
using galleries::GalleryC;
using galleries::GalleryFileC;

namespace gallery_test {

GalleryPlaceC::GalleryPlaceC(const std::string& locationName)
    : location_(scratch.File(locationName)) {
    // Both folders are made up front: galleries go inside the location, and MakeItem writes item
    // bodies under bodies.
    std::filesystem::create_directories(location_);
    std::filesystem::create_directories(scratch.File("bodies"));
}

std::unique_ptr<FakeDownloadItemC> GalleryPlaceC::MakeItem(const std::string& url,
                                                           const std::string& body) {
    // The pre-increment numbers bodies from 1, so the first item's file is bodies/1 and the second
    // bodies/2.
    const std::string file = scratch.File("bodies/" + std::to_string(++items_));
    return std::make_unique<FakeDownloadItemC>(url, file, body.empty() ? url : body);
}

std::unique_ptr<GalleryC> GalleryPlaceC::Create(const std::string& name) {
    auto gallery = std::make_unique<GalleryC>(nullptr);
    // EXPECT rather than ASSERT: a failure is recorded with the name, but the gallery is still
    // returned.
    EXPECT_TRUE(gallery->CreateFolder(location_, name)) << name;
    return gallery;
}

std::unique_ptr<GalleryC> GalleryPlaceC::Open(const std::string& name) {
    auto gallery = std::make_unique<GalleryC>(nullptr);
    EXPECT_TRUE(gallery->OpenFolder(location_, name)) << name;
    return gallery;
}

GalleryFileC* GalleryPlaceC::Store(GalleryC* gallery, const std::string& url,
                                   ContentClass contentClass) {
    auto item = MakeItem(url);
    item->contentClass = contentClass;
    return gallery->StoreFile(*item, false);
}

std::vector<std::string> LiveNames(GalleryC* gallery) {
    std::vector<std::string> names;
    // GetNextFile(nullptr) starts the walk, and each call returns the file after the given one
    // until null ends it.
    for (GalleryFileC* file = gallery->GetNextFile(nullptr); file != nullptr;
         file = gallery->GetNextFile(file)) {
        names.push_back(file->GetName());
    }
    return names;
}

std::string FlockId(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return {};
    }
    char id[64];
    // Device numbers go in hexadecimal and the inode in decimal: major 8, minor 1 and inode 1234
    // give 08:01:1234.
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    return id;
}

bool IsFlockWaitedFor(const std::string& id) {
    // A waiter's line: "1: -> FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE 0 EOF".
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // The spaces around the id keep 08:01:12 from matching 08:01:123.
        if (line.find(" -> FLOCK ") != std::string::npos &&
            line.find(" " + id + " ") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool IsFlockHeld(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The attempt counts as held only when it fails with EWOULDBLOCK; any other failure, or a
    // success, reads as not held.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // Closing drops any lock the probe itself took, so probing leaves the file unlocked.
    close(fd);
    return held;
}

}  // namespace gallery_test
