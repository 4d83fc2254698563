/*
 * Runs the regsvr tool on the host library and checks the registry it leaves behind: the full key
 * set after registering, a bare set after unregistering, replacement of a stale class key, and
 * library paths in oddly named folders. It also checks the error text and exit codes for failures
 * and bad command lines, which symbols the library exports, and its version resource. The fixture
 * points the user and machine settings folders at a scratch folder, so every hive dump starts
 * empty.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "platform/base/percent_encoding.h"
#include "platform/base/version_info.h"
#include "platform/browser/res_address.h"
#include "platform/shell/process.h"
#include "tests/host/registry_dump.h"
#include "tests/support/odd_folder_names.h"
#include "tests/support/other_user.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

// Passed to posix_spawn, so the child inherits the scratch settings folders set by the fixture.
extern char** environ;

namespace host {

namespace {

using host_test::DumpRegistry;
using Lines = std::vector<std::string>;

class RegistrationTest : public ::testing::Test {
protected:
    RegistrationTest()
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")) {}

    // Gives -1 when the program could not be run.
    static int Regsvr(const std::vector<std::string>& arguments) {
        int exitCode = -1;
        EXPECT_TRUE(platform::RunProgram(FM_REGSVR, arguments, &exitCode));
        return exitCode;
    }

    // The HKCR lines come first, then HKCU, then HKLM; tests compare whole lists, so this order is
    // part of the expectation.
    static Lines All() {
        Lines lines = DumpRegistry(platform::HKEY_CLASSES_ROOT, "HKCR");
        for (const Lines& more : {DumpRegistry(platform::HKEY_CURRENT_USER, "HKCU"),
                                  DumpRegistry(platform::HKEY_LOCAL_MACHINE, "HKLM")}) {
            lines.insert(lines.end(), more.begin(), more.end());
        }
        return lines;
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
};

TEST_F(RegistrationTest, RegsvrRegistersAndUnregistersTheHostLibrary) {
    // The same normalized path is passed to regsvr and expected back in every path value.
    const std::string library = std::filesystem::path(FM_HOSTREL).lexically_normal().string();
    const std::string folder = std::filesystem::path(library).parent_path().string();
    const std::string clsid = "HKCR\\CLSID\\{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}";
    const std::string typelib = "HKCR\\TypeLib\\{62F2E2B3-22F2-43BC-89C6-1312498B0F60}";
    const std::string iface = "HKCR\\Interface\\{492633C8-4F4E-475E-8AA7-6F1B0799C929}";
    const std::string menuExt = "HKCU\\Software\\Microsoft\\Internet Explorer\\MenuExt";
    const std::string toolbar = "HKLM\\Software\\Microsoft\\Internet Explorer\\Toolbar";

    ASSERT_EQ(Regsvr({library}), 0);
    // The expected dump covers the class key with its server path and threading model, both
    // ProgIDs, the interface, the type library with its folder, the context-menu entry, and the
    // toolbar value.
    EXPECT_EQ(
        All(),
        (Lines{
            "HKCR\\CLSID",
            clsid,
            clsid + ": @ = \"Download\"",
            clsid + "\\InprocServer32",
            clsid + "\\InprocServer32: @ = \"" + library + "\"",
            clsid + "\\InprocServer32: ThreadingModel = \"Apartment\"",
            clsid + "\\ProgID",
            clsid + "\\ProgID: @ = \"QuivraBHO.IEHook.1\"",
            clsid + "\\TypeLib",
            clsid + "\\TypeLib: @ = \"{62F2E2B3-22F2-43bc-89C6-1312498B0F60}\"",
            clsid + "\\VersionIndependentProgID",
            clsid + "\\VersionIndependentProgID: @ = \"QuivraBHO.IEHook\"",
            "HKCR\\Interface",
            iface,
            iface + ": @ = \"IIEHook\"",
            iface + "\\ProxyStubClsid",
            iface + "\\ProxyStubClsid: @ = \"{00020424-0000-0000-C000-000000000046}\"",
            iface + "\\ProxyStubClsid32",
            iface + "\\ProxyStubClsid32: @ = \"{00020424-0000-0000-C000-000000000046}\"",
            iface + "\\TypeLib",
            iface + "\\TypeLib: @ = \"{62F2E2B3-22F2-43BC-89C6-1312498B0F60}\"",
            iface + "\\TypeLib: Version = \"1.0\"",
            "HKCR\\QuivraBHO.IEHook",
            "HKCR\\QuivraBHO.IEHook: @ = \"Download\"",
            "HKCR\\QuivraBHO.IEHook\\CLSID",
            "HKCR\\QuivraBHO.IEHook\\CLSID: @ = \"{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}\"",
            "HKCR\\QuivraBHO.IEHook\\CurVer",
            "HKCR\\QuivraBHO.IEHook\\CurVer: @ = \"QuivraBHO.IEHook.1\"",
            "HKCR\\QuivraBHO.IEHook.1",
            "HKCR\\QuivraBHO.IEHook.1: @ = \"Download\"",
            "HKCR\\QuivraBHO.IEHook.1\\CLSID",
            "HKCR\\QuivraBHO.IEHook.1\\CLSID: @ = \"{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}\"",
            "HKCR\\TypeLib",
            typelib,
            typelib + "\\1.0",
            typelib + "\\1.0: @ = \"QuivraBHO 1.0 Type Library\"",
            typelib + "\\1.0\\0",
            typelib + "\\1.0\\0\\win32",
            typelib + "\\1.0\\0\\win32: @ = \"" + library + "\"",
            typelib + "\\1.0\\FLAGS",
            typelib + "\\1.0\\FLAGS: @ = \"0\"",
            typelib + "\\1.0\\HELPDIR",
            typelib + "\\1.0\\HELPDIR: @ = \"" + folder + "\"",
            "HKCU\\Software",
            "HKCU\\Software\\Microsoft",
            "HKCU\\Software\\Microsoft\\Internet Explorer",
            menuExt,
            menuExt + "\\Save To Gallery",
            menuExt + "\\Save To Gallery: @ = \"res://" + library + "/DownloadToGallery.htm\"",
            menuExt + "\\Save To Gallery: Contexts = hex:22",
            "HKLM\\Software",
            "HKLM\\Software\\Microsoft",
            "HKLM\\Software\\Microsoft\\Internet Explorer",
            toolbar,
            toolbar + ": {777D0B4C-75C9-4874-ABFF-80B4BE8DC532} = \"Download\"",
        }));

    // Only the library's own keys and values go; the parent keys stay as empty shells.
    ASSERT_EQ(Regsvr({"-u", library}), 0);
    EXPECT_EQ(All(), (Lines{
                         "HKCR\\CLSID",
                         "HKCR\\Interface",
                         "HKCR\\TypeLib",
                         "HKCU\\Software",
                         "HKCU\\Software\\Microsoft",
                         "HKCU\\Software\\Microsoft\\Internet Explorer",
                         menuExt,
                         "HKLM\\Software",
                         "HKLM\\Software\\Microsoft",
                         "HKLM\\Software\\Microsoft\\Internet Explorer",
                         toolbar,
                     }));

    // A second unregistration finds nothing to remove and exits with 1.
    EXPECT_EQ(Regsvr({"-u", library}), 1) << "unregistering what is not registered";
}

// A stale subkey is added under the class key; registering again must replace the whole key,
// giving back the first dump exactly.
TEST_F(RegistrationTest, RegisteringAgainReplacesTheClassKey) {
    const std::string library = std::filesystem::path(FM_HOSTREL).lexically_normal().string();
    ASSERT_EQ(Regsvr({library}), 0);
    const Lines registered = All();
    {
        platform::HKEY key = nullptr;
        ASSERT_EQ(
            platform::RegCreateKey(platform::HKEY_CLASSES_ROOT,
                                   "CLSID\\{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}\\Stale", &key),
            platform::ERROR_SUCCESS);
        platform::RegCloseKey(key);
    }
    ASSERT_EQ(Regsvr({library}), 0);
    EXPECT_EQ(All(), registered);
}

TEST_F(RegistrationTest, TheContextMenuEntryNamesTheLibraryWhateverItsFolderIsCalled) {
    const std::string entry =
        "HKCU\\Software\\Microsoft\\Internet Explorer\\MenuExt\\Save To Gallery: @ = ";
    // The context-menu value must be the res address built by MakeResAddress for that path, while
    // the server path is stored as it is.
    for (const char* name : test_support::kOddFolderNames) {
        const std::string library = scratch_.File(std::string(name) + "/hostrel.so");
        std::filesystem::create_directories(scratch_.File(name));
        std::filesystem::copy_file(FM_HOSTREL, library);
        ASSERT_EQ(Regsvr({library}), 0) << name;
        const std::string address = platform::MakeResAddress(library, "DownloadToGallery.htm");
        const Lines lines = All();
        EXPECT_NE(std::find(lines.begin(), lines.end(), entry + "\"" + address + "\""), lines.end())
            << address;
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "HKCR\\CLSID\\{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}\\InprocServer32: "
                            "@ = \"" +
                                library + "\""),
                  lines.end())
            << library;

        // The address names the page of that library.
        void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        // The library must be loaded for its resource to be found through the address.
        ASSERT_NE(loaded, nullptr) << dlerror();
        EXPECT_TRUE(platform::FindResAddressResource(address)) << address;
        dlclose(loaded);
        // Each copy is unregistered before the next one, so each registration starts from empty
        // hives.
        ASSERT_EQ(Regsvr({"-u", library}), 0) << name;
    }
}

TEST_F(RegistrationTest, AFailureIsToldInWordsAndThenByItsCode) {
    const std::string library = scratch_.File("product/libhostrel.so");
    std::filesystem::create_directories(scratch_.File("product"));
    std::filesystem::copy_file(FM_HOSTREL, library);
    const std::string errors = scratch_.File("errors.txt");
    // Runs regsvr with its standard error (descriptor 2) written into the truncated errors file;
    // gives the exit code, or -1 when the spawn or wait fails or the child did not exit normally.
    const auto regsvr = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> words = {FM_REGSVR};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = -1;
        int status = 0;
        const bool ran =
            posix_spawn(&pid, FM_REGSVR, &actions, nullptr, argv.data(), environ) == 0 &&
            waitpid(pid, &status, 0) == pid && WIFEXITED(status);
        posix_spawn_file_actions_destroy(&actions);
        return ran ? WEXITSTATUS(status) : -1;
    };

    // The message names the library, the failing entry point, the reason and the error code, in
    // that order.
    EXPECT_EQ(regsvr({"-u", library}), 1);
    EXPECT_EQ(test_support::ReadFile(errors),
              "regsvr: " + library +
                  ": DllUnregisterServer failed: not registered: none of the library's registry "
                  "keys are there (0x80070002)\n");

    // A user who may not write the machine hives changes nothing there.
    if (!test_support::CanRunAsOtherUser()) {
        GTEST_SKIP() << "only root can run regsvr as another user";
    }
    // Registered first by the current user, whose dump must come back unchanged.
    ASSERT_EQ(Regsvr({library}), 0);
    const Lines registered = All();
    const std::string home = scratch_.File("other");
    std::filesystem::create_directory(home);
    // The other user gets a home of its own to use as its user settings folder.
    ASSERT_EQ(chown(home.c_str(), test_support::kOtherUserId, test_support::kOtherGroupId), 0);
    if (!test_support::LetOtherUserReach(library)) {
        GTEST_SKIP() << "the other user cannot reach the test's folders (a folder above the "
                        "build keeps others out)";
    }
    {
        const test_support::ScopedEnvC otherUser("FETCHMERE_USER_DIR", home);
        // The other user's unregistration is refused with exit code 1 and leaves the machine keys
        // as they were.
        EXPECT_EQ(test_support::RunAsOtherUser(FM_REGSVR, {"-u", library}, "", errors), 1);
    }
    EXPECT_EQ(test_support::ReadFile(errors),
              "regsvr: " + library +
                  ": DllUnregisterServer failed: access denied: this user may not change the "
                  "registry keys of the registration (the machine's keys are changed only by the "
                  "user who may write the machine hives) (0x80070005)\n");
    EXPECT_EQ(All(), registered);
}

TEST_F(RegistrationTest, RegsvrRefusesBadCommandLinesAndLibrariesWithoutTheEntryPoint) {
    // Usage errors (no library, an unknown option, an extra argument) exit with 2. A library that
    // is missing or has no registration entry point exits with 1, and the hives stay empty.
    EXPECT_EQ(Regsvr({}), 2);
    EXPECT_EQ(Regsvr({"-x", FM_HOSTREL}), 2);
    EXPECT_EQ(Regsvr({FM_HOSTREL, "extra"}), 2);
    EXPECT_EQ(Regsvr({scratch_.File("missing.so")}), 1);
    EXPECT_EQ(Regsvr({FM_TEST_NOT_PLUGIN}), 1);
    EXPECT_TRUE(All().empty());
}

TEST(HostLibraryTest, ExportsTheInterfaceAndNothingOfItsInsides) {
    void* library = dlopen(FM_HOSTREL, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The COM entry points and the resource directory are exported, along with a few host
    // functions by their mangled names.
    for (const char* exported :
         {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow",
          "fm_resource_directory", "_ZN4host8CommandC9DoExecuteEv",
          "_ZN4host11CommandSetC10AddCommandEPNS_8CommandCE",
          "_ZN4host10SetCmdTextEPNS_8CommandCEPKc", "_ZN4host12ActCtxScopeCC1Ev"}) {
        EXPECT_NE(dlsym(library, exported), nullptr) << exported;
    }
    // The platform's own functions are found through the platform library it links, never in
    // the host library itself.
    for (const char* hidden :
         {"_ZN4host14LockHostModuleEv", "_ZN4host18IsHostModuleLockedEv",
          "_ZN8platform12GetTickCountEv", "_ZN8platform16GetCurrentThreadIdEv",
          "_ZN8platform13ActivateActCtxEPNS_9ActCtxTagEPm", "_ZN4host16ToolBandContextC6UnloadEv",
          "_ZN4host7IEHookC7SetSiteEPN8platform8UnknownIE"}) {
        // A hidden symbol may still be found through a library the host links; dladdr names the
        // object that defines it, and only a definition inside libhostrel fails the test.
        void* found = dlsym(library, hidden);
        Dl_info info{};
        const bool inHost = found != nullptr && dladdr(found, &info) != 0 &&
                            std::string(info.dli_fname).find("libhostrel") != std::string::npos;
        EXPECT_FALSE(inHost) << hidden;
    }
    // The lookup through the host library reaches the platform's definition.
    EXPECT_NE(dlsym(library, "_ZN8platform12GetTickCountEv"), nullptr);  // from the platform
    dlclose(library);
}

}  // namespace

namespace {

TEST(HostLibraryTest, CarriesTheProductsVersionAndItsOwnNames) {
    platform::VersionInfoC info;
    ASSERT_TRUE(platform::GetFileVersionInfo(FM_HOSTREL, &info));
    // Both versions must be the product's major and minor numbers followed by two zeros.
    const std::array<uint16_t, 4> product = {FM_VERSION_MAJOR, FM_VERSION_MINOR, 0, 0};
    EXPECT_EQ(info.fileVersion, product);
    EXPECT_EQ(info.productVersion, product);
    EXPECT_EQ(info.texts["OriginalFilename"], "libhostrel.so");
    EXPECT_EQ(info.texts["InternalName"], "hostrel");
    EXPECT_EQ(info.texts["FileDescription"], "Fetchmere toolbar host");
    EXPECT_EQ(info.texts["ProductName"], "Fetchmere");
}

}  // namespace

}  // namespace host
