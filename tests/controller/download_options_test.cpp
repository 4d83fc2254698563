/*
 * Checks the download options from both ends. OptionsToCrawlOptions turns the option set that
 * AddDownloadOptions builds into a crawl record, clamping numbers and turning kilobytes into
 * bytes. OptionsControllerC applies its set to a DownloadSettingsC and reports each effect, in
 * order, to an OptionsTargetI. StoreCrawlOptions writes a crawl record back as option text, and
 * can apply it as well. The list editors change list values through dialogs whose answers
 * FakeOptionDialogsC sets.
 */
#include "controller/download_options.h"

#include <gtest/gtest.h>

#include <climits>

#include "controller/option_registry.h"
#include "controller/options_controller.h"
#include "tests/controller/fake_option_dialogs.h"

using controller::AddDownloadOptions;
using controller::CreateOptionSet;
using controller::DownloadSettingsC;
using controller::EditFileTypeList;
using controller::EditPatternList;
using controller::kProductKey;
using controller::MakeBoolOption;
using controller::MakeDoubleOption;
using controller::MakeIntOption;
using controller::MakeListOption;
using controller::MakeStringOption;
using controller::OptionListC;
using controller::OptionsControllerC;
using controller::OptionSetC;
using controller::OptionsTargetI;
using controller::OptionsToCrawlOptions;
using controller::OptionVariantC;
using controller::ReadOptionText;
using controller::SplitSpaceList;
using engine::CrawlOptionsC;

namespace {

// Builds a set under the product key that holds only the download options, at their defaults. Each
// call returns a new set, so no case can see another case's values.
std::unique_ptr<OptionSetC> DownloadOptions() {
    auto set = CreateOptionSet(kProductKey, {}, {});
    AddDownloadOptions(set.get(), nullptr);
    return set;
}

// The name must be one that AddDownloadOptions added, because the binder found for it is used
// without a check.
void SetInt(OptionSetC* set, const char* name, int32_t value) {
    set->GetBinder(name)->SetValue(MakeIntOption(value));
}

TEST(DownloadOptions, NumbersAreBroughtIntoRangeOnTheWayToTheCrawl) {
    struct CaseC {
        int32_t depth, minKb, maxKb, width;
        int32_t wantDepth, wantMin, wantMax, wantWidth;
    };
    // Each row gives depth, minimum and maximum size in kilobytes and minimum width, then the
    // values the record should hold. Sizes are multiplied by 1024, so 20 KB gives 20480 and 100 KB
    // gives 102400. A depth below 1 becomes 1, and a negative width or maximum becomes 0. A
    // negative minimum gives 10240, the same as 10 KB.
    const CaseC cases[] = {
        {2, 10, 0, 150, 2, 10240, 0, 150},
        {0, 20, 100, -5, 1, 20480, 102400, 0},
        {-3, -1, -1, 0, 1, 10240, 0, 0},
        // Kilobytes beyond 32 bits of bytes are the largest size, not a wrapped one.
        {5, 2097152, 2097152, 1, 5, INT32_MAX, INT32_MAX, 1},
        {5, INT32_MAX, INT32_MIN, 1, 5, INT32_MAX, 0, 1},
    };
    // Each case starts from a fresh default set, so only the four values set below differ from the
    // defaults.
    for (const CaseC& c : cases) {
        auto set = DownloadOptions();
        SetInt(set.get(), "MaxLinkDist", c.depth);
        SetInt(set.get(), "MinPictureSize", c.minKb);
        SetInt(set.get(), "MaxPictureSize", c.maxKb);
        SetInt(set.get(), "MinPictureWidth", c.width);
        CrawlOptionsC record;
        // 2097152 KB is 2147483648 bytes, one more than INT32_MAX, so both sizes must come out as
        // INT32_MAX. INT32_MAX KB is clamped the same way, and an INT32_MIN maximum gives 0.
        OptionsToCrawlOptions(*set, &record);
        EXPECT_EQ(record.maxDepth, c.wantDepth) << c.depth;
        EXPECT_EQ(record.minFileSize, c.wantMin) << c.minKb;
        EXPECT_EQ(record.maxFileSize, c.wantMax) << c.maxKb;
        EXPECT_EQ(record.minPictureWidth, c.wantWidth) << c.width;
        // Options the table leaves alone must keep their defaults through the conversion: a
        // minimum height of 300, gif among the enabled types, and the two default ignored patterns
        // joined with a comma and a space.
        EXPECT_EQ(record.minPictureHeight, 300);
        EXPECT_TRUE(record.enabledTypes.ContainsExtension("gif"));
        EXPECT_EQ(record.ignoredPatterns.Join(), "logout, www.google.");
    }
}

TEST(DownloadOptions, SplitSpaceListSkipsEmptyPieces) {
    EXPECT_EQ(SplitSpaceList(""), OptionListC{});
    EXPECT_EQ(SplitSpaceList("bmp gif"), (OptionListC{"bmp", "gif"}));
    // Leading, trailing and doubled spaces add no empty entries: " a  c " gives exactly a and c.
    EXPECT_EQ(SplitSpaceList(" a  c "), (OptionListC{"a", "c"}));
}

// Records each call the controller makes as a short string, in call order, so a test can compare
// the whole sequence in one expectation.
class TargetC final : public OptionsTargetI {
public:
    void RefreshGalleries() override { calls.push_back("refresh"); }
    void SetGalleryLocation(const std::string& location) override {
        calls.push_back("location " + location);
    }
    void SetKeyboardHook(bool installed) override {
        calls.push_back(installed ? "hook on" : "hook off");
    }
    void ResetStatus(bool countDownloads) override {
        calls.push_back(countDownloads ? "status count" : "status slide");
    }
    void OnPresetsMayHaveChanged() override { calls.push_back("presets"); }
    void OnOptionsApplied() override { calls.push_back("applied"); }
    std::vector<std::string> calls;
};

// Holds one reference to the settings record from SetUp to TearDown and builds the controller's
// option page set before each test, so Options() returns the set that ApplyOptions reads.
class OptionsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings->AddRef();
        controller.CreateOptionsPageSet("/opt/fetchmere/download.so", nullptr);
    }
    void TearDown() override { settings->Release(); }

    OptionSetC* Options() { return controller.GetOptionsSet(); }

    // Declared before target and controller, so both exist when the controller is constructed with
    // them.
    DownloadSettingsC* settings = new DownloadSettingsC;
    TargetC target;
    OptionsControllerC controller{settings, &target};
};

// The first apply sets the location with no refresh before it. The second apply uses a path that
// differs only in letter case. It calls refresh first and then sets the new location, followed by
// hook off and status count for the two options turned off.
TEST_F(OptionsControllerTest, ApplyingFollowsTheOptionsAndSetsTheLocationWhenItChanges) {
    Options()->GetBinder("GalleryLocation")->SetValue(MakeStringOption("/home/u/Pics"));
    controller.ApplyOptions(nullptr);
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"location /home/u/Pics", "hook on", "status slide"}));
    EXPECT_EQ(settings->galleryFolder, "/home/u/Pics");
    EXPECT_TRUE(settings->selectGallery);
    EXPECT_TRUE(settings->confirmDelete);
    EXPECT_EQ(settings->crawlOptions.minFileSize, 10240);

    // The same folder in another letter case is another folder.
    target.calls.clear();
    Options()->GetBinder("GalleryLocation")->SetValue(MakeStringOption("/home/u/pics"));
    Options()->GetBinder("Keyboard")->SetValue(MakeBoolOption(false));
    Options()->GetBinder("DownSlide")->SetValue(MakeBoolOption(false));
    controller.ApplyOptions(nullptr);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"refresh", "location /home/u/pics",
                                                      "hook off", "status count"}));

    struct CaseC {
        double seconds;
        int32_t ms;
    };
    // Zero, negative and tiny intervals all give the 1000 ms value; 0.0004 s is only 0.4 ms. An
    // interval too large for 32-bit milliseconds also gives 1000 ms, since 1e12 s is 1e15 ms. 2.5
    // s gives 2500.
    for (const CaseC c : {CaseC{0.0, 1000}, CaseC{-2.0, 1000}, CaseC{0.0004, 1000},
                          CaseC{2.5, 2500}, CaseC{1e12, 1000}}) {
        Options()->GetBinder("SlideInterval")->SetValue(MakeDoubleOption(c.seconds));
        controller.ApplyOptions(nullptr);
        EXPECT_EQ(settings->slideIntervalMs, c.ms) << c.seconds;
    }
}

// With the controller's own set (nullptr) and true, the record is both stored and applied. The
// stored text keeps kilobytes, "20", while the applied settings hold 20 × 1024 = 20480 bytes.
TEST_F(OptionsControllerTest, StoredCrawlOptionsKeepKilobytesAndReachTheCrawlAsBytes) {
    CrawlOptionsC record;
    record.minFileSize = 20;
    record.maxFileSize = 0;
    record.maxDepth = 3;
    record.enabledTypes.SetTypes({"png", "jpg"});
    record.requiredPatterns.Parse("a,,c");
    record.ignoredPatterns.Parse(",x,");
    controller.StoreCrawlOptions(nullptr, true, record);

    std::string stored;
    ASSERT_TRUE(ReadOptionText(kProductKey, "MinPictureSize", &stored));
    EXPECT_EQ(stored, "20");
    EXPECT_EQ(settings->crawlOptions.minFileSize, 20480);
    EXPECT_EQ(settings->crawlOptions.maxDepth, 3);
    EXPECT_TRUE(settings->maintainDirs);
    // "jpg" brings "jpeg" with it; empty pattern entries do not end the lists.
    EXPECT_EQ(*Options()->GetList("FileTypeList"), (OptionListC{"jpeg", "jpg", "png"}));
    EXPECT_EQ(*Options()->GetList("UrlMustContain"), (OptionListC{"a", "c"}));
    EXPECT_EQ(*Options()->GetList("UrlMustNotContain"), OptionListC{"x"});

    // A set of its own is stored, not applied.
    auto other = DownloadOptions();
    record.minFileSize = 30;
    // With a set of its own and false, the record reaches the stored option text only; the applied
    // settings keep the 20480 from before.
    controller.StoreCrawlOptions(other.get(), false, record);
    ASSERT_TRUE(ReadOptionText(kProductKey, "MinPictureSize", &stored));
    EXPECT_EQ(stored, "30");
    EXPECT_EQ(settings->crawlOptions.minFileSize, 20480);
}

// editedList is what the editor dialog returns. EditFileTypeList forbids dots, colons, both
// slashes and space. A value that is not a list, or an editor that is cancelled, gives false and
// leaves the value as it was.
TEST(DownloadOptions, TheListEditorsEditOnlyListsAndForbidFileTypeSeparators) {
    FakeOptionDialogsC dialogs;
    dialogs.editedList = {"x", "y"};
    OptionVariantC patterns = MakeListOption(OptionListC{"a"});
    EXPECT_TRUE(EditPatternList(&patterns, 0));
    EXPECT_EQ(*patterns.AsList(), (OptionListC{"x", "y"}));
    EXPECT_EQ(dialogs.editorTitles.back(), "Patterns");

    OptionVariantC types = MakeListOption(OptionListC{"gif"});
    EXPECT_TRUE(EditFileTypeList(&types, 0));
    EXPECT_EQ(dialogs.editorForbidden.back(), ".:\\/ ");

    OptionVariantC number = MakeIntOption(1);
    EXPECT_FALSE(EditPatternList(&number, 0));
    dialogs.editCancels = true;
    EXPECT_FALSE(EditPatternList(&patterns, 0));
    EXPECT_EQ(*patterns.AsList(), (OptionListC{"x", "y"}));
}

}  // namespace
