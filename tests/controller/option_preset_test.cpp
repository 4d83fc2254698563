#include "controller/option_preset_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "controller/download_options.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/scratch_dir.h"

using controller::AddDownloadOptions;
using controller::CreateOptionSet;
using controller::kProductKey;
using controller::MakeBoolOption;
using controller::MakeIntOption;
using controller::MakeListOption;
using controller::OptionFileLoad;
using controller::OptionListC;
using controller::OptionPresetC;
using controller::OptionPresetSetC;
using controller::OptionSetC;

namespace {

std::string OptionsFile(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
           "<options xmlns=\"http://www.tervik.com/fetchmere/options\">\r\n" +
           elements + "</options>\r\n";
}

std::vector<std::string> Names(const OptionPresetSetC& presets) {
    std::vector<std::string> names;
    for (size_t i = 0; i < presets.GetCount(); ++i) {
        names.push_back(presets.GetAt(i)->GetName());
    }
    return names;
}

class OptionPresetTest : public ::testing::Test {
protected:
    std::string Folder() const { return scratch.Path().string(); }

    test_support::ScratchDirC scratch;
    OptionPresetSetC presets{nullptr};
};

TEST_F(OptionPresetTest, ScansFindNewFilesAtTheEndAndDropVanishedOnes) {
    scratch.Write("Music.xml", OptionsFile("<MaxLinkDist>3</MaxLinkDist>\r\n"));
    scratch.Write("Movies.xml", OptionsFile("<MaxLinkDist>3</MaxLinkDist>\r\n"));
    scratch.Write("notes.txt", "not a preset");
    presets.Rescan(Folder());
    EXPECT_EQ(Names(presets), (std::vector<std::string>{"Movies", "Music"}));
    OptionPresetC* movies = presets.FindByName("Movies");
    ASSERT_NE(movies, nullptr);
    EXPECT_EQ(presets.FindPathByName("Music"), scratch.File("Music.xml"));
    EXPECT_EQ(presets.FindByName("music"), nullptr);

    // Renamed between two scans that follow at once: the old name goes, the new one comes last.
    std::filesystem::rename(scratch.File("Music.xml"), scratch.File("Songs.xml"));
    presets.Rescan(Folder());
    EXPECT_EQ(Names(presets), (std::vector<std::string>{"Movies", "Songs"}));
    EXPECT_EQ(presets.FindByName("Movies"), movies);
    std::filesystem::remove(scratch.File("Songs.xml"));
    presets.Rescan(Folder());
    EXPECT_EQ(Names(presets), std::vector<std::string>{"Movies"});

    // An upper-case extension is found by every scan and kept.
    scratch.Write("Loud.XML", OptionsFile(""));
    presets.Rescan(Folder());
    presets.Rescan(Folder());
    EXPECT_EQ(Names(presets), (std::vector<std::string>{"Movies", "Loud"}));

    // No name (an empty choice) names no preset, not even the file without one.
    scratch.Write(".xml", OptionsFile(""));
    presets.Rescan(Folder());
    EXPECT_EQ(Names(presets), (std::vector<std::string>{"Movies", "", "Loud"}));
    EXPECT_EQ(presets.FindByName(""), nullptr);
    EXPECT_EQ(presets.FindPathByName(""), "");
}

TEST_F(OptionPresetTest, AWatchedFolderIsScannedAgainWhenItsNamesChange) {
    scratch.Write("First.xml", OptionsFile(""));
    presets.StartWatching(Folder(), 20);
    EXPECT_EQ(Names(presets), std::vector<std::string>{"First"});
    scratch.Write("Second.xml", OptionsFile(""));
    EXPECT_TRUE(browser_test::PumpUntil([&] { return presets.GetCount() == 2; }));
    std::filesystem::remove(scratch.File("First.xml"));
    EXPECT_TRUE(browser_test::PumpUntil([&] { return presets.GetCount() == 1; }));
    EXPECT_EQ(Names(presets), std::vector<std::string>{"Second"});
}

TEST_F(OptionPresetTest, OptionsAreTheUsersWithTheFileLaidOverAndFollowTheFile) {
    scratch.Write("Deep.xml", OptionsFile("<MaxLinkDist>4</MaxLinkDist>\r\n"));
    scratch.Write("Broken.xml", "<options>");
    presets.Rescan(Folder());
    EXPECT_EQ(presets.FindByName("Broken")->GetOptions(), nullptr);
    OptionSetC* deep = presets.FindByName("Deep")->GetOptions();
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetInt("MaxLinkDist"), 4);
    EXPECT_EQ(deep->GetInt("MinPictureHeight"), 300);
    EXPECT_EQ(*deep->GetList("FileTypeList"), OptionListC{});

    // A file written again is read again at its next use.
    scratch.Write("Deep.xml", OptionsFile("<MaxLinkDist>6</MaxLinkDist>\r\n"));
    std::filesystem::last_write_time(
        scratch.File("Deep.xml"),
        std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(presets.FindByName("Deep")->GetOptions()->GetInt("MaxLinkDist"), 6);
}

// A preset saved again (by this process or another) within the file system's time step, or a
// file put in place with its old time kept (as a copy or an archive keeps it), has the same write
// time as the file it replaces: its options are still read again.
TEST_F(OptionPresetTest, AFileReplacedWithItsWriteTimeUnchangedIsReadAgain) {
    scratch.Write("Deep.xml", OptionsFile("<MaxLinkDist>4</MaxLinkDist>\r\n"));
    presets.Rescan(Folder());
    OptionPresetC* deep = presets.FindByName("Deep");
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(deep->GetOptions(), nullptr);
    EXPECT_EQ(deep->GetOptions()->GetInt("MaxLinkDist"), 4);
    const auto written = std::filesystem::last_write_time(scratch.File("Deep.xml"));

    // Another writer's save: a whole new file takes the name, in the same time step.
    auto other = CreateOptionSet(kProductKey, {}, {});
    AddDownloadOptions(other.get(), nullptr);
    other->GetBinder("MaxLinkDist")->SetValue(MakeIntOption(6));
    ASSERT_TRUE(other->SaveXml(scratch.File("Deep.xml")));
    std::filesystem::last_write_time(scratch.File("Deep.xml"), written);

    presets.Rescan(Folder());
    ASSERT_EQ(presets.FindByName("Deep"), deep);
    ASSERT_NE(deep->GetOptions(), nullptr);
    EXPECT_EQ(deep->GetOptions()->GetInt("MaxLinkDist"), 6);
    EXPECT_EQ(*deep->GetOptions()->GetList("FileTypeList"),
              OptionListC({"bmp", "gif", "jpg", "png"}));
}

TEST_F(OptionPresetTest, TheMatchingPresetHasTheSameCrawlOptionsAndFolderFlag) {
    const std::string shipped = FM_PRESETS_DIR;
    for (const char* name : {"Documents.xml", "Pictures.xml", "Pictures [Same Server].xml"}) {
        std::filesystem::copy_file(shipped + "/" + name, scratch.File(name));
    }
    presets.Rescan(Folder());
    auto set = CreateOptionSet(kProductKey, {}, {});
    AddDownloadOptions(set.get(), nullptr);
    EXPECT_EQ(presets.FindMatchingPreset(*set), "");

    ASSERT_EQ(set->LoadXml(scratch.File("Pictures [Same Server].xml")), OptionFileLoad::kLoaded);
    EXPECT_EQ(presets.FindMatchingPreset(*set), "Pictures [Same Server]");
    // The pattern lists compare as sets; the folder flag must match too.
    set->GetBinder("UrlMustNotContain")
        ->SetValue(MakeListOption(OptionListC{"thumb", "logout", "google", "goodbye"}));
    EXPECT_EQ(presets.FindMatchingPreset(*set), "Pictures [Same Server]");
    set->GetBinder("MaintainDirs")->SetValue(MakeBoolOption(true));
    EXPECT_EQ(presets.FindMatchingPreset(*set), "");
}

}  // namespace
