/*
 * Tests IndexEntryC, which describes the galleries under a location in an XML index. Rebuild only
 * queues work into a TaskSetC, and the index is built and saved once those tasks have run. The
 * fixture reads the result back with XPath over gdf elements. The cases are broken and vanished
 * galleries, files still waiting in a journal, an empty location, reuse of a saved index, and
 * changes that arrive mid-rebuild.
 */
#include "galleries/search/gallery_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "galleries/format/xml_namespaces.h"
#include "tests/galleries/index_test_support.h"

using engine::TaskSetC;
using galleries::GetSystemFileTime;
using galleries::GetXmlAttribute;
using galleries::GetXmlText;
using galleries::IndexEntryC;
using galleries::XmlNodeListC;

namespace {

using index_test::DescriptionPath;
using index_test::kDefaultSample;
using index_test::kIndexSubkey;
using index_test::MakeGallery;

namespace fs = std::filesystem;

class GalleryIndexTest : public ::testing::Test {
protected:
    // Every entry is built the same way, with the system file clock, so an entry made later reads
    // the same saved index as an earlier one.
    std::unique_ptr<IndexEntryC> MakeEntry() {
        auto entry = std::make_unique<IndexEntryC>(kIndexSubkey, place.Location(), kDefaultSample,
                                                   &GetSystemFileTime);
        EXPECT_TRUE(entry->Prepare());
        return entry;
    }

    // Rebuilds the entry's index and runs its tasks.
    void Rebuild(IndexEntryC* entry) {
        // Rebuild only queues work and RunAll performs it, so after this the index is built and
        // saved.
        TaskSetC tasks;
        entry->Rebuild(&tasks);
        tasks.RunAll();
    }

    // The text of a child element of the index's gallery element with that name.
    std::string Field(const IndexEntryC& entry, const std::string& gallery,
                      const std::string& field) {
        const XmlNodeListC found =
            entry.Select("//gdf:gallery[@name='" + gallery + "']/gdf:" + field, nullptr);
        // A missing element reads as "(none)", so tests can compare absence like any other value.
        return found.empty() ? "(none)" : GetXmlText(found.front());
    }

    std::vector<std::string> GalleryNames(const IndexEntryC& entry) {
        std::vector<std::string> names;
        // Names come in document order from the top-level gallery elements.
        for (const platform::XmlNodeC& node : entry.Select("/gdf:index/gdf:gallery", nullptr)) {
            names.push_back(GetXmlAttribute(node, "name"));
        }
        return names;
    }

    std::string IndexPath() const { return place.Location() + "/index.xml"; }

    index_test::OwnRegistryC registry;
    gallery_test::GalleryPlaceC place;
};

TEST_F(GalleryIndexTest, IndexIsSavedOnceItsLastTaskHasRun) {
    MakeGallery(&place, {.name = "Birds"});
    MakeGallery(&place, {.name = "Cats"});
    MakeGallery(&place, {.name = "Dogs"});
    // Cats is left out of the index below, while Birds and Dogs are still listed.
    std::filesystem::resize_file(DescriptionPath(place, "Cats"), 10);  // no longer well-formed

    auto entry = MakeEntry();
    TaskSetC tasks;
    entry->Rebuild(&tasks);
    // Nothing is written or marked built until the queued tasks run.
    EXPECT_FALSE(fs::exists(IndexPath()));
    EXPECT_FALSE(entry->IsBuilt());

    tasks.RunAll();
    EXPECT_TRUE(entry->IsBuilt());
    EXPECT_FALSE(entry->IsStale());
    EXPECT_EQ(GalleryNames(*entry), (std::vector<std::string>{"Birds", "Dogs"}));

    // A fresh entry loading from disk sees the same list, so RunAll also saved the file.
    auto reread = MakeEntry();
    ASSERT_TRUE(reread->Load());
    EXPECT_EQ(GalleryNames(*reread), (std::vector<std::string>{"Birds", "Dogs"}));
}

TEST_F(GalleryIndexTest, GalleryEntryHoldsDescriptionPathSampleAndFileTypes) {
    MakeGallery(&place, {.name = "Mixed",
                         .category = "Pets",
                         .keywords = {"one", "two"},
                         .comments = "Some",
                         .files = {"a.JPG", "b.txt", "c.jpg", "d"}});
    MakeGallery(&place, {.name = "Texts", .files = {"notes.txt"}});
    MakeGallery(&place, {.name = "Empty"});
    auto entry = MakeEntry();
    Rebuild(entry.get());

    EXPECT_EQ(Field(*entry, "Mixed", "description/gdf:category"), "Pets");
    EXPECT_EQ(
        entry->Select("//gdf:gallery[@name='Mixed']/gdf:description/gdf:keyword", nullptr).size(),
        2u);
    EXPECT_EQ(Field(*entry, "Mixed", "gdf"), DescriptionPath(place, "Mixed"));
    // The sample is a.JPG, the first picture, while Texts and Empty fall back to kDefaultSample,
    // so a gallery with no picture gets the default.
    EXPECT_EQ(Field(*entry, "Mixed", "sample"), place.FolderOf("Mixed") + "/a.JPG");
    EXPECT_EQ(Field(*entry, "Mixed", "files"), "4");
    // The count covers all four files, with or without an extension. The contains list tallies
    // extensions with case folded: a.JPG and c.jpg make 2 jpg, and d, with no extension, is not
    // listed.
    EXPECT_EQ(Field(*entry, "Mixed", "contains"), "2 jpg, 1 txt");

    EXPECT_EQ(Field(*entry, "Texts", "sample"), kDefaultSample);
    EXPECT_EQ(Field(*entry, "Texts", "contains"), "1 txt");

    EXPECT_EQ(Field(*entry, "Empty", "sample"), kDefaultSample);
    // A gallery with no files gets neither element.
    EXPECT_EQ(Field(*entry, "Empty", "files"), "(none)");
    EXPECT_EQ(Field(*entry, "Empty", "contains"), "(none)");
}

TEST_F(GalleryIndexTest, FilesThatWaitInTheJournalAreIndexedOnce) {
    // Two files written into the description, two more still in the journal, as after a
    // download that was killed.
    auto gallery = place.Create("Waiting");
    for (const char* file : {"a.jpg", "b.jpg"}) {
        ASSERT_NE(place.Store(gallery.get(), std::string("http://h/") + file), nullptr);
    }
    ASSERT_TRUE(gallery->FoldJournal());
    for (const char* file : {"c.png", "d.png"}) {
        ASSERT_NE(place.Store(gallery.get(), std::string("http://h/") + file), nullptr);
    }
    auto entry = MakeEntry();
    Rebuild(entry.get());
    EXPECT_EQ(Field(*entry, "Waiting", "files"), "4");
    // The journal's two png files are counted along with the two already folded into the
    // description.
    EXPECT_EQ(Field(*entry, "Waiting", "contains"), "2 jpg, 2 png");

    // Once folded, nothing is counted twice.
    ASSERT_TRUE(gallery->FoldJournal());
    Rebuild(entry.get());
    EXPECT_EQ(Field(*entry, "Waiting", "files"), "4");
}

TEST_F(GalleryIndexTest, GalleryWhoseFolderWentAfterTheScanKeepsOnlyItsPath) {
    MakeGallery(&place, {.name = "Gone", .files = {"a.jpg"}});
    auto entry = MakeEntry();
    TaskSetC tasks;
    entry->Rebuild(&tasks);
    fs::remove_all(place.FolderOf("Gone"));
    tasks.RunAll();

    // With the folder gone when the tasks run, the gallery is listed under its description file's
    // name and holds only a dir element with the description path.
    EXPECT_EQ(GalleryNames(*entry), std::vector<std::string>{"Gone.xml"});
    EXPECT_EQ(Field(*entry, "Gone.xml", "dir"), DescriptionPath(place, "Gone"));
    EXPECT_EQ(entry->Select("//gdf:gallery[@name='Gone.xml']/*", nullptr).size(), 1u);
}

TEST_F(GalleryIndexTest, LocationWithoutGalleriesIsIndexedAtOnce) {
    auto entry = MakeEntry();
    TaskSetC tasks;
    entry->Rebuild(&tasks);
    // With no galleries there is nothing to queue, so Rebuild itself finishes and saves the index.
    EXPECT_TRUE(entry->IsBuilt());
    EXPECT_FALSE(entry->IsStale());
    EXPECT_TRUE(fs::exists(IndexPath()));
}

TEST_F(GalleryIndexTest, SavedIndexIsUsedOnlyWhileCurrent) {
    MakeGallery(&place, {.name = "Cats"});
    auto entry = MakeEntry();
    EXPECT_FALSE(entry->Load());  // never indexed
    Rebuild(entry.get());

    auto current = MakeEntry();
    EXPECT_TRUE(current->Load());
    EXPECT_TRUE(current->IsBuilt());

    // MarkChanged on one entry is seen by a separate entry made afterwards, so the changed mark
    // lives outside the entry object and makes a saved index unusable.
    entry->MarkChanged();
    auto stale = MakeEntry();
    EXPECT_FALSE(stale->Load());
    EXPECT_FALSE(stale->IsBuilt());
}

TEST_F(GalleryIndexTest, ChangeDuringRebuildLeavesTheIndexStale) {
    MakeGallery(&place, {.name = "Cats"});
    auto entry = MakeEntry();
    TaskSetC tasks;
    entry->Rebuild(&tasks);
    entry->MarkChanged();  // a download stores a file while the tasks wait
    tasks.RunAll();
    EXPECT_TRUE(entry->IsBuilt());
    // The rebuild still completes but is marked stale, since the change came after the scan began.
    EXPECT_TRUE(entry->IsStale());
}

}  // namespace
