/*
 * Exercises the gallery store against a scratch folder. Each test builds galleries through
 * GalleryPlaceC: Create makes a folder with its description file, Open attaches a second GalleryC
 * to an existing folder, and MakeItem with Store feeds downloads in. The test then checks names,
 * counts, files on disk and log text. Tests that read the log call OpenLog before acting and
 * CloseLog before ReadFile, so every line is in the file when it is searched. Tests that change
 * the disk reserve set it back to kDefaultDiskReserve, so later tests see the default.
 */
#include "galleries/gallery/gallery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "engine/util/disk_space.h"
#include "engine/util/log_file.h"
#include "galleries/gallery/store_error.h"
#include "galleries/model/gallery_names.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/child_lock_holder.h"
#include "tests/support/dead_process.h"

using engine::CloseLog;
using engine::ContentClass;
using engine::CrawlOptionsC;
using engine::kDefaultDiskReserve;
using engine::kErrorBelowDiskReserve;
using engine::kErrorWouldPassDiskReserve;
using engine::OpenLog;
using engine::SetDiskReserve;
using galleries::DescribeStoreError;
using galleries::DownloadRecordC;
using galleries::GalleryC;
using galleries::GalleryFileC;
using galleries::GdfType;
using galleries::kGalleryJournalFileName;
using galleries::kGalleryLockFileName;
using galleries::StoreRefusalC;

namespace {

using gallery_test::GalleryPlaceC;
using gallery_test::LiveNames;
using gallery_test::RecordingListenerC;
using test_support::ReadFile;

namespace fs = std::filesystem;

// The exact bytes CreateFolder is expected to write for a gallery named "Cats": CRLF line ends, a
// prolog, a stylesheet line and a gallery element with an empty description. The comparison is
// byte for byte, so any change of whitespace or attribute order in the writer fails the test.
const char kEmptyDescription[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
    "<?xml-stylesheet href=\"http://www.tervik.com/missingtoolbar.xsl\" type=\"text/xsl\"?>\r\n"
    "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"Cats\" type=\"gallery\">\r\n"
    "<description>\r\n"
    "</description>\r\n"
    "</gallery>\r\n";

TEST(GalleryTest, CreateFolderWritesAnEmptyDescription) {
    GalleryPlaceC place;
    // The listener is made before Create so that it sees the one "changed" event, which carries
    // the folder path.
    RecordingListenerC listener;
    auto gallery = place.Create("Cats");
    EXPECT_EQ(ReadFile(place.FolderOf("Cats") + "/Cats.xml"), kEmptyDescription);
    EXPECT_EQ(gallery->GetDescriptionFilePath(), place.FolderOf("Cats") + "/Cats.xml");
    EXPECT_EQ(gallery->GetFileCount(), 0);
    EXPECT_TRUE(gallery->IsEmpty());
    EXPECT_EQ(listener.events, std::vector<std::string>{"changed " + place.FolderOf("Cats")});

    // The empty name, the two dot entries and a name holding either path separator must each be
    // refused.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) {
        // A fresh GalleryC for each name, so no earlier refusal leaves state behind for the next
        // one.
        GalleryC refused(nullptr);
        EXPECT_FALSE(refused.CreateFolder(place.Location(), bad)) << bad;
    }
    // Only the Cats folder is left in the location, so no refused name made anything on disk.
    EXPECT_EQ(std::distance(fs::directory_iterator(place.Location()), fs::directory_iterator()), 1);
}

TEST(GalleryTest, CreateFolderOpensAGalleryThatAnotherWindowMade) {
    GalleryPlaceC place;
    auto first = place.Create("Shared");
    ASSERT_NE(place.Store(first.get(), "http://h/a.jpg"), nullptr);
    const std::string before = ReadFile(place.FolderOf("Shared") + "/Shared.xml");

    // A second Create of a taken name opens the existing gallery instead of writing a new
    // description, which the unchanged file text proves.
    auto second = place.Create("Shared");
    EXPECT_EQ(ReadFile(place.FolderOf("Shared") + "/Shared.xml"), before);
    EXPECT_FALSE(second->IsEmpty());  // not loaded yet
    // The count of 1 comes from the description file the first gallery wrote.
    EXPECT_EQ(second->GetFileCount(), 1);
}

TEST(GalleryTest, OpenFolderChoosesTheDescriptionFile) {
    GalleryPlaceC place;
    const std::string folder = place.FolderOf("Dogs");
    const std::string gallery =
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\"><description/></gallery>";
    // a-notes.xml has a root other than gallery and is skipped. b-other.XML is expected over
    // c-third.xml, so an upper-case extension still counts and the earlier name wins.
    place.scratch.Write("location/Dogs/a-notes.xml", "<notes/>");
    place.scratch.Write("location/Dogs/b-other.XML", gallery);
    place.scratch.Write("location/Dogs/c-third.xml", gallery);
    GalleryC byRoot(nullptr);
    ASSERT_TRUE(byRoot.OpenFolder(place.Location(), "Dogs"));
    EXPECT_EQ(byRoot.GetDescriptionFilePath(), folder + "/b-other.XML");

    // Once a description named after the folder exists, it takes precedence over the others.
    place.scratch.Write("location/Dogs/Dogs.xml", gallery);
    GalleryC byName(nullptr);
    ASSERT_TRUE(byName.OpenFolder(place.Location(), "Dogs"));
    EXPECT_EQ(byName.GetDescriptionFilePath(), folder + "/Dogs.xml");
    EXPECT_EQ(byName.GetDownloadCount(), 0);
    // IsEmpty is false although this description lists no file, because the gallery has only been
    // opened and not loaded.
    EXPECT_FALSE(byName.IsEmpty());
}

TEST(GalleryTest, OpenFolderRefusesWhatIsNoGallery) {
    GalleryPlaceC place;
    place.scratch.Write("location/Plain/readme.txt", "x");
    place.scratch.Write("location/Notes/n.xml", "<notes/>");
    place.scratch.Write("location/file.xml", "<gallery/>");
    // These cover a folder with no XML, a folder whose XML is not a gallery, a plain file, a
    // missing name and the two dot entries.
    for (const char* name : {"Plain", "Notes", "file.xml", "Missing", "..", "."}) {
        GalleryC gallery(nullptr);
        EXPECT_FALSE(gallery.OpenFolder(place.Location(), name)) << name;
    }
    // The refused Plain folder gets no lock file, so the refusal leaves the folder as it was.
    EXPECT_FALSE(fs::exists(place.FolderOf("Plain") + "/" + kGalleryLockFileName));
}

TEST(GalleryTest, StoredFilesGetNamesThatNothingHolds) {
    GalleryPlaceC place;
    auto gallery = place.Create("Store");
    const std::string folder = place.FolderOf("Store");
    // The root address gets the name index.htm. Content class kJpeg then appends .jpg, because the
    // name's extension does not match it.
    const GalleryFileC* root = place.Store(gallery.get(), "http://h/", ContentClass::kJpeg);
    // The query part does not enter the name, so this collides with index.htm.jpg. The number goes
    // before the first extension part, giving index(2).htm.jpg.
    const GalleryFileC* again = place.Store(gallery.get(), "http://h/?2", ContentClass::kJpeg);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(root->GetName(), "index.htm.jpg");
    EXPECT_EQ(again->GetName(), "index(2).htm.jpg");
    // The Store helper saves the address itself as the file's data, which is what lets ReadFile
    // check which address landed where.
    EXPECT_EQ(ReadFile(folder + "/index(2).htm.jpg"), "http://h/?2");

    // Taken on disk by a file the gallery does not know.
    std::ofstream(folder + "/x.txt") << "mine";
    // A file on disk that the gallery does not list still takes its name, so this store gets
    // x(2).txt and the user's file keeps its data.
    EXPECT_EQ(place.Store(gallery.get(), "http://h/x.txt")->GetName(), "x(2).txt");
    EXPECT_EQ(ReadFile(folder + "/x.txt"), "mine");

    // Taken in the set, in another letter case, by a file whose data is gone from disk.
    ASSERT_EQ(place.Store(gallery.get(), "http://h/Pic.gif")->GetName(), "Pic.gif");
    fs::remove(folder + "/Pic.gif");
    // The free name on disk is not reused: a listed file keeps its name even after its data is
    // gone.
    EXPECT_EQ(place.Store(gallery.get(), "http://h/pic.gif")->GetName(), "pic(2).gif");

    auto item = place.MakeItem("http://h/a/b.txt");
    item->referer = "http://h/a/";
    item->contentClass = ContentClass::kGif;
    item->width = 4;
    item->height = 5;
    // With keepFolders true, the address path a/b.txt becomes a subfolder on disk. The stored name
    // joins the parts with a backslash.
    const GalleryFileC* kept = gallery->StoreFile(*item, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetName(), "a\\b.txt.gif");
    EXPECT_EQ(kept->GetReferer(), "http://h/a/");
    EXPECT_EQ(kept->GetWidth(), 4);
    EXPECT_EQ(kept->GetContentClass(), ContentClass::kGif);
    EXPECT_TRUE(fs::exists(folder + "/a/b.txt.gif"));
    // Six files: index.htm.jpg, index(2).htm.jpg, x(2).txt, Pic.gif, pic(2).gif and a\b.txt.gif.
    // The unlisted x.txt does not count.
    EXPECT_EQ(gallery->GetFileCount(), 6);
    // All six stores are counted under a single download record.
    EXPECT_EQ(gallery->GetDownloadCount(), 1);
}

// Suggested names with characters that no name on disk and no XML document may hold: the
// description file loads again, and every file stays the gallery's under the name it has on disk.
TEST(GalleryTest, FilesWithForbiddenCharactersInTheirNamesSurviveAReload) {
    GalleryPlaceC place;
    auto gallery = place.Create("Odd");
    const std::string suggested[] = {
        "a\x01"
        "b.jpg",
        "tab\there.txt",
        "c\xEF\xBF\x01\xBF"
        "d.txt",
        "caf\xE9.jpg", "end\xEF\xBF\xBE.txt"};
    std::vector<std::string> stored;
    for (const std::string& name : suggested) {
        // Each item gets an address built from its index, so after the reload every stored name
        // can be matched to the address it came from.
        auto item = place.MakeItem("http://h/" + std::to_string(stored.size()));
        item->suggestedName = name;
        const GalleryFileC* file = gallery->StoreFile(*item, false);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_TRUE(fs::exists(file->GetPath())) << name;
        stored.push_back(file->GetName());
    }
    // A control byte in a suggested name is replaced by "-", and so is the tab in the next one.
    EXPECT_EQ(stored[0], "a-b.jpg");
    EXPECT_EQ(stored[1], "tab-here.txt");
    // Bytes that begin no UTF-8 character are Latin-1 ones; U+FFFE and U+FFFF become "-".
    EXPECT_EQ(stored[2],
              "c\xC3\xAF\xC2\xBF-\xC2\xBF"
              "d.txt");
    // The lone byte above 0x7F is taken as Latin-1 and written as its two-byte UTF-8 form.
    EXPECT_EQ(stored[3], "caf\xC3\xA9.jpg");
    EXPECT_EQ(stored[4], "end-.txt");

    // A second gallery loads the description from disk, which proves that the written XML parses
    // with these names in it.
    auto reloaded = place.Open("Odd");
    ASSERT_TRUE(reloaded->Load());
    for (size_t i = 0; i < std::size(suggested); ++i) {
        // Lookup uses the name the store gave, not the suggested one.
        const GalleryFileC* file = reloaded->FindFileByName(stored[i]);
        ASSERT_NE(file, nullptr) << stored[i];
        EXPECT_EQ(file->GetAddress(), "http://h/" + std::to_string(i));
    }
}

TEST(GalleryTest, StoreFailsWhenNinetyNineNamesAreTaken) {
    GalleryPlaceC place;
    auto gallery = place.Create("Full");
    const std::string folder = place.FolderOf("Full");
    // x.jpg plus x(2) through x(98) is 98 names taken on disk, so x(99) is the only free one left.
    std::ofstream(folder + "/x.jpg") << "x";
    for (int n = 2; n <= 98; ++n) {
        std::ofstream(folder + "/x(" + std::to_string(n) + ").jpg") << "x";
    }
    EXPECT_EQ(place.Store(gallery.get(), "http://h/x.jpg")->GetName(), "x(99).jpg");
    // Another address of the same name finds none free.
    auto item = place.MakeItem("http://h/other/x.jpg");
    StoreRefusalC refusal;
    // With x(99) now taken as well, all 99 names are held and the store is refused with EEXIST.
    EXPECT_EQ(gallery->StoreFile(*item, false, &refusal), nullptr);
    EXPECT_EQ(refusal.error, EEXIST);
    // Only the x(99).jpg store counts, because the files written directly to disk are not listed.
    EXPECT_EQ(gallery->GetFileCount(), 1);
}

TEST(GalleryTest, StoringLogsEveryNameTried) {
    GalleryPlaceC place;
    const std::string log = place.scratch.File("fetchmere.log");
    ASSERT_TRUE(OpenLog(log));
    auto gallery = place.Create("Logged");
    // Three addresses of one file name.
    for (const char* folder : {"a", "b", "c"}) {
        // The first address takes x.jpg on the first try, the second takes x(2).jpg on the second,
        // and the third takes x(3).jpg on the third.
        place.Store(gallery.get(), std::string("http://h/") + folder + "/x.jpg");
    }
    CloseLog();
    const std::string text = ReadFile(log);
    size_t count = 0;
    // Each search starts one past the last hit, so every "Storing " line is counted once.
    for (size_t at = text.find("Storing "); at != std::string::npos;
         at = text.find("Storing ", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 6u);  // 1 + 2 + 3 names tried
    // The third address's last try names the full path of x(3).jpg.
    EXPECT_NE(text.find("Storing " + place.FolderOf("Logged") + "/x(3).jpg"), std::string::npos);
}

// Every road on which a store or a description write fails leaves one line saying why.
TEST(GalleryTest, FailedStoresAndWritesLogWhy) {
    GalleryPlaceC place;
    const std::string log = place.scratch.File("fetchmere.log");
    const std::string plainFile = place.scratch.File("plain");
    std::ofstream(plainFile) << "not a folder";
    ASSERT_TRUE(OpenLog(log));
    auto gone = place.Create("Gone");
    ASSERT_NE(place.Store(gone.get(), "http://h/a.jpg"), nullptr);
    // Removing the folder after one good store is what makes the next store report "deleted
    // meanwhile".
    fs::remove_all(place.FolderOf("Gone"));
    EXPECT_EQ(place.Store(gone.get(), "http://h/b.jpg"), nullptr);
    auto full = place.Create("Full");
    std::ofstream(place.FolderOf("Full") + "/x.jpg") << "x";
    // n below 100 fills x(2) through x(99), so with x.jpg every one of the 99 names is taken.
    for (int n = 2; n < 100; ++n) {
        std::ofstream(place.FolderOf("Full") + "/x(" + std::to_string(n) + ").jpg") << "x";
    }
    EXPECT_EQ(place.Store(full.get(), "http://h/x.jpg"), nullptr);
    // A file stands where the kept folder of the address would go.
    auto blocked = place.Create("Blocked");
    // A plain file named sub stands where keepFolders would create the address's folder.
    std::ofstream(place.FolderOf("Blocked") + "/sub") << "x";
    auto item = place.MakeItem("http://h/sub/y.jpg");
    EXPECT_EQ(blocked->StoreFile(*item, true), nullptr);
    // The target's parent is a plain file, so this file-list save cannot be written.
    EXPECT_FALSE(blocked->Save(plainFile + "/list.xml", GdfType::kFileList));
    // An empty path saves the gallery's own description. Gone was marked deleted by the refused
    // store above, so this fails as well.
    EXPECT_FALSE(gone->Save({}, GdfType::kGallery));
    CloseLog();
    const std::string text = ReadFile(log);
    // Each expected line is found as a substring, so other text around it in the log does not
    // matter.
    for (const std::string& line : std::vector<std::string>{
             "Not storing http://h/b.jpg in Gone: the gallery was deleted meanwhile",
             "Not storing http://h/x.jpg in Full: no numbered file name is free",
             "Not storing http://h/sub/y.jpg in Blocked: the data cannot be saved",
             "Description file of " + plainFile +
                 "/list.xml not written: the file cannot be written",
             "Description file of Gone not written: the gallery is deleted",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nlog:\n" << text;
    }
}

// Every refusal of a store, in the order in which a store checks them: the log line that says
// why, and the cause that the refusal tells (or that the gallery holds the item already).
TEST(GalleryTest, EveryRefusalOfAStoreLogsWhyAndTellsItsCause) {
    GalleryPlaceC place;
    const std::string log = place.scratch.File("fetchmere.log");
    // A truncated root tag, so any description holding it fails to parse.
    const std::string garbage = "<gallery";
    const struct {
        const char* name;  // the gallery's
        const char* address;
        // Makes the gallery as the case needs it.
        std::function<std::unique_ptr<GalleryC>(GalleryPlaceC&, const std::string&)> make;
        bool keepFolders;
        const char* why;
        int error;  // none when the gallery holds the item
    } cases[] = {
        {"Unreadable", "http://h/a.jpg",
         [&](GalleryPlaceC& at, const std::string& name) {
             // The folder is made by hand with an unparsable description, so the gallery Open
             // returns cannot be loaded, giving EIO.
             fs::create_directories(at.FolderOf(name));
             std::ofstream(at.FolderOf(name) + "/" + name + ".xml") << garbage;
             return at.Open(name);
         },
         false, "the gallery cannot be loaded", EIO},
        {"Deleted", "http://h/a.jpg",
         [](GalleryPlaceC& at, const std::string& name) {
             auto gallery = at.Create(name);
             // The gallery is deleted through itself before the store is tried.
             gallery->DeleteGallery(false, true);
             return gallery;
         },
         false, "the gallery is deleted", ENOENT},
        {"Read", "http://h/a.jpg",
         [](GalleryPlaceC&, const std::string& name) {
             // A gallery filled in memory by TakeIn has a name but no folder, so the store is
             // refused with ENOENT.
             auto gallery = std::make_unique<GalleryC>(nullptr);
             galleries::GalleryContentsC contents;
             contents.description.name = name;
             gallery->TakeIn(std::move(contents));
             return gallery;
         },
         false, "the gallery has no folder", ENOENT},
        {"Changed", "http://h/b.jpg",
         [&](GalleryPlaceC& at, const std::string& name) {
             auto gallery = at.Create(name);
             EXPECT_NE(at.Store(gallery.get(), "http://h/a.jpg"), nullptr);
             // The save succeeds first, and then the file is overwritten. The store finds the
             // description changed on disk, rereads it, and fails with EIO.
             EXPECT_TRUE(gallery->Save({}, GdfType::kGallery));
             std::ofstream(at.FolderOf(name) + "/" + name + ".xml") << garbage;
             return gallery;
         },
         false, "its changed description file cannot be read", EIO},
        {"Gone", "http://h/b.jpg",
         [](GalleryPlaceC& at, const std::string& name) {
             auto gallery = at.Create(name);
             EXPECT_NE(at.Store(gallery.get(), "http://h/a.jpg"), nullptr);
             fs::remove_all(at.FolderOf(name));
             return gallery;
         },
         false, "the gallery was deleted meanwhile", ENOENT},
        {"Unlockable", "http://h/a.jpg",
         [](GalleryPlaceC& at, const std::string& name) {
             auto gallery = at.Create(name);
             // The lock file cannot be made: its name leads into a folder that is not there.
             const std::string lock = at.FolderOf(name) + "/" + kGalleryLockFileName;
             // Any lock file already there is removed so that the dangling link can take its name.
             fs::remove(lock);
             fs::create_symlink(at.scratch.File("missing/lock"), lock);
             return gallery;
         },
         false, "the gallery lock is not held", ENOLCK},
        {"Holding", "http://h/a.jpg",
         [](GalleryPlaceC& at, const std::string& name) {
             auto gallery = at.Create(name);
             // The same address is stored during setup, so the refusal marks it held and reports
             // error 0.
             EXPECT_NE(at.Store(gallery.get(), "http://h/a.jpg"), nullptr);
             return gallery;
         },
         false, "the gallery holds it already", 0},
        {"Full", "http://h/x.jpg",
         [](GalleryPlaceC& at, const std::string& name) {
             auto gallery = at.Create(name);
             std::ofstream(at.FolderOf(name) + "/x.jpg") << "x";
             for (int n = 2; n < 100; ++n) {
                 std::ofstream(at.FolderOf(name) + "/x(" + std::to_string(n) + ").jpg") << "x";
             }
             return gallery;
         },
         false, "no numbered file name is free", EEXIST},
        {"Linked", "http://h/sub/y.jpg",
         [](GalleryPlaceC& at, const std::string& name) {
             auto gallery = at.Create(name);
             // sub is a link to the scratch root. With keepFolders true the store must refuse it
             // with ELOOP instead of following it.
             fs::create_directory_symlink(at.scratch.File("."), at.FolderOf(name) + "/sub");
             return gallery;
         },
         true, "a folder of its name is a symbolic link", ELOOP},
        {"Blocked", "http://h/sub/y.jpg",
         [](GalleryPlaceC& at, const std::string& name) {
             auto gallery = at.Create(name);
             std::ofstream(at.FolderOf(name) + "/sub") << "x";
             return gallery;
         },
         true, "the data cannot be saved: ", ENOTDIR},
    };
    for (const auto& test : cases) {
        // All cases share one place, and their names differ, so each case gets its own folder.
        std::unique_ptr<GalleryC> gallery = test.make(place, test.name);
        ASSERT_NE(gallery, nullptr) << test.name;
        auto item = place.MakeItem(test.address);
        // The log is open only around StoreFile, so the stores made during setup leave no lines in
        // it.
        ASSERT_TRUE(OpenLog(log));
        StoreRefusalC refusal;
        EXPECT_EQ(gallery->StoreFile(*item, test.keepFolders, &refusal), nullptr) << test.name;
        CloseLog();
        // held is true exactly for the case whose expected error is 0.
        EXPECT_EQ(refusal.held, test.error == 0) << test.name;
        EXPECT_EQ(refusal.error, test.error) << test.name;
        const std::string line =
            std::string("Not storing ") + test.address + " in " + test.name + ": " + test.why;
        const std::string text = ReadFile(log);
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nlog:\n" << text;
        // The first and the last "Not storing" are the same hit, so exactly one refusal was
        // logged.
        EXPECT_EQ(text.find("Not storing"), text.rfind("Not storing")) << text;  // one refusal
        // The log is removed so that the next case starts from an empty file.
        fs::remove(log);
    }
}

TEST(GalleryTest, AStoreThatTheDiskRefusesTellsItsCauseAndListsNothing) {
    GalleryPlaceC place;
    auto gallery = place.Create("Full");
    auto item = place.MakeItem("http://h/a.jpg");
    // The item's save is made to fail with ENOSPC, as a full disk would.
    item->saveError = ENOSPC;
    StoreRefusalC refusal;
    EXPECT_EQ(gallery->StoreFile(*item, false, &refusal), nullptr);
    EXPECT_FALSE(refusal.held);
    EXPECT_EQ(refusal.error, ENOSPC);
    EXPECT_EQ(gallery->GetFileCount(), 0);
    // No partial data file is left behind, and nothing is listed.
    EXPECT_FALSE(fs::exists(place.FolderOf("Full") + "/a.jpg"));
    // Once there is room again the same download is stored.
    item->saveError = 0;
    StoreRefusalC none;
    ASSERT_NE(gallery->StoreFile(*item, false, &none), nullptr);
    EXPECT_EQ(none.error, 0);
    EXPECT_EQ(LiveNames(gallery.get()), std::vector<std::string>{"a.jpg"});
}

// A refusal for the disk's reserve says so in its words; only a disk that is really full has
// no space left.
TEST(GalleryTest, AStoreErrorIsToldInItsOwnWords) {
    const struct {
        int error;
        uint64_t reserve;
        const char* words;
    } cases[] = {
        {kErrorBelowDiskReserve, kDefaultDiskReserve, "less than 64 MB free"},
        {kErrorWouldPassDiskReserve, kDefaultDiskReserve,
         "the file would leave less than 64 MB free"},
        {kErrorBelowDiskReserve, uint64_t{3} << 20, "less than 3 MB free"},
        {kErrorBelowDiskReserve, 4000, "less than 4000 bytes free"},
        {ENOSPC, kDefaultDiskReserve, "no space left on the device"},
        {EFBIG, kDefaultDiskReserve, "the file is larger than the file system allows"},
    };
    for (const auto& test : cases) {
        // The words depend on the current reserve, so it is set before each description.
        SetDiskReserve(test.reserve);
        EXPECT_EQ(DescribeStoreError(test.error), test.words) << test.error;
    }
    SetDiskReserve(kDefaultDiskReserve);
}

// With the folders of the address kept, a folder of the gallery that is a symbolic link (here to
// another gallery's folder) is never written through.
TEST(GalleryTest, AStoreNeverWritesThroughALinkedFolder) {
    GalleryPlaceC place;
    auto gallery = place.Create("Linked");
    const std::string outside = place.scratch.File("outside");
    fs::create_directories(outside);
    // sub is a link to a folder outside the gallery, and the address leads through sub/deeper.
    fs::create_directory_symlink(outside, place.FolderOf("Linked") + "/sub");
    auto item = place.MakeItem("http://h/sub/deeper/y.jpg");
    StoreRefusalC refusal;
    EXPECT_EQ(gallery->StoreFile(*item, true, &refusal), nullptr);
    EXPECT_EQ(refusal.error, ELOOP);
    // The outside folder stays empty: no folder or file was made through the link.
    EXPECT_TRUE(fs::is_empty(outside));
    // A real folder of that name is used as before.
    fs::remove(place.FolderOf("Linked") + "/sub");
    ASSERT_NE(gallery->StoreFile(*item, true), nullptr);
    EXPECT_TRUE(fs::exists(place.FolderOf("Linked") + "/sub/deeper/y.jpg"));
}

// A disk that has run low takes no more files: the store is refused for the disk's reserve,
// before anything is written.
TEST(GalleryTest, AStoreOntoADiskThatRanLowIsRefusedForTheReserve) {
    GalleryPlaceC place;
    auto gallery = place.Create("Low");
    auto item = place.MakeItem("http://h/a.jpg");
    // Half of UINT64_MAX exceeds the free space of any disk, so the disk is already below the
    // reserve.
    SetDiskReserve(UINT64_MAX / 2);
    StoreRefusalC refusal;
    EXPECT_EQ(gallery->StoreFile(*item, false, &refusal), nullptr);
    // The reserve is restored right after the refused store, so the store at the end of the test
    // runs under the default.
    SetDiskReserve(kDefaultDiskReserve);
    EXPECT_EQ(refusal.error, kErrorBelowDiskReserve);
    EXPECT_FALSE(fs::exists(place.FolderOf("Low") + "/a.jpg"));
    // No journal file either: the refusal came before anything was written.
    EXPECT_FALSE(fs::exists(place.FolderOf("Low") + "/" + kGalleryJournalFileName));
    EXPECT_NE(gallery->StoreFile(*item, false), nullptr);
}

// Two windows (or processes) store into one gallery: an address that the other stored meanwhile
// is found under the gallery lock and not stored a second time under another name.
TEST(GalleryTest, AnAddressThatAnotherWriterStoredMeanwhileIsNotStoredAgain) {
    GalleryPlaceC place;
    auto mine = place.Create("Cats");
    auto other = place.Open("Cats");
    // Both galleries load before the other one stores, so mine's list in memory does not hold
    // a.jpg yet.
    ASSERT_TRUE(mine->Load());
    ASSERT_TRUE(other->Load());
    ASSERT_NE(place.Store(other.get(), "http://h/a.jpg"), nullptr);
    auto item = place.MakeItem("http://h/a.jpg");
    StoreRefusalC refusal;
    // Mine rereads under the gallery lock, finds the address already stored, and is refused as
    // held.
    EXPECT_EQ(mine->StoreFile(*item, false, &refusal), nullptr);
    EXPECT_TRUE(refusal.held);
    EXPECT_EQ(refusal.error, 0);
    // After the refused store, mine lists the file that the other gallery stored.
    EXPECT_EQ(LiveNames(mine.get()), std::vector<std::string>{"a.jpg"});
    std::vector<std::string> onDisk;
    // Only one .jpg is on disk, so no second copy under a numbered name was written.
    for (const auto& entry : fs::directory_iterator(place.FolderOf("Cats"))) {
        if (entry.path().extension() == ".jpg") {
            onDisk.push_back(entry.path().filename().string());
        }
    }
    EXPECT_EQ(onDisk, std::vector<std::string>{"a.jpg"});
}

// A store or a description write killed halfway leaves a hidden file beside its target, named
// with the product's start and the writer's process id. The next load sweeps those that no
// writer holds, and nothing else: no file of the user's, whatever its name, none that a live
// process is writing (also one whose id cannot be seen here, as in another PID namespace), none
// that the gallery lists.
TEST(GalleryTest, ALoadRemovesOnlyWhatAKilledWriterLeftInTheFolder) {
    GalleryPlaceC place;
    auto made = place.Create("Swept");
    auto hidden = place.MakeItem("http://h/hidden");
    // A stored file whose name starts with a dot, used to show that the sweep leaves listed files
    // alone.
    hidden->suggestedName = ".x.abcdef";
    ASSERT_NE(made->StoreFile(*hidden, false), nullptr);
    ASSERT_TRUE(made->FoldJournal());
    // DeadProcessId gives the id of a process that has ended, so a leftover carrying it has no
    // living writer.
    const pid_t gone = test_support::DeadProcessId();
    ASSERT_GT(gone, 0);
    // This id is also of an ended process. Its files are still kept, because a child holds a lock
    // on each of them. This shows the sweep goes by the lock, not by whether the id is alive.
    const pid_t unseen = test_support::DeadProcessId();
    ASSERT_GT(unseen, 0);
    const std::string dead = std::to_string(gone);
    const std::string live = std::to_string(unseen);
    const std::vector<std::string> held = {".fetchmere-copy-" + live + "-Ab12Cd",
                                           ".fetchmere-write-" + live + "-4.tmp"};
    const std::vector<std::string> leftovers = {
        ".fetchmere-copy-" + dead + "-Ab12Cd",
        "sub/.fetchmere-copy-" + dead + "-ZZ99zz",
        ".fetchmere-write-" + dead + "-3.tmp",
    };
    // Leftovers have the copy prefix, the id and six letters or digits, or the write prefix, the
    // id, a number and .tmp. Each kept near-miss breaks one part: a five- or seven-character tail,
    // a dot in the tail, a leading zero, an empty id, no tail, a letter in the id, a non-digit or
    // empty number, an extra extension. Write leftovers count only in the gallery folder itself.
    const std::vector<std::string> kept = {
        // The user's own files, hidden or not.
        ".notes.backup", ".album.config", ".thumbs.sqlite", "sub/.list.backup", ".p.jpg.Ab12Cd",
        ".profile", "kept.jpg.Ab12Cd",
        // What a live process is writing.
        held[0], held[1],
        // Names near the product's that it never makes.
        ".fetchmere-copy-" + dead + "-Ab12C", ".fetchmere-copy-" + dead + "-Ab12Cde",
        ".fetchmere-copy-" + dead + "-Ab1.Cd", ".fetchmere-copy-0" + dead + "-Ab12Cd",
        ".fetchmere-copy--Ab12Cd", ".fetchmere-copy-" + dead,
        ".fetchmere-copy-" + dead + "x-Ab12Cd", ".fetchmere-write-" + dead + "-x.tmp",
        ".fetchmere-write-" + dead + "-.tmp", ".fetchmere-write-" + dead + "-3.tmp.bak",
        // Description files are written beside their place only.
        "sub/.fetchmere-write-" + dead + "-5.tmp"};
    // Every leftover and kept file gets the data "left", so a kept file can be checked as
    // untouched.
    for (const std::vector<std::string>* names : {&leftovers, &kept}) {
        for (const std::string& name : *names) {
            place.scratch.Write("location/Swept/" + name, "left");
        }
    }
    const std::string folder = place.FolderOf("Swept");
    std::vector<std::unique_ptr<test_support::ChildLockHolderC>> writers;
    for (const std::string& name : held) {
        // Each held file gets a child process that holds a lock on it for as long as the holder
        // object lives.
        writers.push_back(std::make_unique<test_support::ChildLockHolderC>(folder + "/" + name));
        ASSERT_TRUE(writers.back()->IsHolding()) << name;
    }
    auto loaded = place.Open("Swept");
    ASSERT_TRUE(loaded->Load());
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(ReadFile(folder + "/" + name), "left") << name;
    }
    EXPECT_TRUE(fs::exists(folder + "/.x.abcdef"));  // a stored file
    EXPECT_EQ(LiveNames(loaded.get()), std::vector<std::string>{".x.abcdef"});

    // Once their writers have ended, they go with the next load.
    writers.clear();
    auto reloaded = place.Open("Swept");
    ASSERT_TRUE(reloaded->Load());
    for (const std::string& name : held) {
        EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
    }
}

// A server names its file as it likes, also like what a killed writer leaves: a stored file
// keeps its place whatever its name.
TEST(GalleryTest, AStoredFileIsNeverSweptWhateverItsName) {
    const pid_t gone = test_support::DeadProcessId();
    ASSERT_GT(gone, 0);
    const std::vector<std::string> served = {".fetchmere-write-" + std::to_string(gone) + "-7.tmp",
                                             ".fetchmere-copy-" + std::to_string(gone) + "-Ab12Cd"};
    GalleryPlaceC place;
    auto made = place.Create("Named");
    for (const std::string& name : served) {
        // The data differs from "left", so the check below proves the served bytes survived the
        // load.
        auto item = place.MakeItem("http://h/" + name, "the server's bytes");
        item->suggestedName = name;
        ASSERT_NE(made->StoreFile(*item, false), nullptr);
    }
    ASSERT_TRUE(made->FoldJournal());

    auto loaded = place.Open("Named");
    ASSERT_TRUE(loaded->Load());
    for (const std::string& name : served) {
        EXPECT_EQ(ReadFile(place.FolderOf("Named") + "/" + name), "the server's bytes");
    }
    // Both served files are still listed after the load.
    EXPECT_EQ(LiveNames(loaded.get()).size(), served.size());
}

TEST(GalleryTest, AGalleryFoundDeletedStoresNothing) {
    GalleryPlaceC place;
    auto gallery = place.Create("Gone");
    ASSERT_NE(place.Store(gallery.get(), "http://h/a.jpg"), nullptr);
    fs::remove_all(place.FolderOf("Gone"));
    // The store finds the folder gone and marks the gallery deleted.
    EXPECT_EQ(place.Store(gallery.get(), "http://h/b.jpg"), nullptr);
    EXPECT_TRUE(gallery->IsDeleted());
    EXPECT_FALSE(fs::exists(place.FolderOf("Gone")));
    // A later store neither succeeds nor makes the folder again.
    EXPECT_EQ(place.Store(gallery.get(), "http://h/c.jpg"), nullptr);
    EXPECT_FALSE(fs::exists(place.FolderOf("Gone")));
}

TEST(GalleryTest, DownloadsAreFoundByStartPageAndOptions) {
    GalleryPlaceC place;
    auto gallery = place.Create("Runs");
    CrawlOptionsC options;
    DownloadRecordC* first = gallery->AddDownload("http://h/", &options);
    CrawlOptionsC slower = options;
    slower.requestTimeoutMs = 1;
    // Options that differ only in the request timeout still find the same record.
    EXPECT_EQ(gallery->AddDownload("http://h/", &slower), first);
    options.sameServerOnly = true;
    // sameServerOnly makes a new record, and so does a start page differing in letter case. A null
    // start page with null options always makes one too.
    EXPECT_NE(gallery->AddDownload("http://h/", &options), first);
    EXPECT_NE(gallery->AddDownload("http://H/", &slower), first);
    EXPECT_NE(gallery->AddDownload(nullptr, nullptr), first);
    // Four records: the first, the sameServerOnly one, the upper-case one and the null one.
    EXPECT_EQ(gallery->GetDownloadCount(), 4);
    EXPECT_EQ(gallery->GetDownload(0), first);
    // An index past the end or below zero gives nullptr instead of failing.
    EXPECT_EQ(gallery->GetDownload(4), nullptr);
    EXPECT_EQ(gallery->GetDownload(-1), nullptr);
}

TEST(GalleryTest, FilesAreSteppedInNameOrderSkippingTombstones) {
    GalleryPlaceC place;
    auto gallery = place.Create("Walk");
    for (const char* url :
         {"http://h/c.jpg", "http://h/A.jpg", "http://h/b.jpg", "http://h/d.jpg"}) {
        ASSERT_NE(place.Store(gallery.get(), url), nullptr);
    }
    // Name lookup ignores letter case, so "B.JPG" finds b.jpg.
    GalleryFileC* b = gallery->FindFileByName("B.JPG");
    ASSERT_NE(b, nullptr);
    // DeleteFile leaves a tombstone in the set under a new name instead of removing the entry.
    gallery->DeleteFile(false, b);
    EXPECT_EQ(LiveNames(gallery.get()), (std::vector<std::string>{"A.jpg", "c.jpg", "d.jpg"}));
    GalleryFileC* c = gallery->FindFileByName("c.jpg");
    EXPECT_EQ(b->GetName(), "?:*\".Deleted.0");  // sorts before the letters
    // Stepping from nullptr skips the tombstone that sorts first and gives the first live file.
    EXPECT_EQ(gallery->GetNextFile(nullptr)->GetName(), "A.jpg");
    EXPECT_EQ(gallery->GetNextFile(gallery->FindFileByName("a.jpg")), c);
    EXPECT_EQ(gallery->GetPreviousFile(c)->GetName(), "A.jpg");
    // Stepping back from nullptr gives the last file.
    EXPECT_EQ(gallery->GetPreviousFile(nullptr)->GetName(), "d.jpg");
    // The index counts tombstones: the tombstone is 0, A.jpg is 1 and c.jpg is 2.
    EXPECT_EQ(gallery->GetFileIndex(c), 2);
    EXPECT_EQ(gallery->GetFileIndex(b), 0);
    EXPECT_EQ(gallery->FindUndeletedFileByAddress("http://h/d.jpg")->GetName(), "d.jpg");
    EXPECT_EQ(gallery->FindUndeletedFileByAddress("http://h/b.jpg"), nullptr);

    auto item = place.MakeItem("http://h/c.jpg");
    EXPECT_TRUE(gallery->HasFileForItem(*item));
    // HasFileForItem checks the data on disk, so removing c.jpg makes it false although the file
    // is still listed.
    fs::remove(place.FolderOf("Walk") + "/c.jpg");
    EXPECT_FALSE(gallery->HasFileForItem(*item));
}

TEST(GalleryTest, AddressLookupsFollowDeletionsAndRenames) {
    GalleryPlaceC place;
    auto gallery = place.Create("Look");
    const std::string folder = place.FolderOf("Look");
    ASSERT_NE(place.Store(gallery.get(), "http://h/b.jpg"), nullptr);
    // The same address under a name that comes first: the first in file order is found.
    place.scratch.Write("location/Look/a.jpg", "a");
    // A second file with the same address under a name that sorts before b.jpg.
    GalleryFileC* a = gallery->AddFile(
        std::make_unique<GalleryFileC>(gallery->GetDownload(0), "http://h/b.jpg", "a.jpg"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(gallery->FindUndeletedFileByAddress("http://h/b.jpg"), a);
    gallery->DeleteFile(false, a);
    EXPECT_EQ(gallery->FindUndeletedFileByAddress("http://h/b.jpg")->GetName(), "b.jpg");
    EXPECT_EQ(gallery->FindUndeletedFileByAddress(a->GetAddress()), nullptr);  // a tombstone

    // A file whose address is its own path takes the new path as its address when renamed.
    place.scratch.Write("location/Look/own.gif", "g");
    GalleryFileC* own = gallery->AddFile(std::make_unique<GalleryFileC>(
        gallery->GetDownload(0), "file://" + folder + "/own.gif", "own.gif"));
    ASSERT_NE(own, nullptr);
    // Renaming a file whose address is its own path also moves the address to the new path, as the
    // lookups below show.
    ASSERT_TRUE(gallery->RenameFile(own, "moved.gif"));
    EXPECT_EQ(gallery->FindUndeletedFileByAddress("file://" + folder + "/own.gif"), nullptr);
    EXPECT_EQ(gallery->FindUndeletedFileByAddress("file://" + folder + "/moved.gif"), own);
    auto item = place.MakeItem("file://" + folder + "/moved.gif");
    EXPECT_TRUE(gallery->HasFileForItem(*item));
}

}  // namespace
