// An install from the built outer setup program into a folder of the test's own, and the
// uninstall through the command of the product's Uninstall key.
#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "host/uninstall_command.h"
#include "platform/base/percent_encoding.h"
#include "platform/browser/context_menu_extension.h"
#include "platform/shell/process.h"
#include "setup/outer/outer_setup.h"
#include "setup/package/product_keys.h"
#include "tests/host/registry_dump.h"
#include "tests/support/http_test_server.h"
#include "tests/support/other_user.h"
#include "tests/support/registry_refusal.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

using engine::RegReadDword;
using engine::RegReadString;
using engine::RegWriteString;
using host::UninstallCommandC;

namespace {

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

using setup::kHostServerKey;
// The product's settings.
constexpr char kSettingsKey[] = "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer";
// The bars the browser shows in its windows, by class id.
constexpr char kShownBarsKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser";
// Buttons of the plug-in's commands, which the toolbar shows only when the host found the
// plug-in beside it.
constexpr const char* kPluginCommandTexts[] = {"\"Previous File\" (tip)", "\"Create Links\" (tip)",
                                               "\"Save Description File\" (tip)",
                                               "\"Open Download Manager\" (tip)"};

// `text` as one word of the shell's command language (in single quotes).
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

TEST(ShellQuoteTest, TheShellReadsBackTheText) {
    test_support::ScratchDirC dir;
    const std::string out = dir.File("out");
    for (const std::string text :
         {"", "plain", "a b", "it's", "''", "$HOME `x` \"q\" \\ *", "line\nbreak"}) {
        int code = -1;
        ASSERT_TRUE(platform::RunProgram(
            "/bin/sh", {"-c", "printf %s " + ShellQuote(text) + " > " + out}, &code));
        EXPECT_EQ(code, 0) << text;
        EXPECT_EQ(test_support::ReadFile(out), text);
    }
}

// A program's exit code and what it wrote to its standard output and error.
struct RunC {
    int code = -1;
    std::string output;
    std::string errors;
};

// Runs a program without arguments, with the umask given.
RunC RunCapturing(const test_support::ScratchDirC& dir, const std::string& program,
                  mode_t mask = 022) {
    const std::string output = dir.File("run-output.txt");
    const std::string errors = dir.File("run-errors.txt");
    RunC run;
    const mode_t before = umask(mask);
    EXPECT_TRUE(platform::RunProgram(
        "/bin/sh",
        {"-c", ShellQuote(program) + " > " + ShellQuote(output) + " 2> " + ShellQuote(errors)},
        &run.code));
    umask(before);
    run.output = test_support::ReadFile(output);
    run.errors = test_support::ReadFile(errors);
    return run;
}

// Runs the outer setup program, with the umask given.
RunC RunPellurin(const test_support::ScratchDirC& dir, mode_t mask = 022) {
    return RunCapturing(dir, FM_PELLURIN, mask);
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Waits, with a generous bound, for a program started without waiting to remove the path.
bool WaitUntilGone(const std::string& path) {
    return test_support::WaitUntil([&path] { return !std::filesystem::exists(path); });
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            names.insert(std::filesystem::relative(entry.path(), folder).string());
        }
    }
    return names;
}

// The values (not the keys) that a root holds.
std::vector<std::string> ValuesOf(platform::HKEY root, const std::string& name) {
    std::vector<std::string> values;
    for (const std::string& line : host_test::DumpRegistry(root, name)) {
        if (line.find(": ") != std::string::npos) {
            values.push_back(line);
        }
    }
    return values;
}

bool OthersMayRead(const std::string& path) {
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    char* text = acl != nullptr ? acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE) : nullptr;
    const bool readable = text != nullptr && std::string(text).find("o::r") != std::string::npos;
    acl_free(text);
    acl_free(acl);
    return readable;
}

// The installed browser program's window print of a page, with its errors.
struct BrowserRunC {
    int code = -1;
    std::string print;
    std::string errors;
};

// Runs the browser program with the arguments; what it printed and wrote to stderr.
BrowserRunC RunBrowser(const test_support::ScratchDirC& dir, const std::string& browser,
                       const std::vector<std::string>& arguments) {
    const std::string print = dir.File("print.txt");
    const std::string errors = dir.File("errors.txt");
    std::string command = ShellQuote(browser);
    for (const std::string& argument : arguments) {
        command += " " + ShellQuote(argument);
    }
    BrowserRunC run;
    EXPECT_TRUE(platform::RunProgram(
        "/bin/sh", {"-c", command + " > " + ShellQuote(print) + " 2> " + ShellQuote(errors)},
        &run.code));
    run.print = test_support::ReadFile(print);
    run.errors = test_support::ReadFile(errors);
    return run;
}

BrowserRunC PrintPageInBrowser(const test_support::ScratchDirC& dir, const std::string& browser,
                               const std::string& address) {
    return RunBrowser(dir, browser, {"--print-window", "--quit-after-load", address});
}

// A second, unprivileged user of a root install: the toolbar shows in that user's browser, and
// the machine's registration is there to read only. The user's home in `home`.
void ExpectAnotherUserToUseTheInstall(const test_support::ScratchDirC& dir,
                                      const std::string& folder, const std::string& home,
                                      const std::string& page) {
    const test_support::ScopedEnvC homeEnv("HOME", home);
    const test_support::ScopedEnvC config("XDG_CONFIG_HOME", home + "/.config");
    const test_support::ScopedEnvC data("XDG_DATA_HOME", home + "/.local/share");
    const test_support::ScopedEnvC cache("XDG_CACHE_HOME", home + "/.cache");
    const test_support::ScopedEnvC temp("TMPDIR", home);
    const std::vector<std::string> machineValues = ValuesOf(HKEY_LOCAL_MACHINE, "HKLM");
    const std::vector<std::string> classValues = ValuesOf(HKEY_CLASSES_ROOT, "HKCR");

    const std::string print = dir.File("other-print.txt");
    const std::string errors = dir.File("other-errors.txt");
    EXPECT_EQ(
        test_support::RunAsOtherUser(folder + "/browser",
                                     {"--print-window", "--quit-after-load", page}, print, errors),
        0)
        << test_support::ReadFile(errors);
    EXPECT_EQ(test_support::ReadFile(errors), "");
    const std::string window = test_support::ReadFile(print);
    EXPECT_NE(window.find("ToolbarWindow32"), std::string::npos) << window;
    for (const char* command : kPluginCommandTexts) {
        EXPECT_NE(window.find(command), std::string::npos) << command << window;
    }

    // The user's attempts to change the machine's registration are refused.
    EXPECT_EQ(test_support::RunAsOtherUser(folder + "/fetchmere-keys", {"install", home}), 1);
    EXPECT_NE(test_support::RunAsOtherUser(folder + "/regsvr", {folder + "/libhostrel.so"}), 0);
    EXPECT_EQ(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), machineValues);
    EXPECT_EQ(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), classValues);
}

bool HasRequestFor(const test_support::HttpTestServerC& server, const std::string& path) {
    const std::vector<test_support::HttpTestRequestC> requests = server.GetRequests();
    return std::any_of(
        requests.begin(), requests.end(),
        [&](const test_support::HttpTestRequestC& request) { return request.path == path; });
}

TEST(ProductPackageTest, InstallsFromTheOuterSetupAndUninstallsThroughItsUninstallKey) {
    test_support::ScratchDirC dir;
    // A name that an address must escape, and a blank that a command line must quote.
    const std::string folder = dir.File("product's #1 ?%41 folder");
    test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);
    // The pages the browser program opens, on this machine only. The post-install page is only
    // shown, never downloaded: its picture is not fetched.
    test_support::HttpTestServerC server;
    ASSERT_TRUE(server.Start());
    server.SetResponse(
        "/downloadinst.htm",
        test_support::HttpTestResponseC::Ok(
            "<html><body>Installed <a href=\"thanks.jpg\">thanks</a></body></html>"));
    server.SetResponse("/thanks.jpg", test_support::HttpTestResponseC::Ok("picture", "image/jpeg"));
    server.SetResponse("/page.htm", test_support::HttpTestResponseC::Ok(
                                        "<html><head><title>Loopback</title></head>"
                                        "<body><a href=\"a.jpg\">a</a></body></html>"));
    test_support::ScopedEnvC postInstallPage(setup::kPostInstallPageVariable,
                                             server.GetUrl("/downloadinst.htm"));

    // Whatever the umask, the product's modes are its own.
    const RunC install = RunPellurin(dir, 0);
    EXPECT_EQ(install.code, 0) << install.errors;

    // Every file of the package, and the product's own, in the one folder.
    std::set<std::string> expected = FilesIn(FM_PACKAGE_STAGE);
    expected.insert("installed-files");
    expected.insert("installed-sums");
    expected.insert("machine-hives");
    EXPECT_EQ(FilesIn(folder), expected);
    for (const char* name : {"libhostrel.so", "download.so", "libfmplatform.so", "browser",
                             "ferrule", "regsvr", "fetchmere-keys", "uninstall", "Pictures.xml"}) {
        EXPECT_TRUE(expected.count(name)) << name;
    }
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [](const std::string& name) { return name.ends_with(".xml"); }));
    for (const char* name : {"libhostrel.so", "download.so", "ferrule"}) {
        EXPECT_TRUE(OthersMayRead(folder + "/" + name)) << name;
    }
    EXPECT_EQ(ModeOf(folder), 0755u);
    for (const std::string& name : expected) {
        const mode_t mode = ModeOf(folder + "/" + name);
        EXPECT_TRUE(mode == 0755u || mode == 0644u) << name << " " << std::oct << mode;
    }
    for (const char* name : {"browser", "regsvr", "uninstall"}) {
        EXPECT_EQ(ModeOf(folder + "/" + name), 0755u) << name;
    }
    // The uninstaller finds the keys in the hives they were written to, whatever its caller's.
    EXPECT_EQ(test_support::ReadFile(folder + "/machine-hives"),
              std::string(std::getenv("FETCHMERE_MACHINE_DIR")) + "\n");
    for (const char* name :
         {"Pictures.xml", "installed-files", "installed-sums", "machine-hives"}) {
        EXPECT_EQ(ModeOf(folder + "/" + name), 0644u) << name;
    }
    EXPECT_EQ(ModeOf(FM_PRODUCT_PACKAGE), 0755u);

    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), folder + "/browser");
    if (geteuid() == 0) {
        // Run as root for no other user, the setup starts no browser: it gives the page's
        // address.
        EXPECT_NE(install.output.find("no browser is started for root. The post-install page: " +
                                      server.GetUrl("/downloadinst.htm")),
                  std::string::npos)
            << install.output;
        EXPECT_FALSE(HasRequestFor(server, "/downloadinst.htm"));
    } else {
        // The setup's browser showed the toolbar and opened the post-install page.
        EXPECT_TRUE(server.WaitForRequests(1, test_support::kWaitLimitMs));
        EXPECT_TRUE(HasRequestFor(server, "/downloadinst.htm"));
        EXPECT_FALSE(HasRequestFor(server, "/thanks.jpg"));
        EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kShownBarsKey, setup::kBandClassId), 1u);
    }

    // The installed browser program shows a page with the toolbar and the plug-in's commands.
    const BrowserRunC run =
        PrintPageInBrowser(dir, folder + "/browser", server.GetUrl("/page.htm"));
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(HasRequestFor(server, "/page.htm"));
    const size_t rebar = run.print.find("ReBarWindow32");
    ASSERT_NE(rebar, std::string::npos) << run.print;
    const size_t toolbar = run.print.find("ToolbarWindow32", rebar);
    ASSERT_NE(toolbar, std::string::npos) << run.print;
    for (const char* command : kPluginCommandTexts) {
        EXPECT_NE(run.print.find(command, toolbar), std::string::npos) << command << run.print;
    }

    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kHostServerKey, ""), folder + "/libhostrel.so");
    // The plug-in's pages and the context-menu entry's page open from the folder, whose name
    // their addresses escape.
    EXPECT_EQ(RegReadString(HKEY_CURRENT_USER,
                            std::string(platform::kMenuExtKey) + "\\Save To Gallery", ""),
              platform::MakeResAddress(folder + "/libhostrel.so", "DownloadToGallery.htm"));
    const BrowserRunC search = RunBrowser(dir, folder + "/browser",
                                          {"--quit-after-load", "--press", "Download.Search",
                                           "--print-page", server.GetUrl("/page.htm")});
    EXPECT_EQ(search.code, 0) << search.errors;
    EXPECT_EQ(search.print.rfind(
                  "page " + platform::MakeResAddress(folder + "/download.so", "search.htm") +
                      " \"Fetchmere Search\"\n",
                  0),
              0u)
        << search.print;
    // The entry's page hands the link to the plug-in: asked for no gallery, it fetches the link
    // for the gallery named after the page (the bytes served are no picture that it keeps, which
    // the program says).
    server.SetResponse("/a.jpg", test_support::HttpTestResponseC::Ok("bytes", "image/jpeg"));
    ASSERT_TRUE(RegWriteString(HKEY_CURRENT_USER, kSettingsKey, "SelectGallery", "0"));
    const BrowserRunC saved =
        RunBrowser(dir, folder + "/browser",
                   {"--context-menu", "Save To Gallery", "a", server.GetUrl("/page.htm")});
    EXPECT_NE(saved.errors.find("the download stored no file"), std::string::npos)
        << saved.errors << saved.print;
    EXPECT_TRUE(HasRequestFor(server, "/a.jpg"));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), folder);
    const std::string uninstall =
        RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "UninstallString");
    EXPECT_EQ(uninstall, "\"" + folder + "/uninstall\"");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppPath"), folder);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppName"), "ferrule");
    EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "Policy"), 3u);

    // The toolbar's Uninstall command runs the key's command line, without waiting for it.
    UninstallCommandC(UninstallCommandC::kProductKey).Execute();
    EXPECT_TRUE(WaitUntilGone(folder));

    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_THAT(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), ::testing::IsEmpty());
    EXPECT_THAT(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), ::testing::IsEmpty());
    // The user's own keys are kept: the setup's flag, the product's settings and the bars the
    // browser remembers as shown.
    for (const std::string& value : ValuesOf(HKEY_CURRENT_USER, "HKCU")) {
        EXPECT_TRUE(value.starts_with("HKCU\\Software\\Tervik") ||
                    value.starts_with("HKCU\\Software\\Microsoft\\Internet Explorer\\"))
            << value;
    }
    EXPECT_THAT(ValuesOf(HKEY_CURRENT_USER, "HKCU"),
                ::testing::Contains("HKCU\\Software\\Tervik: InstallerRunning = 0"));
}

// A root install serves every user, and only root may remove it: another user's uninstall says so
// once and changes nothing.
TEST(ProductPackageTest, AnotherUserUsesARootInstallAndMayNotUninstallIt) {
    if (!test_support::CanRunAsOtherUser()) {
        GTEST_SKIP() << "runs a second, unprivileged user, which only root can do";
    }
    test_support::ScratchDirC dir;
    const std::string home = dir.File("other user");
    std::filesystem::create_directories(home);
    ASSERT_EQ(chown(home.c_str(), test_support::kOtherUserId, test_support::kOtherGroupId), 0);
    if (!test_support::LetOtherUserReach(home)) {
        GTEST_SKIP() << "the other user cannot reach the test's folders (a folder above the "
                        "build keeps others out)";
    }
    const std::string folder = dir.File("product's folder");
    test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);
    test_support::HttpTestServerC server;
    ASSERT_TRUE(server.Start());
    server.SetResponse("/page.htm", test_support::HttpTestResponseC::Ok(
                                        "<html><head><title>Loopback</title></head>"
                                        "<body><a href=\"a.jpg\">a</a></body></html>"));
    const RunC install = RunCapturing(dir, FM_PRODUCT_PACKAGE);
    ASSERT_EQ(install.code, 0) << install.errors;
    // What a machine install makes, every user may reach.
    const std::string machine = std::getenv("FETCHMERE_MACHINE_DIR");
    ASSERT_TRUE(test_support::LetOtherUserReach(folder + "/browser"));
    ASSERT_TRUE(test_support::LetOtherUserReach(machine + "/hklm.sqlite"));

    ExpectAnotherUserToUseTheInstall(dir, folder, home, server.GetUrl("/page.htm"));

    const std::set<std::string> files = FilesIn(folder);
    const std::vector<std::string> classValues = ValuesOf(HKEY_CLASSES_ROOT, "HKCR");
    const std::vector<std::string> machineValues = ValuesOf(HKEY_LOCAL_MACHINE, "HKLM");
    ASSERT_THAT(classValues, ::testing::Not(::testing::IsEmpty()));
    const std::string errors = dir.File("other-uninstall-errors.txt");
    const std::string output = dir.File("other-uninstall-output.txt");
    EXPECT_EQ(test_support::RunAsOtherUser(folder + "/uninstall", {}, output, errors), 1);
    EXPECT_EQ(test_support::ReadFile(errors),
              "uninstall: only the user who installed Fetchmere in " + folder +
                  " (root) may remove it; nothing was changed\n");
    EXPECT_EQ(test_support::ReadFile(output), "");
    EXPECT_EQ(FilesIn(folder), files);
    EXPECT_EQ(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), classValues);
    EXPECT_EQ(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), machineValues);

    const RunC uninstall = RunCapturing(dir, folder + "/uninstall");
    EXPECT_EQ(uninstall.code, 0) << uninstall.errors;
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_THAT(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), ::testing::IsEmpty());
    EXPECT_THAT(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), ::testing::IsEmpty());
}

// The user's part of the registration (the context-menu entry in the user's hive) may be gone by
// the time of the uninstall: the user's settings deleted, as the uninstaller leaves them. What is
// gone counts as removed: the uninstall removes the rest and ends well.
TEST(ProductPackageTest, AnUninstallRemovesEverythingAlsoWhenTheUsersSettingsAreGone) {
    test_support::ScratchDirC dir;
    test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
    test_support::ScopedEnvC user("FETCHMERE_USER_DIR", dir.File("user"));
    const std::string folder = dir.File("product");
    test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);
    const RunC install = RunCapturing(dir, FM_PRODUCT_PACKAGE);
    ASSERT_EQ(install.code, 0) << install.errors;
    std::filesystem::remove_all(dir.File("user"));

    const RunC uninstall = RunCapturing(dir, folder + "/uninstall");

    EXPECT_EQ(uninstall.code, 0) << uninstall.errors;
    EXPECT_EQ(uninstall.errors, "");
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_THAT(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), ::testing::IsEmpty());
    EXPECT_THAT(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), ::testing::IsEmpty());
}

// The host library registered with one user's hive and unregistered with another's (root
// installing with one HOME and uninstalling with another): the machine's part goes, the
// installing user's context-menu entry stays in that user's hive, and only an unregistration of
// what is no longer there at all fails.
TEST(ProductPackageTest, TheHostLibraryIsUnregisteredWithAnotherUsersHive) {
    test_support::ScratchDirC dir;
    test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
    const std::string regsvr = std::string(FM_PACKAGE_STAGE) + "/regsvr";
    const std::string library = std::string(FM_PACKAGE_STAGE) + "/libhostrel.so";
    const std::string entry = std::string(platform::kMenuExtKey) + "\\Save To Gallery";
    int code = -1;
    {
        test_support::ScopedEnvC user("FETCHMERE_USER_DIR", dir.File("installer"));
        ASSERT_TRUE(platform::RunProgram(regsvr, {library}, &code));
        ASSERT_EQ(code, 0);
    }
    test_support::ScopedEnvC user("FETCHMERE_USER_DIR", dir.File("other"));

    ASSERT_TRUE(platform::RunProgram(regsvr, {"-u", library}, &code));

    EXPECT_EQ(code, 0);
    EXPECT_THAT(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), ::testing::IsEmpty());
    EXPECT_THAT(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), ::testing::IsEmpty());
    {
        test_support::ScopedEnvC installer("FETCHMERE_USER_DIR", dir.File("installer"));
        EXPECT_NE(RegReadString(HKEY_CURRENT_USER, entry, ""), "");
    }
    ASSERT_TRUE(platform::RunProgram(regsvr, {"-u", library}, &code));
    EXPECT_EQ(code, 1) << "nothing of it registered";
}

// What an install refuses: it says why, ends with exit code 1 and changes nothing.
TEST(ProductPackageTest, RefusesAnInstallItMayNotDoAndChangesNothing) {
    struct CaseC {
        const char* name;
        // Makes what the case needs in the scratch folder; the product folder's name in it.
        std::function<std::string(const test_support::ScratchDirC&)> prepare;
        // "{dir}" stands for the scratch folder.
        std::string reason;
        bool asRoot = false;
    };
    const CaseC cases[] = {
        {"a folder with other files",
         [](const test_support::ScratchDirC& dir) {
             dir.Write("taken/mine", "keep");
             return std::string("taken");
         },
         "taken exists and is not empty"},
        {"a folder others may write",
         [](const test_support::ScratchDirC& dir) {
             std::filesystem::create_directory(dir.File("open"));
             chmod(dir.File("open").c_str(), 0777);
             return std::string("open");
         },
         "open can be changed by other users"},
        {"a parent others may write",
         [](const test_support::ScratchDirC& dir) {
             std::filesystem::create_directory(dir.File("shared"));
             chmod(dir.File("shared").c_str(), 0775);
             return std::string("shared/product");
         },
         "shared can be changed by other users"},
        {"a folder of another user",
         [](const test_support::ScratchDirC& dir) {
             std::filesystem::create_directory(dir.File("theirs"));
             EXPECT_EQ(chown(dir.File("theirs").c_str(), test_support::kOtherUserId,
                             test_support::kOtherGroupId),
                       0);
             return std::string("theirs");
         },
         "theirs belongs to another user", true},
        {"a double quote in the path",
         [](const test_support::ScratchDirC&) { return std::string("a\"b"); },
         "may hold no double quote"},
        {"another install",
         [](const test_support::ScratchDirC& dir) {
             dir.Write("elsewhere/uninstall", "#!/bin/sh\n");
             EXPECT_TRUE(setup::WriteProductKeys(dir.File("elsewhere")));
             return std::string("second");
         },
         "Fetchmere is already installed in {dir}/elsewhere; uninstall it first with "
         "\"{dir}/elsewhere/uninstall\""},
    };
    for (const CaseC& c : cases) {
        if (c.asRoot && !test_support::CanRunAsOtherUser()) {
            continue;  // only root can give a folder to another user
        }
        test_support::ScratchDirC dir;
        test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
        const std::string folder = dir.File(c.prepare(dir));
        const bool existed = std::filesystem::exists(folder);
        const std::set<std::string> before = existed ? FilesIn(folder) : std::set<std::string>{};
        const std::vector<std::string> machineValues = ValuesOf(HKEY_LOCAL_MACHINE, "HKLM");
        test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);
        // Should the install go wrong and succeed, its page stays on this machine.
        test_support::ScopedEnvC postInstallPage(setup::kPostInstallPageVariable,
                                                 "http://127.0.0.1:9/downloadinst.htm");

        const RunC run = RunPellurin(dir);

        std::string reason = c.reason;
        for (size_t at; (at = reason.find("{dir}")) != std::string::npos;) {
            reason.replace(at, 5, dir.Path().string());
        }
        EXPECT_EQ(run.code, 1) << c.name;
        EXPECT_NE(run.errors.find(reason), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("pellurin: the product was not installed"), std::string::npos)
            << c.name;
        EXPECT_EQ(std::filesystem::exists(folder), existed) << c.name;
        if (existed) {
            EXPECT_EQ(FilesIn(folder), before) << c.name;
        }
        EXPECT_THAT(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), ::testing::IsEmpty()) << c.name;
        EXPECT_EQ(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), machineValues) << c.name;
    }
}

// Below a folder that everyone may write, another user may make a folder, or a link, by the
// product folder's name just before the install makes it (here a stand-in for mkdir does so
// first): the install refuses it and puts nothing into it.
TEST(ProductPackageTest, RefusesAProductFolderThatAnotherMadeAsTheInstallMadeIt) {
    const struct {
        const char* name;
        const char* hijack;
        bool asRoot;
    } cases[] = {
        {"a link by its name", "link", false},
        {"another user's folder", "folder", true},
    };
    for (const auto& c : cases) {
        if (c.asRoot && !test_support::CanRunAsOtherUser()) {
            continue;  // only root can give a folder to another user
        }
        test_support::ScratchDirC dir;
        test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
        const std::string shared = dir.File("shared");
        std::filesystem::create_directory(shared);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        const std::string folder = shared + "/product";
        const std::string target = dir.File("target");
        std::filesystem::create_directory(target);
        const std::string mkdir = dir.Write("bin/mkdir",
                                            "#!/bin/sh\n"
                                            "for last; do :; done\n"
                                            "case $FM_TEST_HIJACK in\n"
                                            "link) ln -s \"$FM_TEST_LINK_TARGET\" \"$last\" ;;\n"
                                            "folder) /bin/mkdir \"$last\" && "
                                            "chown 65534:65534 \"$last\" ;;\n"
                                            "esac\n"
                                            "exec /bin/mkdir \"$@\"\n");
        ASSERT_EQ(chmod(mkdir.c_str(), 0755), 0);
        test_support::ScopedEnvC path("PATH", dir.File("bin") + ":" + std::getenv("PATH"));
        test_support::ScopedEnvC hijack("FM_TEST_HIJACK", c.hijack);
        test_support::ScopedEnvC linkTarget("FM_TEST_LINK_TARGET", target);
        test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);

        const RunC run = RunCapturing(dir, FM_PRODUCT_PACKAGE);

        EXPECT_EQ(run.code, 1) << c.name;
        EXPECT_NE(run.errors.find("fetchmere-package: " + folder +
                                  " is not a folder of your own: another user made it, or a "
                                  "link by its name, as the install made it"),
                  std::string::npos)
            << c.name << ": " << run.errors;
        EXPECT_TRUE(std::filesystem::is_empty(target)) << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.name;
        EXPECT_THAT(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), ::testing::IsEmpty()) << c.name;
        EXPECT_THAT(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), ::testing::IsEmpty()) << c.name;
    }
}

// The keys of an install whose folder is gone (here deleted by hand) block no other install: the
// next install says so, removes them (the registration of the host library too) and goes on.
TEST(ProductPackageTest, TheKeysOfAnInstallThatIsGoneGiveWayToTheNextInstall) {
    test_support::ScratchDirC dir;
    test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
    test_support::ScopedEnvC user("FETCHMERE_USER_DIR", dir.File("user"));
    const std::string first = dir.File("first");
    const std::string second = dir.File("second");
    {
        test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", first);
        const RunC run = RunCapturing(dir, FM_PRODUCT_PACKAGE);
        ASSERT_EQ(run.code, 0) << run.errors;
    }
    std::filesystem::remove_all(first);

    test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", second);
    const RunC run = RunCapturing(dir, FM_PRODUCT_PACKAGE);

    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, "fetchmere-package: the install in " + first +
                              " is gone; its keys are stale and are removed\n");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), second);
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kHostServerKey, ""), second + "/libhostrel.so");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), second + "/browser");
    for (const auto& [root, rootName] :
         {std::pair{HKEY_CLASSES_ROOT, "HKCR"}, std::pair{HKEY_LOCAL_MACHINE, "HKLM"},
          std::pair{HKEY_CURRENT_USER, "HKCU"}}) {
        for (const std::string& value : ValuesOf(root, rootName)) {
            EXPECT_EQ(value.find(first), std::string::npos) << value;
        }
    }

    const RunC uninstall = RunCapturing(dir, second + "/uninstall");
    EXPECT_EQ(uninstall.code, 0) << uninstall.errors;
    EXPECT_THAT(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), ::testing::IsEmpty());
    EXPECT_THAT(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), ::testing::IsEmpty());
}

// The uninstaller of a folder removes the registration and keys only when they name that folder,
// from the machine hives its install used, whatever hives its caller names.
TEST(ProductPackageTest, TheUninstallerLeavesAnotherInstallsKeys) {
    test_support::ScratchDirC dir;
    const std::string machine = dir.File("machine");
    test_support::ScopedEnvC machineEnv("FETCHMERE_MACHINE_DIR", machine);
    // The product's files as the package leaves them.
    const std::string folder = dir.File("product");
    std::filesystem::copy(FM_PACKAGE_STAGE, folder, std::filesystem::copy_options::recursive);
    std::string listing;
    for (const std::string& name : FilesIn(folder)) {
        listing += name + "\n";
    }
    dir.Write("product/installed-files", listing);
    dir.Write("product/machine-hives", machine + "\n");
    const std::string other = "/opt/other";
    ASSERT_TRUE(
        RegWriteString(HKEY_CLASSES_ROOT, kHostServerKey, "", (other + "/libhostrel.so").c_str()));
    ASSERT_TRUE(setup::WriteProductKeys(other));
    const std::vector<std::string> classValues = ValuesOf(HKEY_CLASSES_ROOT, "HKCR");
    const std::vector<std::string> machineValues = ValuesOf(HKEY_LOCAL_MACHINE, "HKLM");

    int code = -1;
    {
        test_support::ScopedEnvC elsewhere("FETCHMERE_MACHINE_DIR", dir.File("elsewhere"));
        ASSERT_TRUE(platform::RunProgram(folder + "/uninstall", {}, &code));
    }
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(ValuesOf(HKEY_CLASSES_ROOT, "HKCR"), classValues);
    EXPECT_EQ(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), machineValues);
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere")));
}

// Presets that the user saved in the product's folder, and a shipped one that the user saved
// over, are the user's: the uninstaller keeps them and says so, and an install into the folder
// keeps them as they are (their modes too), also when it fails and undoes itself.
TEST(ProductPackageTest, TheUsersPresetsOutliveUninstallsAndInstalls) {
    test_support::ScratchDirC dir;
    test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
    test_support::ScopedEnvC user("FETCHMERE_USER_DIR", dir.File("user"));
    const std::string folder = dir.File("product");
    test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);
    const std::set<std::string> kept = {"Mine.xml", "Pictures.xml"};
    const auto expectKept = [&](const char* step) {
        EXPECT_EQ(test_support::ReadFile(folder + "/Mine.xml"), "<mine/>") << step;
        EXPECT_EQ(test_support::ReadFile(folder + "/Pictures.xml"), "<changed/>") << step;
        EXPECT_EQ(ModeOf(folder + "/Mine.xml"), 0600u) << step;
    };
    const auto uninstall = [&](const char* step) {
        const RunC run = RunCapturing(dir, folder + "/uninstall");
        EXPECT_EQ(run.code, 0) << step << ": " << run.errors;
        EXPECT_NE(run.errors.find("stay in " + folder + ":\nMine.xml\nPictures.xml\n"),
                  std::string::npos)
            << step << ": " << run.errors;
        EXPECT_EQ(FilesIn(folder), kept) << step;
        EXPECT_THAT(ValuesOf(HKEY_LOCAL_MACHINE, "HKLM"), ::testing::IsEmpty()) << step;
        expectKept(step);
    };

    RunC run = RunCapturing(dir, FM_PRODUCT_PACKAGE);
    ASSERT_EQ(run.code, 0) << run.errors;
    dir.Write("product/Mine.xml", "<mine/>");
    ASSERT_EQ(chmod((folder + "/Mine.xml").c_str(), 0600), 0);
    dir.Write("product/Pictures.xml", "<changed/>");
    uninstall("first uninstall");

    run = RunCapturing(dir, FM_PRODUCT_PACKAGE);
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::set<std::string> expected = FilesIn(FM_PACKAGE_STAGE);
    expected.insert({"installed-files", "installed-sums", "machine-hives", "Mine.xml"});
    EXPECT_EQ(FilesIn(folder), expected);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), folder);
    expectKept("reinstall");
    uninstall("second uninstall");

    {
        const test_support::RegistryRefusalC refusal(platform::RegHive::kClassesRoot);
        ASSERT_TRUE(refusal.IsActive());
        run = RunCapturing(dir, FM_PRODUCT_PACKAGE);
    }
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find("the host library was not registered"), std::string::npos)
        << run.errors;
    EXPECT_EQ(FilesIn(folder), kept);
    expectKept("failed install");
}

// A step that fails halfway undoes the install: no files, no keys, no registration (not even
// the part written before the failure), and the reason. The machine's classes refuse the
// registration at its start; the machine's keys refuse it after the classes and the user's
// context-menu entry were written.
TEST(ProductPackageTest, AFailedInstallPutsBackWhatWasThere) {
    const struct {
        const char* name;
        platform::RegHive refusing;
        platform::HKEY root;
        const char* rootName;
    } cases[] = {
        {"classes refused", platform::RegHive::kClassesRoot, HKEY_CLASSES_ROOT, "HKCR"},
        {"machine keys refused", platform::RegHive::kLocalMachine, HKEY_LOCAL_MACHINE, "HKLM"},
    };
    for (const auto& c : cases) {
        test_support::ScratchDirC dir;
        test_support::ScopedEnvC machine("FETCHMERE_MACHINE_DIR", dir.File("machine"));
        test_support::ScopedEnvC user("FETCHMERE_USER_DIR", dir.File("user"));
        const std::string folder = dir.File("product");
        test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);
        test_support::ScopedEnvC postInstallPage(setup::kPostInstallPageVariable,
                                                 "http://127.0.0.1:9/downloadinst.htm");
        ASSERT_TRUE(RegWriteString(c.root, "Mine", "Kept", "here")) << c.name;
        const test_support::RegistryRefusalC refusal(c.refusing);
        ASSERT_TRUE(refusal.IsActive()) << c.name;

        const RunC run = RunPellurin(dir);

        EXPECT_EQ(run.code, 1) << c.name;
        EXPECT_NE(run.errors.find("fetchmere-package: the host library was not registered"),
                  std::string::npos)
            << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("fetchmere-setup: the product package failed (exit code 1)"),
                  std::string::npos)
            << c.name << ": " << run.errors;
        EXPECT_FALSE(std::filesystem::exists(folder)) << c.name;
        const std::string kept = std::string(c.rootName) + "\\Mine: Kept = \"here\"";
        for (const auto& [root, rootName] :
             {std::pair{HKEY_CLASSES_ROOT, "HKCR"}, std::pair{HKEY_LOCAL_MACHINE, "HKLM"}}) {
            const std::vector<std::string> values = ValuesOf(root, rootName);
            EXPECT_EQ(values,
                      root == c.root ? std::vector<std::string>{kept} : std::vector<std::string>{})
                << c.name;
        }
        for (const std::string& value : ValuesOf(HKEY_CURRENT_USER, "HKCU")) {
            EXPECT_TRUE(value.starts_with("HKCU\\Software\\Tervik")) << c.name << ": " << value;
        }
    }
}

}  // namespace
