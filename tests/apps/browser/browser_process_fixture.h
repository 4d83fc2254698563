// The browser program run as a real process by the tests, with the user's and the machine's
// registry in the test's scratch folder; for the main job, the product registered from a folder
// of its own and the demo site served on loopback.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace browser_process {

// How a run of the program ended: its exit code (-1 when it did not exit) and what it wrote.
struct RunC {
    int code = -1;
    std::string out;
    std::string err;
};

class BrowserAppTest : public ::testing::Test {
protected:
    BrowserAppTest();

    // The browser program with its output and errors caught in files.
    RunC Browser(const std::vector<std::string>& arguments) const;
    // The same in two steps: the process started (its id, -1 when it could not be), what it
    // wrote to its output so far, and its end waited for.
    pid_t StartBrowser(const std::vector<std::string>& arguments) const;
    std::string ReadBrowserOutput() const;
    RunC FinishBrowser(pid_t pid) const;

    static void SetString(platform::HKEY root, const std::string& path, const std::string& name,
                          const std::string& text);
    // regsvr's exit code for the library.
    static int Regsvr(const std::string& library);
    // The path of a page of the tests' fixtures.
    static std::string Fixture(const std::string& name);

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
    test_support::ScopedEnvC log_;
};

// The product as a user's folder holds it, registered: the host library with the plug-in library
// and an option preset "No Leaves" beside it; the demo site served on loopback.
class BrowserMainJobTest : public BrowserAppTest {
protected:
    void SetUp() override;

    // The value of the output's line that starts with `name` and ": ".
    static std::string Field(const std::string& out, const std::string& name);

    test_support::HttpTestServerC server_;
    std::map<std::string, std::string> site_;  // the demo site's files by their paths
};

// Where the first line at or after `from` that starts with `start` begins; npos when none.
size_t FindLine(const std::string& print, const std::string& start, size_t from = 0);

// The stored files of a gallery folder that are pictures of the demo site, sorted.
std::vector<std::string> StoredPictures(const std::string& folder);

}  // namespace browser_process
