/*
 * Tests how GalleryFilesC hands out a batch of new names through TakeNames, using files with no
 * gallery. Swapped names both land. A file whose wanted name and old name are both taken by then
 * is marked deleted and drops out of lookups. A file refused its new name keeps its old one.
 */
#include "galleries/model/gallery_file_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using galleries::GalleryFileC;
using galleries::GalleryFilesC;

namespace {

// Files without gallery: names and addresses only, nothing on disk.
class GalleryFilesTest : public ::testing::Test {
protected:
    GalleryFileC* Add(const std::string& address, const std::string& name) {
        return files.Add(std::make_unique<GalleryFileC>(nullptr, address, name));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const GalleryFileC* file : files.GetSet()) {
            // Deleted entries show as a marker, so they cannot pass for a file that still holds
            // its name.
            names.push_back(file->IsDeleted() ? "(deleted)" : file->GetName());
        }
        return names;
    }

    GalleryFilesC files;
};

TEST_F(GalleryFilesTest, SwappedNamesFindRoomAndLookupsFollow) {
    GalleryFileC* a = Add("http://h/a", "a.jpg");
    GalleryFileC* b = Add("http://h/b", "b.jpg");
    files.TakeNames({{a, "b.jpg"}, {b, "A.JPG"}});
    // b was added second yet comes first, because "A.JPG" sorts before "b.jpg", so set order
    // follows names rather than addition. The next line finds b under "a.jpg", so name lookup is
    // expected to ignore case.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.JPG", "b.jpg"}));
    EXPECT_EQ(files.FindByName("a.jpg"), b);
    EXPECT_EQ(files.FindByName("b.jpg"), a);
    EXPECT_EQ(files.FindByAddress("http://h/a"), a);
    EXPECT_EQ(files.GetLiveCount(), 2);
}

TEST_F(GalleryFilesTest, AFileWhoseNewAndOldNamesAreBothHeldIsForgotten) {
    GalleryFileC* a = Add("http://h/a", "a.jpg");
    Add("http://h/b", "b.jpg");
    GalleryFileC* c = Add("http://h/c", "c.jpg");
    // c takes a's name first; a's new name is b's, and its old one is c's by then.
    files.TakeNames({{c, "a.jpg"}, {a, "b.jpg"}});
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_EQ(files.FindByName("a.jpg"), c);
    // A forgotten file stays in GetSet, as the size of 3 shows, but it leaves the address lookup
    // and the live count.
    EXPECT_EQ(files.FindByAddress("http://h/a"), nullptr);
    EXPECT_EQ(files.GetLiveCount(), 2);
    EXPECT_EQ(files.GetSet().size(), 3u);
}

TEST_F(GalleryFilesTest, AFileThatCannotTakeItsNewNameKeepsItsOld) {
    GalleryFileC* a = Add("http://h/a", "a.jpg");
    Add("http://h/b", "b.jpg");
    files.TakeNames({{a, "b.jpg"}});
    // Unlike the test above, a's old name is still free here, so a is not forgotten and simply
    // keeps "a.jpg".
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(files.FindByAddress("http://h/a"), a);
}

}  // namespace
