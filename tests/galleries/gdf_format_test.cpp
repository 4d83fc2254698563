/*
 * Checks how galleries write and read their description documents. Output is compared byte for
 * byte with golden fixtures in the gallery, download and file-list forms, and those are read back
 * into folder galleries and into folderless ones through ReadGdfElement and TakeIn. Other tests
 * pin the reader's rules: it drops names that leave the gallery or pass through a linked folder,
 * and it refuses gallery names with control characters. It keeps line ends and tabs, merges
 * records, and keeps the first of a duplicated name. A description that is broken or past its
 * bounds is neither loaded nor overwritten. Most tests write fixture files into a GalleryPlaceC
 * scratch folder before opening.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/util/log_file.h"
#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"
#include "galleries/gallery/description_file.h"
#include "galleries/gallery/gallery.h"
#include "galleries/model/download_record.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/galleries/scoped_description_bounds.h"

using engine::CloseLog;
using engine::ContentClass;
using engine::CrawlOptionsC;
using engine::OpenLog;
using galleries::CreateXmlDocument;
using galleries::DownloadRecordC;
using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GalleryFileC;
using galleries::GdfType;
using galleries::GetXmlAttribute;
using galleries::kGallerySelectionNamespaces;
using galleries::kGdfNamespace;
using galleries::kMaxDescriptionBytes;
using galleries::LoadXmlDocument;
using galleries::ReadGdfElement;
using galleries::SelectSingleNode;

namespace {

using gallery_test::GalleryPlaceC;
using gallery_test::kGalleryFixtures;
using gallery_test::LiveNames;
using gallery_test::ScopedDescriptionBoundsC;
using test_support::ReadFile;

namespace fs = std::filesystem;

const char kGalleryName[] = "Caf\xc3\xa9 \xce\xa9";  // "Café Ω"
const char kStartPage[] = "http://ex.com/p?a=1&b=2";

// Options are set away from their defaults, with & and < in types and patterns, so the golden
// bytes show the escaping, and the == comparison on read-back covers each value.
CrawlOptionsC MakeOptions() {
    CrawlOptionsC options;
    options.sameServerOnly = true;
    options.maxDepth = 3;
    options.enabledTypes.SetFromString("jpg gif a&b");
    options.minFileSize = 100;
    options.minPictureWidth = 50;
    options.requiredPatterns.Add("cats");
    options.ignoredPatterns.Add("x<y");
    options.priorityPatterns.Add("big");
    return options;
}

// The gallery of the golden files: a description, a recorded download with options and two
// pictures (one name outside ISO-8859-1), and a download of single links with a kept folder.
std::unique_ptr<GalleryC> MakeGoldenGallery(GalleryPlaceC* place) {
    auto gallery = place->Create(kGalleryName);
    GalleryDescriptionC description;
    description.category = "Trips & \"more\"";
    description.keywords.Add("sun");
    description.keywords.Add("\xe6\x97\xa5\xe6\x9c\xac");  // "日本"
    // An empty keyword is kept and reads back as the third entry.
    description.keywords.Add("");
    description.comments = "it's";
    description.creator = "Zo\xc3\xab";
    EXPECT_TRUE(gallery->SetDescription(description, false));

    const CrawlOptionsC options = MakeOptions();
    // This is the first record, with a start page and options; the two pictures stored next belong
    // to it.
    gallery->AddDownload(kStartPage, &options);
    auto omega = place->MakeItem("http://ex.com/1.jpg");
    omega->suggestedName = "\xce\xa9mega.jpg";
    omega->referer = kStartPage;
    omega->contentClass = ContentClass::kJpeg;
    // Width, height and content class are set here, yet reading back yields 0 and kOther, as the
    // next test checks.
    omega->width = 640;
    omega->height = 480;
    EXPECT_NE(gallery->StoreFile(*omega, false), nullptr);
    auto summer = place->MakeItem("http://ex.com/2.gif");
    summer->suggestedName = "\xc3\xa9t\xc3\xa9.gif";
    summer->referer = kStartPage;
    summer->contentClass = ContentClass::kGif;
    EXPECT_NE(gallery->StoreFile(*summer, false), nullptr);

    // This bare record has neither start page nor options. With true, doc.txt keeps its address
    // folders and reads back as a\b\doc.txt.
    gallery->AddDownload(nullptr, nullptr);
    auto doc = place->MakeItem("http://ex.com/a/b/doc.txt");
    EXPECT_NE(gallery->StoreFile(*doc, true), nullptr);
    // As at the end of a download, the stored files go into the description file.
    EXPECT_TRUE(gallery->FoldJournal());
    return gallery;
}

TEST(GdfFormatTest, WritesTheGoldenBytesInAllThreeModes) {
    GalleryPlaceC place;
    auto gallery = MakeGoldenGallery(&place);
    const std::string folder = place.FolderOf(kGalleryName);
    // The gallery's own description sits in its folder under the gallery's name and must match the
    // golden file, non-ASCII names included.
    EXPECT_EQ(ReadFile(folder + "/" + kGalleryName + ".xml"),
              ReadFile(kGalleryFixtures + "golden_gallery.xml"));

    const std::string download = place.scratch.File("download.xml");
    const std::string list = place.scratch.File("list.xml");
    EXPECT_TRUE(gallery->SaveDownloadDescription(download));
    EXPECT_TRUE(gallery->SaveFileList(list));
    EXPECT_EQ(ReadFile(download), ReadFile(kGalleryFixtures + "golden_download.xml"));
    EXPECT_EQ(ReadFile(list), ReadFile(kGalleryFixtures + "golden_filelist.xml"));
    // Saving to an empty path fails.
    EXPECT_FALSE(gallery->SaveFileList(""));
}

TEST(GdfFormatTest, ReadsTheGoldenDescriptionBack) {
    GalleryPlaceC place;
    // The returned gallery is dropped at once; the folder it wrote stays and is reopened as
    // another window would.
    MakeGoldenGallery(&place);
    auto gallery = place.Open(kGalleryName);
    const GalleryDescriptionC description = gallery->GetDescription();
    EXPECT_EQ(description.name, kGalleryName);
    EXPECT_EQ(description.category, "Trips & \"more\"");
    ASSERT_EQ(description.keywords.GetCount(), 3);
    EXPECT_STREQ(description.keywords.GetAt(1), "\xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_STREQ(description.keywords.GetAt(2), "");
    EXPECT_EQ(description.comments, "it's");
    EXPECT_EQ(description.creator, "Zo\xc3\xab");

    ASSERT_EQ(gallery->GetDownloadCount(), 2);
    const DownloadRecordC* first = gallery->GetDownload(0);
    EXPECT_STREQ(first->GetStartPage(), kStartPage);
    // The whole option set compares equal, and maxFileSize, never set, reads back as 0.
    EXPECT_TRUE(*first->GetOptions() == MakeOptions());
    EXPECT_EQ(first->GetOptions()->maxFileSize, 0);
    // The bare record's start page reads back as null, not as an empty string.
    EXPECT_EQ(gallery->GetDownload(1)->GetStartPage(), nullptr);

    // Stored names read back with backslash separators, in the gallery's file order rather than
    // the order of storing.
    EXPECT_EQ(
        LiveNames(gallery.get()),
        (std::vector<std::string>{"a\\b\\doc.txt", "\xc3\xa9t\xc3\xa9.gif", "\xce\xa9mega.jpg"}));
    const GalleryFileC* omega = gallery->FindFileByName("\xce\xa9mega.jpg");
    EXPECT_EQ(omega->GetDownloadRecord(), first);
    EXPECT_EQ(omega->GetAddress(), "http://ex.com/1.jpg");
    EXPECT_EQ(omega->GetReferer(), kStartPage);
    // Picture type and size are not read back.
    EXPECT_EQ(omega->GetContentClass(), ContentClass::kOther);
    EXPECT_EQ(omega->GetWidth(), 0);
    // MakeItem defaulted the body to the address, so the stored file holds it.
    EXPECT_EQ(ReadFile(omega->GetPath()), "http://ex.com/1.jpg");
}

TEST(GdfFormatTest, ReadsExportedFormsWithoutAFolder) {
    // Each exported form is read with no gallery folder behind it, and the type attribute picks
    // how the element is read.
    for (const char* fixture : {"golden_download.xml", "golden_filelist.xml"}) {
        const platform::XmlDocumentC document =
            CreateXmlDocument(false, kGallerySelectionNamespaces);
        ASSERT_TRUE(LoadXmlDocument(document, kGalleryFixtures + fixture));
        const platform::XmlNodeC node = SelectSingleNode(document, "//child::gdf:gallery");
        const bool isList = GetXmlAttribute(node, "type") == "filelist";
        GalleryC gallery(nullptr);
        gallery.TakeIn(ReadGdfElement(node, isList ? GdfType::kFileList : GdfType::kDownload));
        EXPECT_EQ(gallery.GetName(), kGalleryName) << fixture;
        // The download form carries both records and no files; the file list carries one record
        // and all three files.
        EXPECT_EQ(gallery.GetDownloadCount(), isList ? 1 : 2) << fixture;
        EXPECT_EQ(gallery.GetFileCount(), isList ? 3 : 0) << fixture;
    }
}

TEST(GdfFormatTest, UntrustedNamesAreDropped) {
    GalleryPlaceC place;
    const std::string log = place.scratch.File("fetchmere.log");
    // The log catches the messages about dropped entries that are checked at the end.
    ASSERT_TRUE(OpenLog(log));
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    ASSERT_TRUE(LoadXmlDocument(document, kGalleryFixtures + "untrusted_names.xml"));
    GalleryC shown(nullptr);
    shown.SetName("Untouched");
    // The fixture's gallery name is ignored, so the name set just before stays.
    shown.TakeIn(ReadGdfElement(SelectSingleNode(document, "/gdf:gallery"), GdfType::kFileList));
    EXPECT_EQ(shown.GetName(), "Untouched");
    EXPECT_EQ(LiveNames(&shown), (std::vector<std::string>{"good.jpg", "sub\\kept.jpg"}));
    // A gallery from a document has no folder: no path, and deleting only forgets.
    GalleryFileC* good = shown.FindFileByName("good.jpg");
    EXPECT_EQ(shown.GetFolderPath(), "");
    EXPECT_EQ(good->GetPath(), "");
    // With no folder, Rename fails, yet DeleteFile still marks the file deleted while the gallery
    // itself is not.
    EXPECT_FALSE(good->Rename("x.jpg"));
    shown.DeleteFile(false, good);
    EXPECT_TRUE(good->IsDeleted());
    EXPECT_FALSE(shown.IsDeleted());

    // The same entries in a gallery's own description, with every target present on disk.
    const std::string folder = place.FolderOf("Hostile");
    fs::create_directories(folder + "/sub");
    // The same fixture becomes the folder's own description, named after the folder.
    fs::copy_file(kGalleryFixtures + "untrusted_names.xml", folder + "/Hostile.xml");
    for (const std::string& path :
         {place.Location() + "/outside.jpg", folder + "/good.jpg", folder + "/sub/kept.jpg"}) {
        // Each target exists on disk, outside.jpg beside the folder included, so no entry is
        // dropped for a missing file.
        std::ofstream(path) << "x";
    }
    auto gallery = place.Open("Hostile");
    EXPECT_EQ(LiveNames(gallery.get()), (std::vector<std::string>{"good.jpg", "sub\\kept.jpg"}));
    // The folder's name wins over the name in the document.
    EXPECT_EQ(gallery->GetName(), "Hostile");
    // Deleting the whole gallery removes its folder but leaves outside.jpg, which the dropped
    // entry named.
    gallery->DeleteGallery(true, false);
    EXPECT_TRUE(fs::exists(place.Location() + "/outside.jpg"));
    EXPECT_FALSE(fs::exists(folder));
    // The log is closed before it is read, so what was logged is in the file.
    CloseLog();
    EXPECT_NE(ReadFile(log).find("Dropping file entry with unsafe name: ../outside.jpg"),
              std::string::npos);
    EXPECT_NE(ReadFile(log).find("Ignoring unsafe gallery name: ../Escape"), std::string::npos);
}

// A description put into a gallery folder beside a link to a folder elsewhere can list a file
// behind the link: the gallery does not take it, so that deleting, renaming or renumbering the
// gallery's files never reaches a file outside the gallery.
TEST(GdfFormatTest, AnEntryBehindALinkedFolderIsDropped) {
    GalleryPlaceC place;
    const std::string folder = place.FolderOf("Linked");
    const std::string outside = place.scratch.Write("elsewhere/letter.txt", "keep me");
    place.scratch.Write("location/Linked/own.jpg", "x");
    // away is a link inside the gallery folder to elsewhere, so away\letter.txt resolves to a file
    // outside the gallery.
    fs::create_directory_symlink(place.scratch.File("elsewhere"), folder + "/away");
    place.scratch.Write(
        "location/Linked/Linked.xml",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"Linked\" type=\"gallery\">\n"
        "<download>\n"
        "<file name=\"away\\letter.txt\"><address>http://h/l.txt</address></file>\n"
        "<file name=\"own.jpg\"><address>http://h/own.jpg</address></file>\n"
        "</download>\n"
        "</gallery>\n");

    auto gallery = place.Open("Linked");
    // Only own.jpg is taken; the entry behind the link is dropped even though its target exists.
    EXPECT_EQ(LiveNames(gallery.get()), std::vector<std::string>{"own.jpg"});
    // Renumbering and then deleting every file reach only own.jpg: letter.txt keeps its text and
    // elsewhere still holds one entry.
    EXPECT_TRUE(gallery->RenumberFiles("Trip"));
    for (GalleryFileC* file : gallery->GetFileList()) {
        gallery->DeleteFile(false, file);
    }
    EXPECT_EQ(ReadFile(outside), "keep me");
    EXPECT_EQ(std::distance(fs::directory_iterator(place.scratch.File("elsewhere")),
                            fs::directory_iterator()),
              1);
}

// Line ends of the Edit Gallery dialog (carriage return and line feed), tabs and bare carriage
// returns read back as they were written, in element texts and in attribute values alike.
TEST(GdfFormatTest, LineEndsAndTabsReadBackUnchanged) {
    GalleryPlaceC place;
    auto gallery = place.Create("Lines");
    GalleryDescriptionC description = gallery->GetDescription();
    // This mixes CR LF, bare CR, tab and bare LF; the text must read back unchanged, so none of
    // them may be normalised away.
    description.comments = "first\r\nsecond\rthird\tfourth\nfifth";
    description.category = "a\tb";
    description.keywords.Add("k\r\nw");
    ASSERT_TRUE(gallery->SetDescription(description, false));
    // The start page goes into an attribute, where XML would read a raw tab, LF or CR back as a
    // space.
    const std::string startPage = "http://h/a\tb\nc\rd";
    const CrawlOptionsC options;
    gallery->AddDownload(startPage.c_str(), &options);
    ASSERT_NE(place.Store(gallery.get(), "http://h/x.jpg"), nullptr);
    // Folding the journal writes the description file, so Open reads what was just set.
    ASSERT_TRUE(gallery->FoldJournal());

    auto read = place.Open("Lines");
    const GalleryDescriptionC back = read->GetDescription();
    EXPECT_EQ(back.comments, description.comments);
    EXPECT_EQ(back.category, description.category);
    ASSERT_EQ(back.keywords.GetCount(), 1);
    EXPECT_STREQ(back.keywords.GetAt(0), "k\r\nw");
    ASSERT_EQ(read->GetDownloadCount(), 1);
    EXPECT_STREQ(read->GetDownload(0)->GetStartPage(), startPage.c_str());

    // An exported description carries the gallery's name in an attribute: it reads back as it
    // was, though a reader takes no name with a control character for a gallery's folder.
    const std::string exported = place.scratch.File("lines-download.xml");
    GalleryC tabbed(nullptr);
    // A folderless gallery may carry a tab in its name, and the export writes it.
    tabbed.SetName("tab\there");
    tabbed.AddDownload(startPage.c_str(), &options);
    ASSERT_TRUE(tabbed.SaveDownloadDescription(exported));
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    ASSERT_TRUE(LoadXmlDocument(document, exported));
    const platform::XmlNodeC root = SelectSingleNode(document, "/gdf:gallery");
    // The attribute itself holds the tab, so the escaping survives the round trip.
    EXPECT_EQ(GetXmlAttribute(root, "name"), "tab\there");
    GalleryC shown(nullptr);
    shown.TakeIn(ReadGdfElement(root, GdfType::kDownload));
    // The name has a control character, so reading does not take it and the empty name stays.
    EXPECT_EQ(shown.GetName(), "");
    ASSERT_EQ(shown.GetDownloadCount(), 1);
    EXPECT_STREQ(shown.GetDownload(0)->GetStartPage(), startPage.c_str());
}

// A file list from the web names the gallery that its download fills: a name with a control
// character (a folder name with a line feed) is not taken, as no stored file's name holds one.
TEST(GdfFormatTest, AGalleryNameWithAControlCharacterIsNotTaken) {
    // Names are written as XML character references; taken is what GetName shows after reading.
    const struct {
        const char* written;
        const char* taken;
    } cases[] = {
        {"Line&#10;feed", "Untouched"},
        {"Tab&#9;bed", "Untouched"},
        {"Return&#13;x", "Untouched"},
        {"Fine: name.", "Fine: name."},
    };
    for (const auto& c : cases) {
        const platform::XmlDocumentC document =
            CreateXmlDocument(false, kGallerySelectionNamespaces);
        ASSERT_TRUE(document.LoadXml(std::string("<gallery xmlns=\"") + kGdfNamespace +
                                     "\" name=\"" + c.written + "\" type=\"filelist\"/>"));
        GalleryC shown(nullptr);
        // A preset name shows whether the document's name was taken or refused.
        shown.SetName("Untouched");
        shown.TakeIn(
            ReadGdfElement(SelectSingleNode(document, "/gdf:gallery"), GdfType::kFileList));
        EXPECT_EQ(shown.GetName(), c.taken) << c.written;
    }
}

TEST(GdfFormatTest, ReadingMergesRecordsAndKeepsTheFirstOfAName) {
    GalleryPlaceC place;
    place.scratch.Write("location/Rules/a.jpg", "a");
    place.scratch.Write("location/Rules/B.jpg", "b");
    // The document's name Other differs from the folder's, and the first record has the malformed
    // depth 2x. Both records share a start page, B.jpg and b.JPG differ only in case, gone.jpg has
    // no file on disk, and the last record names A.JPG again.
    place.scratch.Write(
        "location/Rules/Rules.xml",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"Other\" type=\"gallery\">"
        "<description><category/><comments>old</comments></description>"
        "<download startpage=\"http://h/\"><options><depth>2x</depth><sameserver>Yes</sameserver>"
        "</options><file name=\"a.jpg\"><address>http://h/a</address><width>9</width></file>"
        "</download>"
        "<download startpage=\"http://h/\"><options><sameserver>no</sameserver><depth>2</depth>"
        "</options><file name=\"B.jpg\"><address>http://h/b1</address></file>"
        "<file name=\"b.JPG\"><address>http://h/b2</address></file>"
        "<file name=\"gone.jpg\"><address>http://h/gone</address></file></download>"
        "<download><file name=\"A.JPG\"/></download>"
        "</gallery>");
    auto gallery = place.Open("Rules");
    // The folder's name wins over Other.
    EXPECT_EQ(gallery->GetName(), "Rules");
    EXPECT_EQ(gallery->GetDescription().comments, "old");
    ASSERT_EQ(gallery->GetDownloadCount(), 2);
    const DownloadRecordC* merged = gallery->GetDownload(0);
    // The merged record ends with depth 2 and same server off, the second record's values.
    EXPECT_EQ(merged->GetOptions()->maxDepth, 2);
    EXPECT_FALSE(merged->GetOptions()->sameServerOnly);
    // gone.jpg is not among the live files, and b.JPG and A.JPG repeat earlier names up to case,
    // so only the first of each stays.
    EXPECT_EQ(LiveNames(gallery.get()), (std::vector<std::string>{"a.jpg", "B.jpg"}));
    // Lookup ignores case and finds the first entry, B.jpg with address b1.
    EXPECT_EQ(gallery->FindFileByName("b.jpg")->GetAddress(), "http://h/b1");
    EXPECT_EQ(gallery->FindFileByName("b.jpg")->GetDownloadRecord(), merged);
    // a.jpg, from the first record, points at the merged record.
    EXPECT_EQ(gallery->FindFileByName("a.jpg")->GetDownloadRecord(), merged);
    // The bare record has default options, so its maxDepth is that of a fresh CrawlOptionsC.
    EXPECT_EQ(gallery->GetDownload(1)->GetOptions()->maxDepth, CrawlOptionsC().maxDepth);
}

TEST(GdfFormatTest, ABrokenDescriptionIsNeitherLoadedNorOverwritten) {
    GalleryPlaceC place;
    // A truncated document that cannot parse.
    place.scratch.Write("location/Broken/Broken.xml", "<gallery");
    auto gallery = place.Open("Broken");
    EXPECT_EQ(gallery->GetFileCount(), 0);
    EXPECT_FALSE(gallery->IsEmpty());  // still waiting to load
    GalleryDescriptionC description;
    description.category = "new";
    // SetDescription reports success, yet the broken bytes on disk stay as they were.
    EXPECT_TRUE(gallery->SetDescription(description, false));
    EXPECT_EQ(ReadFile(place.FolderOf("Broken") + "/Broken.xml"), "<gallery");
}

// A description file that another program put into a gallery folder may be of any size: one
// past the bounds (in bytes, or in nodes of a file that is small on disk) is not read, says so,
// and is not written over, like a broken one.
TEST(GdfFormatTest, ADescriptionPastItsBoundsIsNeitherLoadedNorOverwritten) {
    GalleryPlaceC place;
    // The default byte bound (the file is sparse), and a node bound that is quick to pass.
    const ScopedDescriptionBoundsC bounds({.maxNodes = 1000});
    const std::string log = place.scratch.File("fetchmere.log");
    ASSERT_TRUE(OpenLog(log));
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"x\">\n<description>";
    const std::string large = place.scratch.Write("location/Large/Large.xml", head);
    fs::resize_file(large, kMaxDescriptionBytes + 1);  // the rest reads as zeros, and is sparse
    std::string nodes = head;
    // A thousand empty elements inside the root and description pass the node bound of 1000 while
    // the file stays a few kilobytes.
    for (size_t i = 0; i < 1000; ++i) {
        nodes += "<a/>";
    }
    const std::string many =
        place.scratch.Write("location/Many/Many.xml", nodes + "</description>\n</gallery>\n");
    for (const std::string name : {"Large", "Many"}) {
        const std::string path = place.FolderOf(name) + "/" + name + ".xml";
        // The size is taken before opening, so a later write would show as a change.
        const auto size = fs::file_size(path);
        auto gallery = place.Open(name);
        EXPECT_FALSE(gallery->Load()) << name;
        // Storing a file fails as well, since the description could not be loaded.
        EXPECT_EQ(place.Store(gallery.get(), "http://h/a.jpg"), nullptr) << name;
        EXPECT_EQ(fs::file_size(path), size) << name;
    }
    CloseLog();
    const std::string logged = ReadFile(log);
    // The byte bound is reported with its number in the message.
    EXPECT_NE(
        logged.find("Description file " + large + " not read: it is larger than 67108864 bytes"),
        std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Description file " + many +
                          " not read: The document has more than 1000 nodes."),
              std::string::npos)
        << logged;
}

}  // namespace
