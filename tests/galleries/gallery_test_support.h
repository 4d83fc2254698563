// Shared pieces of the gallery tests: a gallery location in a scratch folder, items to store,
// and a listener that records what it is told.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_listeners.h"
#include "tests/galleries/fake_download_item.h"
#include "tests/support/scratch_dir.h"

namespace gallery_test {

inline const std::string kGalleryFixtures = std::string(FM_FIXTURES_DIR) + "/galleries/";

// A gallery location with helpers to make items and galleries in it.
class GalleryPlaceC {
public:
    // The location is the scratch folder's `locationName`.
    explicit GalleryPlaceC(const std::string& locationName = "location");

    const std::string& Location() const { return location_; }
    std::string FolderOf(const std::string& gallery) const { return location_ + "/" + gallery; }
    // An item whose body is `body` (default: the address).
    std::unique_ptr<FakeDownloadItemC> MakeItem(const std::string& url,
                                                const std::string& body = {});
    // A new gallery made with CreateFolder; fails the test when that fails.
    std::unique_ptr<galleries::GalleryC> Create(const std::string& name);
    // Another window's gallery over an existing folder.
    std::unique_ptr<galleries::GalleryC> Open(const std::string& name);
    // Stores an item of that address; the stored file or none.
    galleries::GalleryFileC* Store(
        galleries::GalleryC* gallery, const std::string& url,
        engine::ContentClass contentClass = engine::ContentClass::kOther);

    test_support::ScratchDirC scratch;

private:
    std::string location_;
    int items_ = 0;
};

// The relative names of a gallery's files that are not deleted, in file order.
std::vector<std::string> LiveNames(galleries::GalleryC* gallery);

// The file at the path as /proc/locks names it ("MAJOR:MINOR:INODE", the device numbers in
// hexadecimal); empty when there is none. Taken while the file is at the path, it names the file
// also after the file has left it.
std::string FlockId(const std::string& path);
// A thread or process waits for the flock of the file that `id` names.
bool IsFlockWaitedFor(const std::string& id);
// Somebody holds the flock of the file at the path: another cannot be taken.
bool IsFlockHeld(const std::string& path);

class RecordingListenerC final : public galleries::GalleryListenerI {
public:
    RecordingListenerC() { galleries::AddGalleryListener(this); }
    ~RecordingListenerC() override { galleries::RemoveGalleryListener(this); }
    void OnGalleryChanged(const std::string& folder) override {
        events.push_back("changed " + folder);
    }
    void OnGalleryRenamed(const std::string& from, const std::string& to) override {
        events.push_back("renamed " + from + " " + to);
    }
    void OnGalleryDeleted(const std::string& folder) override {
        events.push_back("deleted " + folder);
    }

    std::vector<std::string> events;
};

}  // namespace gallery_test
