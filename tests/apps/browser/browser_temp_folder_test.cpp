// The browser program's temporary files: where they go when the user's usual folder cannot be
// used, and that a run ends with no folder of its own left there.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/apps/browser/browser_process_fixture.h"
#include "tests/support/foreign_entry.h"
#include "tests/support/http_test_server.h"
#include "tests/support/refused_port.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;
using browser_process::BrowserMainJobTest;
using browser_process::RunC;
using browser_process::StoredPictures;

// The user's usual folder of temporary files in the temporary folder `base`.
std::string UsualFolder(const std::string& base) {
    return base + "/fetchmere-" + std::to_string(geteuid());
}

// The text as a regular expression that matches it alone.
std::string Literally(const std::string& text) {
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// The names in a folder, "?" when it cannot be listed.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    return error ? std::vector<std::string>{"?"} : names;
}

// Whether the signal waits to be taken by the process `pid`: its bit in the pending sets of
// /proc/PID/status.
bool IsSignalPending(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
            const unsigned long long set = std::stoull(line.substr(7), nullptr, 16);
            if ((set >> (signal - 1)) & 1) {
                return true;
            }
        }
    }
    return false;
}

// Another user's folder, a link, a file or a folder open to others where the user's folder
// belongs: the download stores its pictures all the same, the entry stays as it was, and the
// program says why its files go elsewhere, naming the entry.
TEST_F(BrowserMainJobTest, AForeignEntryInPlaceOfTheTemporaryFolderStopsNoDownload) {
    int number = 0;
    for (const test_support::ForeignEntryCaseC& test : test_support::kForeignEntryCases) {
        SCOPED_TRACE(test.name);
        const std::string base = scratch_.File("tmp" + std::to_string(number++));
        fs::create_directory(base);
        const test_support::ScopedEnvC tmpDir("TMPDIR", base);
        const std::string usual = UsualFolder(base);
        const std::string elsewhere = base + "/elsewhere";
        fs::create_directory(elsewhere);
        if (!test_support::MakeForeignEntry(test, usual, elsewhere)) {
            ASSERT_EQ(test.kind, test_support::ForeignKind::kOtherUsersFolder);
            continue;
        }
        const test_support::EntryStateC before = test_support::LookAtEntry(usual);

        const RunC run = Browser({server_.GetUrl("/")});
        ASSERT_EQ(run.code, 0) << run.err << run.out;
        const std::string gallery = Field(run.out, "gallery");
        EXPECT_EQ(StoredPictures(gallery).size(), 12u) << run.out;
        const std::regex said("browser: the usual temporary folder " + Literally(usual) +
                              " is not used: " + Literally(test.reason) +
                              "; temporary files go to " + Literally(usual) +
                              "-[A-Za-z0-9]{6} instead\n");
        EXPECT_TRUE(std::regex_match(run.err, said)) << run.err;
        EXPECT_TRUE(test_support::LookAtEntry(usual) == before);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        // The next case stores its pictures anew.
        fs::remove_all(gallery);
    }
}

// However a run ends short of a kill, it leaves no folder of its own among the user's
// temporary files: not after Ctrl-C, not after a download, not after a page that did not load.
TEST_F(BrowserMainJobTest, ARunLeavesNoFolderOfItsOwnAmongTheTemporaryFiles) {
    const char* base = std::getenv("TMPDIR");
    ASSERT_NE(base, nullptr);
    const std::string usual = UsualFolder(base);

    // A picture whose body waits (the first run: none comes from the URL cache), so that Ctrl-C
    // comes while the download runs, once others are stored.
    const std::string stalled = "/pictures/shells-1.bmp";
    test_support::HttpTestResponseC waiting =
        test_support::HttpTestResponseC::Ok(site_.at(stalled), "image/bmp");
    waiting.fault = test_support::HttpTestResponseC::Fault::kStalledBody;
    server_.SetResponse(stalled, waiting);
    const pid_t pid = StartBrowser({server_.GetUrl("/")});
    ASSERT_GT(pid, 0);
    const std::regex stored("(^|\n)[1-9][0-9]* files?, ");
    EXPECT_TRUE(
        test_support::WaitUntil([&] { return std::regex_search(ReadBrowserOutput(), stored); }));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    // Taken while the download waits for the picture; then the picture may come.
    EXPECT_TRUE(test_support::WaitUntil([&] { return !IsSignalPending(pid, SIGINT); }));
    server_.ReleaseStalled();
    RunC run = FinishBrowser(pid);
    EXPECT_EQ(run.code, 128 + SIGINT) << run.err << run.out;
    EXPECT_EQ(Names(usual), std::vector<std::string>{}) << "after Ctrl-C";

    server_.SetResponse(stalled,
                        test_support::HttpTestResponseC::Ok(site_.at(stalled), "image/bmp"));
    run = Browser({server_.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Names(usual), std::vector<std::string>{}) << "after a download";

    const test_support::RefusedPortC closed;
    ASSERT_NE(closed.Port(), 0);
    run = Browser({closed.GetUrl("/")});
    EXPECT_EQ(run.code, 1) << run.err << run.out;
    EXPECT_EQ(Names(usual), std::vector<std::string>{}) << "after a page that did not load";
}

}  // namespace
