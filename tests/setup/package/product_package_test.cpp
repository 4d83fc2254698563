// An install from the built outer setup program into a folder of the test's own, and the
// uninstall through the command of the product's Uninstall key.
#include <acl/libacl.h>
#include <sys/acl.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "platform/shell/process.h"
#include "setup/outer/outer_setup.h"
#include "setup/package/product_keys.h"
#include "tests/host/registry_dump.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

constexpr char kHostServerKey[] = "CLSID\\{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}\\InprocServer32";
// The bars the browser shows in its windows, by class id.
constexpr char kShownBarsKey[] = "Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser";
// Buttons of the plug-in's commands, which the toolbar shows only when the host found the
// plug-in beside it.
constexpr const char* kPluginCommandTexts[] = {"\"Previous File\" (tip)", "\"Create Links\" (tip)",
                                               "\"Save Description File\" (tip)",
                                               "\"Open Download Manager\" (tip)"};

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

BrowserRunC PrintPageInBrowser(const test_support::ScratchDirC& dir, const std::string& browser,
                               const std::string& address) {
    const std::string print = dir.File("print.txt");
    const std::string errors = dir.File("errors.txt");
    BrowserRunC run;
    EXPECT_TRUE(platform::RunProgram(
        "/bin/sh",
        {"-c", setup::ShellQuote(browser) + " --print-window --quit-after-load " +
                   setup::ShellQuote(address) + " > " + setup::ShellQuote(print) + " 2> " +
                   setup::ShellQuote(errors)},
        &run.code));
    run.print = test_support::ReadFile(print);
    run.errors = test_support::ReadFile(errors);
    return run;
}

bool HasRequestFor(const test_support::HttpTestServerC& server, const std::string& path) {
    const std::vector<test_support::HttpTestRequestC> requests = server.GetRequests();
    return std::any_of(
        requests.begin(), requests.end(),
        [&](const test_support::HttpTestRequestC& request) { return request.path == path; });
}

TEST(ProductPackageTest, InstallsFromTheOuterSetupAndUninstallsThroughItsUninstallKey) {
    test_support::ScratchDirC dir;
    const std::string folder = dir.File("product's folder");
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

    int code = -1;
    ASSERT_TRUE(platform::RunProgram(FM_PELLURIN, {}, &code));
    EXPECT_EQ(code, 0);

    // Every file of the package, and the product's own, in the one folder.
    std::set<std::string> expected = FilesIn(FM_PACKAGE_STAGE);
    expected.insert("installed-files");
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

    // The setup's browser showed the toolbar and opened the post-install page.
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrowserPathKey, ""), folder + "/browser");
    EXPECT_TRUE(server.WaitForRequests(1, 60000));
    EXPECT_TRUE(HasRequestFor(server, "/downloadinst.htm"));
    EXPECT_FALSE(HasRequestFor(server, "/thanks.jpg"));
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kShownBarsKey, setup::kBandClassId), 1u);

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
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "InstallLocation"), folder);
    const std::string uninstall =
        RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "UninstallString");
    EXPECT_EQ(uninstall, setup::ShellQuote(folder + "/uninstall"));
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppPath"), folder);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "AppName"), "ferrule");
    EXPECT_EQ(RegReadDword(HKEY_LOCAL_MACHINE, setup::kBrokerPolicyKey, "Policy"), 3u);

    ASSERT_TRUE(platform::RunProgram("/bin/sh", {"-c", uninstall}, &code));
    EXPECT_EQ(code, 0);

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

TEST(ProductPackageTest, RefusesAFolderThatHoldsOtherFiles) {
    test_support::ScratchDirC dir;
    const std::string folder = dir.File("taken");
    dir.Write("taken/mine", "keep");
    test_support::ScopedEnvC installDir("FETCHMERE_INSTALL_DIR", folder);
    // Should the install go wrong and succeed, its page stays on this machine.
    test_support::ScopedEnvC postInstallPage(setup::kPostInstallPageVariable,
                                             "http://127.0.0.1:9/downloadinst.htm");

    int code = -1;
    ASSERT_TRUE(platform::RunProgram(FM_PELLURIN, {}, &code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"mine"});
    EXPECT_EQ(RegReadString(HKEY_CLASSES_ROOT, kHostServerKey, ""), "");
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, setup::kUninstallKey, "UninstallString"), "");
}

}  // namespace
