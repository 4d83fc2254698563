// The browser program's command line, its progress line and its message-box answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apps/browser/browser_options.h"
#include "apps/browser/dialog_answers.h"
#include "apps/browser/download_summary.h"
#include "apps/browser/key_names.h"
#include "apps/browser/manager_print.h"
#include "apps/browser/progress_printer.h"
#include "platform/browser/page_dialog_answerer.h"
#include "platform/browser/web_browser.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "tests/support/scratch_dir.h"

using apps::BrowserOptionsC;
using apps::BrowserStepC;
using apps::DescribeDownloadEnd;
using apps::DialogAnswersC;
using apps::DownloadEndC;
using apps::DownloadSnapshotC;
using apps::DropItemData;
using apps::FailedFilesC;
using apps::FindMessageBoxButton;
using apps::FormatProgress;
using apps::GetBrowserUsage;
using apps::MakeBrowserAddress;
using apps::ParseBrowserOptions;
using apps::ParseKeyName;
using apps::ProgressPrinterC;
using apps::ShownPageC;
using controller::DownloadOutcomeC;

namespace {

// An address given alone becomes the main job: one step that presses Download.Play, and one answer
// that clicks OK in the Download Settings dialog with no preset chosen, while open stays false.
TEST(BrowserOptionsTest, AnAddressAloneIsTheMainJobAndTheOpeningOptionsKeepThePageOnly) {
    BrowserOptionsC options;
    std::string error;
    ASSERT_TRUE(ParseBrowserOptions({"http://127.0.0.1/"}, &options, &error)) << error;
    EXPECT_FALSE(options.open);
    EXPECT_EQ(options.steps,
              (std::vector<BrowserStepC>{{BrowserStepC::Kind::kPress, "Download.Play"}}));
    ASSERT_EQ(options.answers.size(), 1u);
    EXPECT_EQ(options.answers[0].caption, "Download Settings");
    EXPECT_EQ(options.answers[0].button, "OK");
    EXPECT_EQ(options.answers[0].choice, "");

    // The same options object is reused from the parse above, so the empty steps and answers show
    // that each parse replaces what the previous one left. Each of the three opening options sets
    // open, and none of them adds the main job's step or answer.
    for (const char* only : {"--open", "--quit-after-load", "--wait-for-download"}) {
        SCOPED_TRACE(only);
        ASSERT_TRUE(ParseBrowserOptions({only, "page.htm"}, &options, &error)) << error;
        EXPECT_TRUE(options.open);
        // Only --open leaves quitAfterLoad false, and only --wait-for-download sets
        // waitForDownload.
        EXPECT_EQ(options.quitAfterLoad, std::string(only) != "--open");
        EXPECT_EQ(options.waitForDownload, std::string(only) == "--wait-for-download");
        EXPECT_TRUE(options.steps.empty());
        EXPECT_TRUE(options.answers.empty());
    }
}

// Presses and keys share one steps list in command-line order, while answers go to a list of their
// own. The preset, though given last, does not become a step: it becomes a third answer, for the
// Download Settings dialog.
TEST(BrowserOptionsTest, PressesAndAnswersKeepTheirOrderAndThePresetGoesToTheSettingsAnswer) {
    BrowserOptionsC options;
    std::string error;
    ASSERT_TRUE(ParseBrowserOptions(
        {"--press", "Download.About", "--answer", "About=OK", "--key", "ctrl+shift+e", "--press",
         "Download.Play", "--answer", "a=b=Yes", "--preset", "Pictures", "x.htm"},
        &options, &error))
        << error;
    EXPECT_FALSE(options.open);
    EXPECT_EQ(options.steps,
              (std::vector<BrowserStepC>{{BrowserStepC::Kind::kPress, "Download.About"},
                                         {BrowserStepC::Kind::kKey, "ctrl+shift+e"},
                                         {BrowserStepC::Kind::kPress, "Download.Play"}}));
    // There are three answers: About, then a=b, then the Download Settings answer made from
    // --preset. The settings answer is added because no --answer named that caption.
    ASSERT_EQ(options.answers.size(), 3u);
    EXPECT_EQ(options.answers[0].caption, "About");
    // A caption may hold "=": the button is what follows the last one.
    EXPECT_EQ(options.answers[1].caption, "a=b");
    EXPECT_EQ(options.answers[1].button, "Yes");
    // The preset's answer gets the Download Settings caption and carries the preset's name as its
    // choice.
    EXPECT_EQ(options.answers[2].caption, "Download Settings");
    EXPECT_EQ(options.answers[2].choice, "Pictures");

    // The user's own answer to the settings dialog takes the preset.
    ASSERT_TRUE(ParseBrowserOptions(
        {"--answer", "Download Settings=Download", "--preset", "P", "x.htm"}, &options, &error));
    // When the command line already answers Download Settings, no second answer is made. The
    // preset's name goes into that answer's choice, and the user's button, Download, is kept.
    ASSERT_EQ(options.answers.size(), 1u);
    EXPECT_EQ(options.answers[0].button, "Download");
    EXPECT_EQ(options.answers[0].choice, "P");
}

// A space-only address counts as empty. An answer is refused when "=" is missing or stands at
// either end, and a preset is refused when the settings dialog is cancelled. The error holds only
// the reason, with no "browser:" prefix.
TEST(BrowserOptionsTest, BadCommandLinesAreRefusedWithTheirReason) {
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{}, "no address given"},
        {{"a", "b"}, "more than one address given"},
        {{""}, "the address is empty"},
        {{" "}, "the address is empty"},
        {{"--press"}, "--press needs a command id"},
        {{"--press", "", "a"}, "--press needs a command id"},
        {{"--preset"}, "--preset needs a preset's name"},
        {{"--answer", "NoButton", "a"}, "--answer needs CAPTION=BUTTON"},
        {{"--answer", "=OK", "a"}, "--answer needs CAPTION=BUTTON"},
        {{"--answer", "Caption=", "a"}, "--answer needs CAPTION=BUTTON"},
        {{"--answer"}, "--answer needs CAPTION=BUTTON"},
        {{"--preset", "P", "--answer", "Download Settings=Cancel", "a"},
         "--preset with the Download Settings dialog cancelled"},
        {{"--play", "a"}, "unknown option --play"},
        {{"--key"}, "--key needs a key, e.g. Right or Ctrl+Left"},
        {{"--fill", "NoValue", "a"}, "--fill needs NAME=VALUE"},
        {{"--fill", "=x", "a"}, "--fill needs NAME=VALUE"},
        {{"--click"}, "--click needs a name"},
        {{"--key", "Alt+F4", "a"}, "unknown key \"Alt+F4\""},
    };
    // Each case parses into a fresh options object, so an earlier case cannot leave state that
    // makes a later one pass.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.reason);
        BrowserOptionsC options;
        std::string error;
        // A refused command line must both return false and set the error to exactly the listed
        // reason.
        EXPECT_FALSE(ParseBrowserOptions(test.arguments, &options, &error));
        EXPECT_EQ(error, test.reason);
    }
}

// Each option is looked for with its placeholder, such as "--answer CAPTION=BUTTON", so the usage
// text must spell the argument form too.
TEST(BrowserOptionsTest, TheUsageNamesEveryOption) {
    const std::string usage = GetBrowserUsage();
    for (const char* option :
         {"--open", "--quit-after-load", "--wait-for-download", "--preset NAME", "--press ID",
          "--answer CAPTION=BUTTON", "--key KEYS", "--fill NAME=VALUE", "--click NAME",
          "--print-window", "--print-toolbar", "--print-page", "--print-manager",
          "--show-browser-bar CLASSID", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

TEST(BrowserOptionsTest, AnAddressIsTakenAsItIsAndAPathBecomesItsFileAddress) {
    test_support::ScratchDirC scratch;
    const std::string page = scratch.Write("a b.htm", "<p>x</p>");
    const struct {
        std::string given;
        std::string address;  // empty: refused
        std::string error;
    } cases[] = {
        {"http://127.0.0.1/x", "http://127.0.0.1/x", ""},
        {"gopher://127.0.0.1/", "gopher://127.0.0.1/", ""},
        {page, "file://" + scratch.Path().string() + "/a%20b.htm", ""},
        {scratch.File("missing.htm"), "", "no such file"},
        {"ht!tp://x", "", "not an address, and no such file"},
        {"1http://x", "", "not an address, and no such file"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.given);
        std::string address;
        std::string error;
        // The result is true exactly when an address is expected. On refusal the address stays
        // empty; on success the error stays empty.
        EXPECT_EQ(MakeBrowserAddress(test.given, &address, &error), !test.address.empty());
        EXPECT_EQ(address, test.address);
        EXPECT_EQ(error, test.error);
    }
}

// The figures of a download that has ended.
DownloadSnapshotC Ended(int files, int failed, DownloadOutcomeC outcome) {
    // Only the snapshot fields the summary reads are set. The gallery and description paths are
    // the ones the kGallery lines print.
    DownloadSnapshotC snapshot;
    snapshot.jobsStarted = 1;
    snapshot.filesDone = files;
    snapshot.filesFailed = failed;
    snapshot.galleryFolder = "/g/site";
    snapshot.descriptionFile = "/g/site/site.xml";
    // These fixed minimums appear in the expected text as "10 KB, 150 x 300", since 10240 bytes is
    // 10 KB. The buffer size of 1000 appears as "the link buffer holds 1000 links".
    outcome.minFileSize = 10240;
    outcome.minPictureWidth = 150;
    outcome.minPictureHeight = 300;
    outcome.bufferSize = 1000;
    snapshot.outcome = outcome;
    return snapshot;
}

// The same with why its failed files failed.
DownloadSnapshotC Failing(DownloadSnapshotC snapshot, std::vector<FailedFilesC> failures) {
    // Each failure pairs a count of files with their reason. The counts may add up to fewer than
    // filesFailed, as the cases below show.
    snapshot.failures = std::move(failures);
    return snapshot;
}

// Worked case, "filtered": 12 links give 9 too small plus 3 of the wrong type, 0 kept, so the code
// is 1 and each count gets its remedy. In the bytes-and-pixels case, tooSmall 2 and
// pictureTooSmall 3 are told as one count of 5. In the pages-read case, the 1 page read is taken
// out of wrongType 4, leaving 3.
TEST(DownloadSummaryTest, TheEndSaysWhatWasStoredOrWhyNothingWas) {
    // These two lines are printed on stdout whenever the outcome is reported with its gallery.
    // They are absent in the filtered cases, which print nothing on stdout.
    const char* kGallery = "gallery: /g/site\ndescription file: /g/site/site.xml\n";
    const struct {
        const char* what;
        DownloadSnapshotC snapshot;
        int code;
        std::string out;
        std::string err;
        // An empty page has no refresh address and was left for no other address. Only the refresh
        // cases fill it in, and then the remedy names that address.
        ShownPageC page = {};
    } cases[] = {
        {"stored", Ended(3, 0, {.linksChecked = 3}), 0, kGallery, ""},
        {"nothing new", Ended(0, 0, {.linksChecked = 0, .alreadyStored = 12}), 0,
         std::string(kGallery) + "nothing new: 12 files already in the gallery\n", ""},
        {"filtered", Ended(0, 0, {.linksChecked = 12, .pictureTooSmall = 9, .wrongType = 3}), 1, "",
         "browser: the download stored no file: 12 links followed, 0 kept: 9 smaller than the "
         "minimum picture size (10 KB, 150 x 300), 3 of a type not enabled\n"
         "browser: to keep them, lower the minimum picture size in the Download Settings "
         "dialog's options; enable their file types in the Download Settings dialog's "
         "options\n"},
        {"too small by bytes and pixels together",
         Ended(0, 0, {.linksChecked = 5, .tooSmall = 2, .pictureTooSmall = 3}), 1, "",
         "browser: the download stored no file: 5 links followed, 0 kept: 5 smaller than the "
         "minimum picture size (10 KB, 150 x 300)\n"
         "browser: to keep them, lower the minimum picture size in the Download Settings "
         "dialog's options\n"},
        {"failed and old", Ended(0, 2, {.linksChecked = 2, .alreadyStored = 1}), 1,
         std::string(kGallery),
         "browser: the download stored no file: 2 links followed, 0 kept: 2 failed, 1 already "
         "in the gallery\n"
         "browser: to keep them, see the Download Manager (--print-manager) for the files "
         "that failed\n"},
        {"failed for reasons",
         Failing(Ended(0, 3, {.linksChecked = 4, .pictureTooSmall = 1}),
                 {{2, "HTTP 404 Not Found"}, {1, "timed out"}}),
         1, "",
         "browser: the download stored no file: 4 links followed, 0 kept: 1 smaller than the "
         "minimum picture size (10 KB, 150 x 300), 3 failed (2 HTTP 404 Not Found, 1 timed "
         "out)\n"
         "browser: to keep them, lower the minimum picture size in the Download Settings "
         "dialog's options; see the Download Manager (--print-manager) for the files that "
         "failed\n"},
        {"stored, some failed",
         Failing(Ended(3, 3, {.linksChecked = 6}), {{2, "HTTP 404 Not Found"}, {1, "timed out"}}),
         0, kGallery, "browser: 3 files failed: 2 HTTP 404 Not Found, 1 timed out\n"},
        {"stored, one failed for a reason not known", Ended(3, 1, {.linksChecked = 4}), 0, kGallery,
         "browser: 1 file failed\n"},
        {"pages read besides",
         Ended(0, 0, {.linksChecked = 13, .pictureTooSmall = 9, .wrongType = 4, .pagesRead = 1}), 1,
         "",
         "browser: the download stored no file: 13 links followed, 0 kept: 9 smaller than the "
         "minimum picture size (10 KB, 150 x 300), 1 page, read for its links, 3 of a type not "
         "enabled\n"
         "browser: to keep them, lower the minimum picture size in the Download Settings "
         "dialog's options; enable their file types in the Download Settings dialog's "
         "options\n"},
        {"no links", Ended(0, 0, {}), 1, "",
         "browser: the download stored no file: the page has no links to follow\n"},
        {"only the start page", Ended(0, 0, {.linksChecked = 1, .wrongType = 1, .pagesRead = 1}), 1,
         "", "browser: the download stored no file: the page has no links to follow\n"},
        {"pages without files", Ended(0, 0, {.linksChecked = 3, .wrongType = 3, .pagesRead = 3}), 1,
         "", "browser: the download stored no file: the 3 pages read have no links to files\n"},
        // Links that every state ends in are told.
        {"stopped as the window followed the page's refresh",
         Ended(0, 0, {.linksChecked = 1, .stopped = 1}),
         1,
         "",
         "browser: the download stored no file: 1 link followed, 0 kept: 1 stopped as the window "
         "went on to http://h/next.html by the page's refresh\n"
         "browser: to keep them, start the download at http://h/next.html\n",
         {.refresh = "http://h/next.html", .leftFor = "http://h/next.html"}},
        {"stopped as the window went on",
         Ended(0, 0, {.linksChecked = 3, .pagesRead = 1, .stopped = 2}),
         1,
         "",
         "browser: the download stored no file: 3 links followed, 0 kept: 1 page, read for its "
         "links, 2 stopped as the window went on to http://h/b.html\n"
         "browser: to keep them, start the download at http://h/b.html\n",
         {.refresh = "", .leftFor = "http://h/b.html"}},
        {"stopped", Ended(0, 0, {.linksChecked = 1, .stopped = 1}), 1, "",
         "browser: the download stored no file: 1 link followed, 0 kept: 1 stopped\n"},
        {"ended otherwise", Ended(0, 0, {.linksChecked = 2, .endedOtherwise = 2}), 1, "",
         "browser: the download stored no file: 2 links followed, 0 kept: 2 ended without a "
         "result\n"},
        {"a page that moves on by its refresh",
         Ended(0, 0, {.linksChecked = 1, .wrongType = 1, .pagesRead = 1}),
         1,
         "",
         "browser: the download stored no file: the page has no links to follow, and a download "
         "does not follow the page's refresh to http://h/next.html\n"
         "browser: to follow it, start the download at http://h/next.html\n",
         {.refresh = "http://h/next.html", .leftFor = ""}},
        {"buffer full", Ended(1000, 0, {.linksChecked = 1000, .bufferFull = 1000}), 0, kGallery,
         "browser: 1000 links were dropped: the link buffer holds 1000 links; raise \"Buffer "
         "size\" in the Download Manager's settings (the BufferSize setting, up to 16383)\n"},
    };
    // Every case is described with signal 0 and its own page, so the exit code comes from the
    // outcome. It is 0 when a file was stored or all were already in the gallery, and 1 otherwise.
    // Examples: "only the start page" (1 link, which is the page itself) reads as no links, and
    // "buffer full" still exits 0 because files were stored.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const DownloadEndC end = DescribeDownloadEnd(test.snapshot, 0, test.page);
        EXPECT_EQ(end.code, test.code);
        EXPECT_EQ(end.out, test.out);
        EXPECT_EQ(end.err, test.err);
    }
}

// A stop by signal N exits with 128 + N: signal 2 gives 130, and signal 15 gives 143. The stop is
// then told on stdout as "stopped", after the gallery lines. A stop without a signal is taken as
// the user's, and it exits 1 with the stop told on stderr.
TEST(DownloadSummaryTest, ADownloadStoppedBySignalOrByTheUserSaysSo) {
    DownloadSnapshotC stopped = Ended(7, 0, {.linksChecked = 7});
    stopped.jobsStopped = 1;
    const DownloadEndC bySignal = DescribeDownloadEnd(stopped, 2);
    EXPECT_EQ(bySignal.code, 130);
    EXPECT_EQ(bySignal.out, "gallery: /g/site\ndescription file: /g/site/site.xml\nstopped\n");
    EXPECT_EQ(DescribeDownloadEnd(stopped, 15).code, 143);
    const DownloadEndC byUser = DescribeDownloadEnd(stopped, 0);
    EXPECT_EQ(byUser.code, 1);
    EXPECT_EQ(byUser.err, "browser: the download was stopped\n");

    // Files that failed before the stop are told either way; those that could not be stored
    // are told apart.
    DownloadSnapshotC failed = Failing(Ended(7, 3, {.linksChecked = 10}), {{2, "timed out"}});
    // Worked case: 3 files failed and 1 could not be stored, so the failure line counts 3 - 1 = 2.
    // Only the two timed-out files have a reason. Both stop kinds print the same failure lines
    // first.
    failed.jobsStopped = 1;
    failed.filesNotStored = 1;
    failed.notStoredReason = "no space left on the device";
    const char* kFailedLines =
        "browser: 1 file could not be stored: no space left on the device\n"
        "browser: 2 files failed: 2 timed out\n";
    EXPECT_EQ(DescribeDownloadEnd(failed, 2).err, kFailedLines);
    EXPECT_EQ(DescribeDownloadEnd(failed, 0).err, kFailedLines);
    // With nothing left unstored, all 3 failures are counted again. Because this is the user's
    // stop, its line follows the failure line on stderr.
    failed.filesNotStored = 0;
    EXPECT_EQ(DescribeDownloadEnd(failed, 0).err,
              "browser: 3 files failed: 2 timed out\nbrowser: the download was stopped\n");
}

// Only the four figures that the progress line shows are set; the rest of the snapshot keeps its
// defaults.
DownloadSnapshotC Snapshot(int files, int waiting, int64_t bytes, int failed = 0) {
    DownloadSnapshotC snapshot;
    snapshot.filesDone = files;
    snapshot.linksWaiting = waiting;
    snapshot.bytes = bytes;
    snapshot.filesFailed = failed;
    return snapshot;
}

// The second argument is the elapsed time in milliseconds. When it is 0, no rates are shown. At
// 2000 ms, 12 files give 6.0 files/s and 1.5 MB gives 768.0 KB/s. Sizes below 1024 bytes stay in
// bytes, and 2048 bytes shows as 2.0 KB. Counts of 1 are singular, and the failed count is only
// shown when it is not zero.
TEST(ProgressPrinterTest, TheLineShowsFilesLinksBytesAndRates) {
    EXPECT_EQ(FormatProgress(Snapshot(0, 0, 0), 0), "0 files, 0 links waiting, 0 bytes");
    EXPECT_EQ(FormatProgress(Snapshot(1, 1, 1023), 0), "1 file, 1 link waiting, 1023 bytes");
    EXPECT_EQ(FormatProgress(Snapshot(12, 30, 3 * 1024 * 1024 / 2), 2000),
              "12 files, 30 links waiting, 1.5 MB, 6.0 files/s, 768.0 KB/s");
    EXPECT_EQ(FormatProgress(Snapshot(2, 0, 2048, 3), 0),
              "2 files, 0 links waiting, 2.0 KB, 3 failed");
}

// The flush pushes buffered writes into the temporary file, and the rewind lets the whole of it be
// read back from the start.
std::string Written(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// The third argument is the start time: the rates only fit elapsed times measured from 1000 ms. At
// 2500, 1 file in 1.5 s is 0.7 files/s and 1024 bytes is 683 bytes/s. Finish at 5000 writes even
// though no second has passed since a Show: 2 files in 4 s is 0.5 files/s.
TEST(ProgressPrinterTest, PipedOutputGetsPlainLinesOnlyWhenTheFiguresChangedAtMostOneASecond) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ProgressPrinterC printer(out, false, 1000);
    // The first Show has no elapsed time, so its line carries no rates.
    printer.Show(Snapshot(0, 5, 0), 1000);
    printer.Show(Snapshot(1, 4, 1024), 1500);  // within the second: not written
    printer.Show(Snapshot(1, 4, 1024), 2500);  // written: changed since the last line
    printer.Show(Snapshot(1, 4, 1024), 4000);  // the same figures: not written again
    printer.Finish(Snapshot(2, 0, 2048), 5000);
    EXPECT_EQ(Written(out),
              "0 files, 5 links waiting, 0 bytes\n"
              "1 file, 4 links waiting, 1.0 KB, 0.7 files/s, 683 bytes/s\n"
              "2 files, 0 links waiting, 2.0 KB, 0.5 files/s, 512 bytes/s\n");
    std::fclose(out);
}

TEST(ProgressPrinterTest, ATerminalLineIsRedrawnInPlaceAndEndsWithANewLine) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ProgressPrinterC printer(out, true, 0);
    printer.Show(Snapshot(10, 100, 10240), 1000);
    printer.Show(Snapshot(11, 0, 11264), 2000);
    printer.Finish(Snapshot(11, 0, 11264), 2000);
    const std::string first = "10 files, 100 links waiting, 10.0 KB, 10.0 files/s, 10.0 KB/s";
    const std::string second = "11 files, 0 links waiting, 11.0 KB, 5.5 files/s, 5.5 KB/s";
    // The shorter line blanks out what is left of the longer one.
    const std::string blanks(first.size() - second.size(), ' ');
    // The padding is as many spaces as the first line is longer than the second, so nothing of the
    // first line stays visible.
    EXPECT_EQ(Written(out), "\r" + first + "\r" + second + blanks + "\r" + second + "\n");
    std::fclose(out);
}

// EndLine writes a newline only when a terminal line is open. It does nothing before any Show, and
// a second call in a row does nothing. The next Show after it opens a fresh line and needs no
// padding.
TEST(ProgressPrinterTest, LinesOfOthersFollowTheTerminalLineOnceItIsEnded) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ProgressPrinterC printer(out, true, 0);
    printer.EndLine();  // nothing shown yet: nothing to end
    printer.Show(Snapshot(10, 100, 10240), 1000);
    printer.EndLine();
    printer.EndLine();
    printer.Show(Snapshot(11, 0, 11264), 2000);
    printer.Finish(Snapshot(11, 0, 11264), 2000);
    const std::string first = "10 files, 100 links waiting, 10.0 KB, 10.0 files/s, 10.0 KB/s";
    const std::string second = "11 files, 0 links waiting, 11.0 KB, 5.5 files/s, 5.5 KB/s";
    // The line after the end needs no blanks: it starts a line of its own.
    EXPECT_EQ(Written(out), "\r" + first + "\n\r" + second + "\r" + second + "\n");
    std::fclose(out);

    // Piped, every line is whole already.
    std::FILE* piped = std::tmpfile();
    ASSERT_NE(piped, nullptr);
    // With plain output, each Show already ends its line, so EndLine adds nothing. One file after
    // 1 s from a start of 0 gives 1.0 files/s.
    ProgressPrinterC plain(piped, false, 0);
    plain.Show(Snapshot(1, 0, 0), 1000);
    plain.EndLine();
    EXPECT_EQ(Written(piped), "1 file, 0 links waiting, 0 bytes, 1.0 files/s, 0 bytes/s\n");
    std::fclose(piped);
}

// Modifier and key names match in any case, and the modifiers may come in either order. A letter
// maps to its upper-case character code, as 'e' to 'E', and a digit maps to its own character.
TEST(KeyNamesTest, NamesWithModifiersGiveTheKeyAndTheModifiers) {
    const struct {
        const char* name;
        uint32_t key;
        uint32_t modifiers;
    } cases[] = {
        {"Right", platform::VK_RIGHT, 0},
        {"ctrl+left", platform::VK_LEFT, platform::kWithControl},
        {"Shift+Delete", platform::VK_DELETE, platform::kWithShift},
        {"Ctrl+Shift+e", 'E', platform::kWithControl | platform::kWithShift},
        {"Shift+Ctrl+Enter", platform::VK_RETURN, platform::kWithControl | platform::kWithShift},
        {"7", '7', 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        uint32_t key = 0;
        uint32_t modifiers = 0;
        ASSERT_TRUE(ParseKeyName(test.name, &key, &modifiers));
        EXPECT_EQ(key, test.key);
        EXPECT_EQ(modifiers, test.modifiers);
    }
    // Refused names: an empty name, a modifier with no key after it, a repeated modifier, Alt, a
    // key beyond the known set such as F13, a two-letter name, and a lone plus.
    for (const char* bad : {"", "Ctrl+", "Ctrl+Ctrl+A", "Alt+A", "F13", "ab", "+"}) {
        uint32_t key = 0;
        uint32_t modifiers = 0;
        EXPECT_FALSE(ParseKeyName(bad, &key, &modifiers)) << bad;
    }
}

// The button name matches in any case. The result is 0 when the box's style has no such button, as
// Cancel in MB_YESNO.
TEST(DialogAnswersTest, AMessageBoxButtonIsFoundByNameAmongTheButtonsItHas) {
    EXPECT_EQ(FindMessageBoxButton(platform::MB_OK, "ok"), platform::IDOK);
    EXPECT_EQ(FindMessageBoxButton(platform::MB_OK, "Cancel"), 0);
    EXPECT_EQ(FindMessageBoxButton(platform::MB_YESNOCANCEL, "No"), platform::IDNO);
    EXPECT_EQ(FindMessageBoxButton(platform::MB_YESNO, "Cancel"), 0);
    EXPECT_EQ(FindMessageBoxButton(platform::MB_ABORTRETRYIGNORE, "IGNORE"), platform::IDIGNORE);
    EXPECT_EQ(FindMessageBoxButton(platform::MB_RETRYCANCEL, "Maybe"), 0);
}

TEST(DialogAnswersTest, MessageBoxesAreAnsweredByCaptionAndTheRestGoesToTheAgentBefore) {
    std::vector<std::string> unexpected;
    platform::ScriptedUiAgentC before(
        [&](const std::string& problem) { unexpected.push_back(problem); });
    before.ExpectMessageBox("Other", platform::IDYES);
    // The answers hold a lower-case "ok" for Edit Gallery and a button, "Maybe", that no message
    // box style has. The second is there to force the problem path.
    DialogAnswersC answers({{"Edit Gallery", "ok", {}}, {"Delete", "Maybe", {}}}, before);

    EXPECT_EQ(answers.OnMessageBox(nullptr, "exists", "Edit Gallery", platform::MB_OK),
              platform::IDOK);
    EXPECT_TRUE(answers.TakeProblems().empty());
    // Not on the command line: the agent before answers.
    EXPECT_EQ(answers.OnMessageBox(nullptr, "?", "Other", platform::MB_YESNO), platform::IDYES);
    // A button the box does not have is a problem; the agent before answers instead.
    EXPECT_EQ(answers.OnMessageBox(nullptr, "?", "Delete", platform::MB_YESNO), platform::IDNO);
    // The missing button is recorded as a problem for the caller, and the box is still answered by
    // the agent before rather than left open.
    EXPECT_EQ(answers.TakeProblems(),
              std::vector<std::string>{"the message box \"Delete\" has no button \"Maybe\""});
    // That agent was only set to expect "Other", so being asked about "Delete" counts once as
    // unexpected for it.
    EXPECT_EQ(unexpected.size(), 1u);  // the agent before did not expect that box

    // A page's question before it closes its window goes to the agent before, as any other,
    // until the window is to stay open.
    before.ExpectMessageBox(platform::kPageDialogCaption, platform::IDOK);
    // While the window is not to be kept open, the page's close question reaches the agent before
    // like any box, and no notice is made.
    EXPECT_EQ(answers.OnMessageBox(nullptr, platform::kPageCloseQuestion,
                                   platform::kPageDialogCaption, platform::MB_OKCANCEL),
              platform::IDOK);
    EXPECT_TRUE(answers.TakeNotices().empty());

    // A menu entry chosen for the next pop-up menu only.
    answers.ChooseNextMenuEntry(42);
    before.ExpectPopupMenu(0);
    EXPECT_EQ(answers.OnPopupMenu(nullptr, nullptr), 42u);
    EXPECT_EQ(answers.OnPopupMenu(nullptr, nullptr), 0u);
}

// KeepWindowOpen returns the state it replaces. While the window is kept open, the page's close
// question is cancelled even though the command line answers that caption with OK. Three asks give
// a single notice, and other questions under the same caption still get the command-line OK.
TEST(DialogAnswersTest, AWindowKeptOpenRefusesThePagesCloseQuestionAndSaysSoOnce) {
    std::vector<std::string> unexpected;
    platform::ScriptedUiAgentC before(
        [&](const std::string& problem) { unexpected.push_back(problem); });
    // Even an answer on the command line does not close a window that is to stay open.
    DialogAnswersC answers({{platform::kPageDialogCaption, "OK", {}}}, before);
    EXPECT_FALSE(answers.KeepWindowOpen(true));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answers.OnMessageBox(nullptr, platform::kPageCloseQuestion,
                                       platform::kPageDialogCaption, platform::MB_OKCANCEL),
                  platform::IDCANCEL);
    }
    // A page that asks again and again gets one line.
    EXPECT_EQ(answers.TakeNotices(),
              std::vector<std::string>{
                  "the page asked to close its window; it stays open until the download ends"});
    // Other questions of the page are answered as before.
    EXPECT_EQ(answers.OnMessageBox(nullptr, "Go on?", platform::kPageDialogCaption,
                                   platform::MB_OKCANCEL),
              platform::IDOK);
    // Releasing the window returns true, the earlier state. After that, the close question gets
    // the command-line OK again and no new notice is made.
    EXPECT_TRUE(answers.KeepWindowOpen(false));  // tells what it was before
    EXPECT_EQ(answers.OnMessageBox(nullptr, platform::kPageCloseQuestion,
                                   platform::kPageDialogCaption, platform::MB_OKCANCEL),
              platform::IDOK);
    EXPECT_TRUE(answers.TakeNotices().empty());
    EXPECT_TRUE(answers.TakeProblems().empty());
    // Every box here was answered from the command line or refused, so the agent before, which
    // expects nothing, was never asked.
    EXPECT_TRUE(unexpected.empty());
}

// Each data=N value is dropped: the bare one in the tab line, and those inside braces. When data
// was the only field, the braces go as well; other fields such as bk stay. The text "data=1"
// inside a quoted cell is kept.
TEST(ManagerPrintTest, TheValuesKeptWithItemsAreLeftOut) {
    EXPECT_EQ(DropItemData("    tab 0 \"Downloads\" [2,2 66x20] data=0 selected\n"
                           "    row 1 height=18: \"next\"{data=105965433419456} \"0\" "
                           "\"Done\"{format=0x8826}\n"
                           "    row 2 height=18: \"a.jpg\"{data=7 bk=0x00FF00} \"data=1\"\n"),
              "    tab 0 \"Downloads\" [2,2 66x20] selected\n"
              "    row 1 height=18: \"next\" \"0\" \"Done\"{format=0x8826}\n"
              "    row 2 height=18: \"a.jpg\"{bk=0x00FF00} \"data=1\"\n");
}

}  // namespace
