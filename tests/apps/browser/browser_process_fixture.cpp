/*
 * Runs the browser program as a child process for the tests and prepares, for the main job, a
 * registered product folder and a loopback demo site. Browser is StartBrowser followed by
 * FinishBrowser. Between the two, ReadBrowserOutput can poll the child's output while it still
 * runs, because both read the same out.txt in the scratch folder. The constructor points three
 * environment variables at scratch paths before any child starts, so every spawned process
 * inherits them. SetUp fills site_ with the same bodies the server answers with, so tests can
 * compare stored files to what was served.
 */
#include "tests/apps/browser/browser_process_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/demo-site/demo_site.h"
#include "platform/registry/scoped_key.h"
#include "platform/shell/process.h"

using apps::MakeDemoSite;

// The test process's own environment, handed whole to each child so the variables set by the
// fixture reach it.
extern char** environ;

namespace browser_process {

// scratch_ is declared before the three ScopedEnvC members, so it already exists when their
// initializers call scratch_.File.
BrowserAppTest::BrowserAppTest()
    : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
      machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")),
      log_("FM_TEST_BAND_LOG", scratch_.File("band.log")) {}

RunC BrowserAppTest::Browser(const std::vector<std::string>& arguments) const {
    return FinishBrowser(StartBrowser(arguments));
}

pid_t BrowserAppTest::StartBrowser(const std::vector<std::string>& arguments) const {
    const std::string out = scratch_.File("out.txt");
    const std::string err = scratch_.File("err.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens both files as its descriptors 1 and 2, owner-only, and truncates them. Each
    // start therefore discards the previous run's text.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all = {FM_BROWSER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // argv points into the strings of `all`, which must stay alive until posix_spawn has copied
    // them; data() on non-const strings gives the char* that argv needs.
    std::vector<char*> argv;
    for (std::string& argument : all) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number rather than setting errno; the file actions may be
    // destroyed right after, since the child has already used them.
    const int spawned = posix_spawn(&pid, FM_BROWSER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    // -1 on failure makes FinishBrowser skip waitpid and only read the files.
    return spawned == 0 ? pid : -1;
}

std::string BrowserAppTest::ReadBrowserOutput() const {
    return test_support::ReadFile(scratch_.File("out.txt"));
}

RunC BrowserAppTest::FinishBrowser(pid_t pid) const {
    RunC run;
    int status = 0;
    // code stays -1 for a bad pid, a failed wait or a child ended by a signal; the files are read
    // in every case.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.code = WEXITSTATUS(status);
    }
    run.out = ReadBrowserOutput();
    run.err = test_support::ReadFile(scratch_.File("err.txt"));
    return run;
}

void BrowserAppTest::SetString(platform::HKEY root, const std::string& path,
                               const std::string& name, const std::string& text) {
    platform::ScopedKeyC key;
    ASSERT_EQ(platform::RegCreateKey(root, path, key.Out()), platform::ERROR_SUCCESS);
    std::vector<uint8_t> data(text.begin(), text.end());
    // REG_SZ data carries its terminating zero, so "abc" is stored as four bytes.
    data.push_back(0);
    ASSERT_EQ(platform::RegSetValue(key.Get(), name, platform::REG_SZ, data),
              platform::ERROR_SUCCESS);
}

int BrowserAppTest::Regsvr(const std::string& library) {
    int code = -1;
    // code stays -1 when RunProgram reports that the program did not run to an exit.
    EXPECT_TRUE(platform::RunProgram(FM_REGSVR, {library}, &code));
    return code;
}

std::string BrowserAppTest::Fixture(const std::string& name) {
    return std::string(FM_FIXTURES_DIR) + "/browser/" + name;
}

void BrowserMainJobTest::SetUp() {
    const std::string folder = scratch_.File("product");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(FM_HOSTREL, folder + "/libhostrel.so");
    std::filesystem::copy_file(FM_DOWNLOAD_PLUGIN, folder + "/download.so");
    // Every address but those of one album.
    std::ofstream(folder + "/No Leaves.xml")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
           "<options xmlns=\"http://www.tervik.com/fetchmere/options\">\n"
           "<FileTypeListOn>bmp</FileTypeListOn>\n"
           "<UrlMustNotContain>leaves</UrlMustNotContain>\n"
           "</options>\n";
    ASSERT_EQ(Regsvr(folder + "/libhostrel.so"), 0);
    // Keep-alive lets one client connection fetch many pages and pictures.
    server_.SetKeepAlive(true);
    // site_ is keyed by the same paths the server answers on.
    for (auto& [path, file] : MakeDemoSite()) {
        site_[path] = file.body;
        server_.SetResponse(path, test_support::HttpTestResponseC::Ok(file.body, file.contentType));
    }
    ASSERT_TRUE(server_.Start());
}

std::string BrowserMainJobTest::Field(const std::string& out, const std::string& name) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 is a prefix test: for name "gallery" the line "gallery: /g" yields
        // "/g". The first matching line wins; with no match the result is empty.
        if (line.rfind(name + ": ", 0) == 0) {
            return line.substr(name.size() + 2);
        }
    }
    return {};
}

size_t FindLine(const std::string& print, const std::string& start, size_t from) {
    // A match at offset 0 has no newline before it, so it needs this separate check, made only
    // when searching from the start.
    if (from == 0 && print.rfind(start, 0) == 0) {
        return 0;
    }
    // For from > 0 the newline itself must lie at or after from. In "a\nb: 1" with start "b", find
    // gives 1 and the line begins at 2.
    const size_t at = print.find("\n" + start, from);
    return at == std::string::npos ? at : at + 1;
}

std::vector<std::string> StoredPictures(const std::string& folder) {
    std::vector<std::string> names;
    // directory_iterator throws when the folder cannot be opened, which fails the calling test.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".bmp") {
            names.push_back(entry.path().filename().string());
        }
    }
    // Sorted so that two listings of the same files compare equal.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace browser_process
