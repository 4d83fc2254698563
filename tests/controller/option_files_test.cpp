// Option files: the file format, bad files, and the Save Options and Load Options dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controller/download_options.h"
#include "controller/option_set.h"
#include "platform/ui/dialog_messages.h"
#include "tests/controller/fake_option_dialogs.h"
#include "tests/support/scratch_dir.h"

using controller::AddDownloadOptions;
using controller::CreateOptionSet;
using controller::kProductKey;
using controller::MakeIntOption;
using controller::MakeListOption;
using controller::OptionFileLoad;
using controller::OptionListC;
using controller::OptionSetC;

// Every umask call of this test program is counted here, so that a test sees that saving a preset
// never changes the process's file mode mask, not even for a moment.
std::atomic<int> umaskCalls{0};

extern "C" mode_t umask(mode_t mask) noexcept {
    ++umaskCalls;
    return static_cast<mode_t>(syscall(SYS_umask, mask));
}

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::unique_ptr<OptionSetC> DownloadOptions() {
    auto set = CreateOptionSet(kProductKey, {}, {});
    AddDownloadOptions(set.get(), nullptr);
    return set;
}

std::string OptionsFile(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
           "<options xmlns=\"http://www.tervik.com/fetchmere/options\">\r\n" +
           elements + "</options>\r\n";
}

class OptionFilesTest : public ::testing::Test {
protected:
    test_support::ScratchDirC scratch;
    FakeOptionDialogsC dialogs;
};

TEST_F(OptionFilesTest, TheDefaultsAreWrittenLineByLineInNameOrder) {
    const std::string path = scratch.File("Defaults.xml");
    ASSERT_TRUE(DownloadOptions()->SaveXml(path));
    EXPECT_EQ(ReadBytes(path),
              OptionsFile("<FileTypeListOn>bmp</FileTypeListOn>\r\n"
                          "<FileTypeListOn>gif</FileTypeListOn>\r\n"
                          "<FileTypeListOn>jpg</FileTypeListOn>\r\n"
                          "<FileTypeListOn>png</FileTypeListOn>\r\n"
                          "<MaintainDirs>false</MaintainDirs>\r\n"
                          "<MaxLinkDist>2</MaxLinkDist>\r\n"
                          "<MaxPictureSize>0</MaxPictureSize>\r\n"
                          "<MinPictureHeight>300</MinPictureHeight>\r\n"
                          "<MinPictureSize>10</MinPictureSize>\r\n"
                          "<MinPictureWidth>150</MinPictureWidth>\r\n"
                          "<StartServerOnly>true</StartServerOnly>\r\n"
                          "<UrlMustNotContain>logout</UrlMustNotContain>\r\n"
                          "<UrlMustNotContain>www.google.</UrlMustNotContain>\r\n"));
    // Only the file is left in the folder: the temporary file took its name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(OptionFilesTest, AFailedSaveLeavesWhatWasThereAndNoTemporaryFile) {
    // The place of the file is taken by a folder: the new file cannot take its name.
    std::filesystem::create_directory(scratch.File("Taken.xml"));
    EXPECT_FALSE(DownloadOptions()->SaveXml(scratch.File("Taken.xml")));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.File("Taken.xml")));
    EXPECT_FALSE(DownloadOptions()->SaveXml(scratch.File("missing/Options.xml")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A name as long as the file system takes is saved, and saved over, like any other: the file is
// written under a short name of its own first.
TEST_F(OptionFilesTest, AFileWithTheLongestNameIsSaved) {
    const std::string path = scratch.File(std::string(255 - 4, 'n') + ".xml");
    ASSERT_TRUE(DownloadOptions()->SaveXml(path));
    const auto deeper = DownloadOptions();
    deeper->GetBinder("MaxLinkDist")->SetValue(MakeIntOption(7));
    ASSERT_TRUE(deeper->SaveXml(path));
    const auto loaded = DownloadOptions();
    EXPECT_EQ(loaded->LoadXml(path), OptionFileLoad::kLoaded);
    EXPECT_EQ(loaded->GetInt("MaxLinkDist"), 7);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // One byte more is more than the file system takes: refused, with nothing left behind.
    EXPECT_FALSE(DownloadOptions()->SaveXml(scratch.File(std::string(255 - 3, 'n') + ".xml")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(OptionFilesTest, AShippedPresetLoadsIsEditedAndSavedByteForByte) {
    const std::string shipped = std::string(FM_PRESETS_DIR) + "/Pictures.xml";
    const std::string original = ReadBytes(shipped);
    const std::string copy = scratch.Write("Pictures.xml", original);
    const auto set = DownloadOptions();
    ASSERT_EQ(set->LoadXml(copy), OptionFileLoad::kLoaded);
    EXPECT_EQ(set->GetInt("MaxLinkDist"), 5);

    set->GetBinder("MaxLinkDist")->SetValue(MakeIntOption(7));
    ASSERT_TRUE(set->SaveXml(copy));
    std::string edited = original;
    const std::string depth = "<MaxLinkDist>5</MaxLinkDist>";
    edited.replace(edited.find(depth), depth.size(), "<MaxLinkDist>7</MaxLinkDist>");
    EXPECT_EQ(ReadBytes(copy), edited);

    const auto again = DownloadOptions();
    ASSERT_EQ(again->LoadXml(copy), OptionFileLoad::kLoaded);
    again->GetBinder("MaxLinkDist")->SetValue(MakeIntOption(5));
    ASSERT_TRUE(again->SaveXml(copy));
    EXPECT_EQ(ReadBytes(copy), original);
}

TEST_F(OptionFilesTest, EveryShippedPresetRoundTrips) {
    for (const auto& entry : std::filesystem::directory_iterator(FM_PRESETS_DIR)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        const std::string original = ReadBytes(entry.path().string());
        const auto set = DownloadOptions();
        ASSERT_EQ(set->LoadXml(entry.path().string()), OptionFileLoad::kLoaded) << entry.path();
        const std::string copy = scratch.File("copy.xml");
        ASSERT_TRUE(set->SaveXml(copy));
        EXPECT_EQ(ReadBytes(copy), original) << entry.path();
    }
}

TEST_F(OptionFilesTest, ValuesReadBackAndFileOnlyValuesOverlayTheUsersOptions) {
    const auto set = DownloadOptions();
    set->GetBinder("UrlMustContain")->SetValue(MakeListOption(OptionListC{"a&b", "caf\xc3\xa9"}));
    set->GetBinder("MinPictureSize")->SetValue(MakeIntOption(0));
    const std::string path = scratch.File("Values.xml");
    ASSERT_TRUE(set->SaveXml(path));
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("<UrlMustContain>a&amp;b</UrlMustContain>"), std::string::npos);
    EXPECT_NE(bytes.find("<UrlMustContain>caf\xe9</UrlMustContain>"), std::string::npos);

    const auto loaded = DownloadOptions();
    ASSERT_EQ(loaded->LoadXml(path), OptionFileLoad::kLoaded);
    EXPECT_EQ(*loaded->GetList("UrlMustContain"), (OptionListC{"a&b", "caf\xc3\xa9"}));
    EXPECT_EQ(loaded->GetInt("MinPictureSize"), 0);

    // A file with the depth only: scalars keep the user's values, lists become empty.
    const auto depthOnly = DownloadOptions();
    depthOnly->GetBinder("MinPictureWidth")->SetValue(MakeIntOption(77));
    ASSERT_EQ(depthOnly->LoadXml(
                  scratch.Write("Depth.xml", OptionsFile("<MaxLinkDist>4</MaxLinkDist>\r\n"))),
              OptionFileLoad::kLoaded);
    EXPECT_EQ(depthOnly->GetInt("MaxLinkDist"), 4);
    EXPECT_EQ(depthOnly->GetInt("MinPictureWidth"), 77);
    EXPECT_EQ(*depthOnly->GetList("UrlMustNotContain"), OptionListC{});
    EXPECT_EQ(*depthOnly->GetList("FileTypeList"), OptionListC{});
    EXPECT_EQ(*depthOnly->GetOffList("FileTypeList"), OptionListC{});
}

TEST_F(OptionFilesTest, BadFilesLoadWhatTheyCanAndAreNeverRewritten) {
    struct CaseC {
        const char* what;
        std::string bytes;
        OptionFileLoad result;
        int32_t depth;  // MaxLinkDist afterwards (2 by default)
        bool sameServer;
    };
    const CaseC cases[] = {
        {"not well-formed", OptionsFile("<MaxLinkDist>4</MaxLinkDist\r\n"), OptionFileLoad::kFailed,
         2, true},
        {"unknown root", "<?xml version=\"1.0\"?><settings><MaxLinkDist>4</MaxLinkDist></settings>",
         OptionFileLoad::kFailed, 2, true},
        {"root of another namespace",
         "<?xml version=\"1.0\"?><options><MaxLinkDist>4</MaxLinkDist></options>",
         OptionFileLoad::kFailed, 2, true},
        {"unknown option", OptionsFile("<MaxLinkDist>4</MaxLinkDist>\r\n<Colour>red</Colour>\r\n"),
         OptionFileLoad::kPartly, 4, true},
        {"bool of another form",
         OptionsFile("<MaxLinkDist>4</MaxLinkDist>\r\n<StartServerOnly>TRUE</StartServerOnly>\r\n"),
         OptionFileLoad::kPartly, 4, true},
        {"int that is no number",
         OptionsFile(
             "<MaxLinkDist>four</MaxLinkDist>\r\n<StartServerOnly>false</StartServerOnly>\r\n"),
         OptionFileLoad::kPartly, 2, false},
        {"int out of range", OptionsFile("<MaxLinkDist>99999999999</MaxLinkDist>\r\n"),
         OptionFileLoad::kPartly, 2, true},
        {"empty int", OptionsFile("<MaxLinkDist></MaxLinkDist>\r\n"), OptionFileLoad::kLoaded, 0,
         true},
        {"empty list entry", OptionsFile("<UrlMustContain></UrlMustContain>\r\n"),
         OptionFileLoad::kPartly, 2, true},
    };
    for (const CaseC& c : cases) {
        const std::string path = scratch.Write("Bad.xml", c.bytes);
        const auto set = DownloadOptions();
        EXPECT_EQ(set->LoadXml(path), c.result) << c.what;
        EXPECT_EQ(set->GetInt("MaxLinkDist"), c.depth) << c.what;
        EXPECT_EQ(set->GetBool("StartServerOnly"), c.sameServer) << c.what;
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.what;
    }
}

// Option files are shared between users and downloaded: a file sets only what a preset holds
// (what the writer writes), never where the galleries go, whether deleting asks or keeps a copy,
// or the keyboard hook. The user's own values stay, and the load says that it was partial.
TEST_F(OptionFilesTest, AFileSetsOnlyTheOptionsAPresetHolds) {
    const auto set = DownloadOptions();
    const std::string location = set->GetString("GalleryLocation");
    const std::string path = scratch.Write(
        "Shared.xml", OptionsFile("<MaxLinkDist>4</MaxLinkDist>\r\n"
                                  "<GalleryLocation>/tmp/elsewhere</GalleryLocation>\r\n"
                                  "<ConfirmDelete>false</ConfirmDelete>\r\n"
                                  "<Recycle>true</Recycle>\r\n"
                                  "<Keyboard>false</Keyboard>\r\n"
                                  "<SlideInterval>0.5</SlideInterval>\r\n"));
    EXPECT_EQ(set->LoadXml(path), OptionFileLoad::kPartly);
    EXPECT_EQ(set->GetInt("MaxLinkDist"), 4);
    EXPECT_EQ(set->GetString("GalleryLocation"), location);
    EXPECT_TRUE(set->GetBool("ConfirmDelete"));
    EXPECT_FALSE(set->GetBool("Recycle"));
    EXPECT_TRUE(set->GetBool("Keyboard"));
    EXPECT_EQ(set->GetDouble("SlideInterval"), 1.0);
}

TEST_F(OptionFilesTest, SaveAsFileAddsTheExtensionAsksBeforeReplacingAndRepeatsOnErrors) {
    const auto set = DownloadOptions();
    struct CaseC {
        std::string typed;
        std::string saved;
    };
    const CaseC cases[] = {
        {"Upper.XML", "Upper.XML"},
        {"Short.xm", "Short.xm.xml"},
        {".xml", ".xml.xml"},
        {"Plain", "Plain.xml"},
    };
    for (const CaseC& c : cases) {
        dialogs.filePaths = {scratch.File(c.typed)};
        set->SaveAsFile(nullptr, nullptr, scratch.Path().string(), {});
        EXPECT_TRUE(std::filesystem::exists(scratch.File(c.saved))) << c.typed;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.fileTitles.front(), "Save Options");

    // An existing file: No asks again, Yes replaces; a file that cannot be written is reported
    // and asked again; cancel ends it.
    scratch.Write("Kept.xml", "old");
    dialogs.filePaths = {scratch.File("Kept.xml"), scratch.File("Kept.xml")};
    dialogs.messageAnswers = {platform::IDNO, platform::IDYES};
    dialogs.fileNamesShown.clear();
    set->SaveAsFile(nullptr, nullptr, {}, "First");
    // The name field starts with the name given and keeps the name chosen last.
    EXPECT_EQ(dialogs.fileNamesShown, (std::vector<std::string>{"First", "Kept.xml"}));
    using M = FakeOptionDialogsC::MessageC;
    EXPECT_EQ(dialogs.messages,
              (std::vector<M>{{"Save Options", "Do you want to replace the existing file?"},
                              {"Save Options", "Do you want to replace the existing file?"}}));
    EXPECT_NE(ReadBytes(scratch.File("Kept.xml")), "old");

    dialogs.messages.clear();
    dialogs.filePaths = {scratch.File("missing/Other.xml")};
    set->SaveAsFile(nullptr, nullptr, {}, {});
    EXPECT_EQ(dialogs.messages, (std::vector<M>{{"Save Options", "Error saving options file."}}));

    // A link that leads nowhere takes its name too: the user is asked before it is replaced.
    dialogs.messages.clear();
    std::filesystem::create_symlink(scratch.File("Nowhere.xml"), scratch.File("Dangling.xml"));
    dialogs.filePaths = {scratch.File("Dangling.xml")};
    dialogs.messageAnswers = {platform::IDNO};
    set->SaveAsFile(nullptr, nullptr, {}, {});
    EXPECT_EQ(dialogs.messages,
              (std::vector<M>{{"Save Options", "Do you want to replace the existing file?"}}));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.File("Dangling.xml")));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("Nowhere.xml")));
}

TEST_F(OptionFilesTest, LoadFromFileReportsEachOutcome) {
    using M = FakeOptionDialogsC::MessageC;
    const std::string good =
        scratch.Write("Good.xml", OptionsFile("<MaxLinkDist>6</MaxLinkDist>\r\n"));
    const std::string bad = scratch.Write("Bad.xml", "not xml");
    const std::string partly =
        scratch.Write("Partly.xml", OptionsFile("<MaxLinkDist>8</MaxLinkDist>\r\n<X>1</X>\r\n"));
    const auto set = DownloadOptions();

    // A name without its extension is no file; a bad file is asked again; a good one loads.
    dialogs.filePaths = {scratch.File("Good"), bad, good};
    set->LoadFromFile(nullptr, nullptr, scratch.Path().string());
    EXPECT_EQ(dialogs.messages,
              (std::vector<M>{{"Load Options", "Unable to access file."},
                              {"Load Options", "The file is not a valid options file."},
                              {"Load Options", "Options loaded successfully."}}));
    EXPECT_EQ(dialogs.fileNamesShown.front(), "Options.xml");
    EXPECT_EQ(set->GetInt("MaxLinkDist"), 6);

    // Part of a file: what could be read is taken and the user hears that the file is faulty.
    dialogs.messages.clear();
    dialogs.filePaths = {partly};
    set->LoadFromFile(nullptr, nullptr, {});
    EXPECT_EQ(dialogs.messages,
              (std::vector<M>{{"Load Options", "The file is not a valid options file."}}));
    EXPECT_EQ(set->GetInt("MaxLinkDist"), 8);

    // Cancel: no message.
    dialogs.messages.clear();
    set->LoadFromFile(nullptr, nullptr, {});
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(OptionFilesTest, ASavedFileGetsTheUsualModeWithoutTouchingTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        const mode_t previous = ::umask(mask);
        const int callsBefore = umaskCalls.load();
        const std::string path = scratch.File("Mode" + std::to_string(mask) + ".xml");
        ASSERT_TRUE(DownloadOptions()->SaveXml(path));
        // Saved again over the file that is there.
        ASSERT_TRUE(DownloadOptions()->SaveXml(path));
        EXPECT_EQ(umaskCalls.load(), callsBefore) << "mask " << mask;
        ::umask(previous);
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << "mask " << mask;
    }
}

}  // namespace
