#include "engine/util/local_address.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/odd_folder_names.h"

namespace engine {

namespace {

// Shared by several tables; the space in the folder is what makes file addresses escape it as %20.
constexpr const char* kModule = "/opt/App/download.so";
constexpr const char* kFolder = "/home/u/My Views";

// MakeResUrl copies the module path unchanged. MakeFileUrl escapes spaces and the drive colon,
// turns backslashes into slashes, and accepts a folder already given as a file address, escaped or
// not. A null folder yields an empty string.
TEST(MakeUrl, KeepsTheCaseOfPathsSoThatTheAddressCanBeOpened) {
    EXPECT_EQ("res:///opt/App/download.so/options.htm", MakeResUrl(kModule, "options.htm"));
    // With a null page the address stops at the module, with no trailing slash.
    EXPECT_EQ("res:///opt/App/download.so", MakeResUrl(kModule, nullptr));

    struct Case {
        const char* folder;
        const char* page;
        const char* expected;
    } cases[] = {
        {"/home/u/My Views", "view.htm", "file:///home/u/My%20Views/view.htm"},
        {"file:///home/u/My Views", nullptr, "file:///home/u/My%20Views"},
        {"file:///home/u/My%20Views", nullptr, "file:///home/u/My%20Views"},
        {"file:///C:/X", "a.htm", "file://C%3A/X/a.htm"},
        {"file://C:/X", "a.htm", "file://C%3A/X/a.htm"},
        {"C:\\Data\\Views", "sub\\v.htm", "file://C%3A/Data/Views/sub/v.htm"},
        {nullptr, "a.htm", ""},
    };
    // The table has no labels, so the folder, or "(none)" for the null row, identifies a failing
    // case.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, MakeFileUrl(c.folder, c.page)) << (c.folder ? c.folder : "(none)");
    }
}

// A match ignores case, any query or fragment ("?x#y"), %20 against a space, and a missing file
// scheme. It rejects a longer path ("/OnOk"), another page, another module, and any scheme other
// than res or file.
TEST(IsSameUrl, ComparesOwnPagesOnTheLowerCasedNormalForm) {
    // A slash plus 300 letters. The rows using it expect no match even when spelled exactly, so an
    // over-long folder is refused before any comparison.
    const std::string longFolder = "/" + std::string(300, 'a');
    struct Case {
        const char* moduleOrFolder;
        const char* page;
        std::string address;
        bool same;
    } cases[] = {
        {kModule, "options.htm", MakeResUrl(kModule, "options.htm"), true},
        {kModule, "options.htm", "res:///OPT/APP/DOWNLOAD.SO/OPTIONS.HTM", true},
        {kModule, "options.htm", "res:///opt/App/download.so/options.htm?x#y", true},
        {kModule, "found.htm/OnReady", "res:///opt/App/download.so/found.htm/OnReady", true},
        {kModule, "options.htm", "res:///opt/App/download.so/options.htm/OnOk", false},
        {kModule, "options.htm", "res:///opt/App/download.so/info.htm", false},
        {kModule, "options.htm", "res:///opt/App/hostrel.so/options.htm", false},
        {"/opt/My App/download.so", "a.htm", "res:///opt/My%20App/download.so/a.htm", true},
        {"C:\\Program Files\\App\\Download.dll", "options.htm",
         "res://c:\\program files\\app\\download.dll/OPTIONS.HTM", true},
        {kFolder, "view.htm", MakeFileUrl(kFolder, "view.htm"), true},
        {kFolder, "view.htm", "file:///home/u/My%20Views/view.htm", true},
        {kFolder, "view.htm", "file:///home/u/my views/VIEW.HTM", true},
        {kFolder, "view.htm", "/home/u/My Views/view.htm", true},
        {"file:///home/u/My Views", "view.htm", "/home/u/My Views/view.htm", true},
        {kFolder, "view.htm", "file:///home/u/My Views/main.htm", false},
        {kFolder, "view.htm", "http://h/home/u/My Views/view.htm", false},
        {kFolder, "view.htm", "mailto:/home/u/My Views/view.htm", false},
        {"C:\\Data\\Views", "view.htm", "file:///C:/Data/Views/view.htm", true},
        {"C:\\Data\\Views", "view.htm", "C:\\Data\\Views\\view.htm", true},
        {"C:\\Data\\Views", "view.htm", "http://C:/Data/Views/view.htm", false},
        {longFolder.c_str(), "v.htm", longFolder + "/v.htm", false},
        {longFolder.c_str(), "v.htm", "file://" + longFolder + "/v.htm", false},
        {kFolder, "view.htm", "", false},
    };
    // address is a std::string so that computed addresses can sit in the table; its c_str stays
    // valid for the whole call.
    for (const Case& c : cases) {
        EXPECT_EQ(c.same, IsSameUrl(c.moduleOrFolder, c.page, c.address.c_str())) << c.address;
    }
}

// The length is 0 when the address is exactly the page's own address. When the address goes on
// past it, the length is that of the matching part.
TEST(IsSameUrlPrefix, GivesTheLengthOfTheOwnAddressWhenTheAddressGoesOn) {
    // "found.htm/GoTo" has three more characters than "options.htm" (14 against 11), hence
    // pageLength + 3 below.
    const size_t pageLength = std::strlen("res:///opt/App/download.so/options.htm");
    struct Case {
        const char* page;
        const char* address;
        bool prefix;
        size_t length;
    } cases[] = {
        {"options.htm", "res:///opt/App/download.so/options.htm", true, 0},
        {"options.htm", "res:///opt/App/download.so/OPTIONS.HTM/OnOk", true, pageLength},
        {"found.htm/GoTo", "res:///opt/App/download.so/found.htm/GoTo?/home/u/g.gdf", true,
         pageLength + 3},
        {"open", "res:///opt/App/download.so/open?Holiday", true,
         std::strlen("res:///opt/App/download.so/open")},
        {"options.htm", "res:///opt/App/download.so/info.htm", false, 0},
        {"options.htm", "http://h/opt/App/download.so/options.htm/OnOk", false, 0},
    };
    for (const Case& c : cases) {
        // 99 is a sentinel: each row then shows that the call writes the length whether it matches
        // exactly, partly or not at all.
        size_t length = 99;
        EXPECT_EQ(c.prefix, IsSameUrlPrefix(kModule, c.page, c.address, &length)) << c.address;
        EXPECT_EQ(c.length, length) << c.address;
    }
    // The length points at what follows the page's address in the address itself.
    const char* goTo = "res:///opt/App/download.so/found.htm/GoTo?/home/u/g.gdf";
    size_t length = 0;
    ASSERT_TRUE(IsSameUrlPrefix(kModule, "found.htm/GoTo", goTo, &length));
    EXPECT_STREQ("?/home/u/g.gdf", goTo + length);

    // A null length pointer is accepted, and a bare path counts as the folder's file address.
    EXPECT_TRUE(IsSameUrlPrefix(kFolder, "view.htm", "/home/u/My Views/view.htm/x", nullptr));
}

// The length counts the page's address as the address spells it, escaped or not, so that what
// follows it is read whole.
TEST(IsSameUrlPrefix, TheLengthIsThatOfThePagesAddressAsTheAddressSpellsIt) {
    // The rest is read at address + length, so the length must count the page's address as the
    // address spells it. "My%20App" takes two characters more than "My App", and "%41pp" takes two
    // more than "App". An empty page matches any page of the module, and "options.htm/" leaves
    // just "OnOk". The last row fails because "MyApp" lacks the space.
    struct Case {
        const char* moduleOrFolder;
        const char* page;
        const char* address;
        const char* rest;  // what follows the length; none: no prefix
    } cases[] = {
        {"/opt/App/download.so", "found.htm/GoTo", "res:///opt/App/download.so/found.htm/GoTo?/g",
         "?/g"},
        {"/opt/My App/download.so", "found.htm/GoTo",
         "res:///opt/My%20App/download.so/found.htm/GoTo?/g", "?/g"},
        {"/opt/My App/download.so", "found.htm/GoTo",
         "res:///opt/My App/download.so/found.htm/GoTo?/g", "?/g"},
        {"/opt/My App/download.so", "found.htm/GoTo",
         "res:///opt/my%20app/DOWNLOAD.SO/found.htm/goto?/g", "?/g"},
        {"/opt/App/download.so", "found.htm/GoTo",
         "res:///opt/%41pp/download.so/found.htm/Go%54o?/g", "?/g"},
        {"/opt/My App/download.so", "open", "res:///opt/My App/download.so/open?My Cats",
         "?My Cats"},
        {"/opt/My App/download.so", "options.htm/",
         "res:///opt/My App/download.so/options.htm/OnOk", "OnOk"},
        {"/opt/My App/download.so", "", "res:///opt/My App/download.so/info.htm", "info.htm"},
        {"/opt/My App/download.so", "", "res:///opt/My%20App/download.so/info.htm", "info.htm"},
        {"/home/u/My Views", "view.htm", "/home/u/My Views/view.htm/x", "/x"},
        {"/home/u/My Views", "view.htm", "file:///home/u/My Views/view.htm/x", "/x"},
        {"/home/u/My Views", "view.htm", "file:///home/u/My%20Views/view.htm/x", "/x"},
        {"/home/u/Views", "view.htm", "file:///home/u/Views/view.htm?x", "?x"},
        {"C:\\Data\\My Views", "view.htm", "file:///C:/Data/My Views/view.htm/x", "/x"},
        {"/opt/My App/download.so", "found.htm/GoTo",
         "res:///opt/MyApp/download.so/found.htm/GoTo?/g", nullptr},
    };
    for (const Case& c : cases) {
        size_t length = 99;
        const bool prefix = IsSameUrlPrefix(c.moduleOrFolder, c.page, c.address, &length);
        // A null rest marks a row that must not match.
        EXPECT_EQ(prefix, c.rest != nullptr) << c.address;
        if (prefix) {
            EXPECT_STREQ(c.address + length, c.rest) << c.address;
        } else {
            // A failed match overwrites the sentinel with 0.
            EXPECT_EQ(length, 0u) << c.address;
        }
    }
}

// Places each name from kOddFolderNames under /opt and checks that a round trip holds. The res
// address made for the module matches its own page but no other module or page. Its length lands
// on the query. The file address decodes back through UrlToPath and is recognised from the folder
// in either spelling.
TEST(LocalAddress, OwnPagesInFoldersWhoseNamesAddressesEscapeRoundTrip) {
    for (const char* name : test_support::kOddFolderNames) {
        const std::string folder = std::string("/opt/") + name;
        const std::string module = folder + "/Download.so";
        const std::string options = MakeResUrl(module.c_str(), "options.htm");
        EXPECT_TRUE(IsSameUrl(module.c_str(), "options.htm", options.c_str())) << options;
        EXPECT_FALSE(IsSameUrl("/opt/pA/Download.so", "options.htm", options.c_str())) << options;
        EXPECT_FALSE(IsSameUrl(module.c_str(), "found.htm", options.c_str())) << options;

        // The length of the own address points into the address as the plug-in makes it.
        const std::string goTo = MakeResUrl(module.c_str(), "found.htm/GoTo?/home/u/g.gdf");
        size_t length = 0;
        ASSERT_TRUE(IsSameUrlPrefix(module.c_str(), "found.htm/GoTo", goTo.c_str(), &length))
            << goTo;
        EXPECT_EQ(goTo.substr(length), "?/home/u/g.gdf");

        const std::string view = MakeFileUrl(folder.c_str(), "view.htm");
        EXPECT_EQ(UrlToPath(view.c_str()), folder + "/view.htm");
        EXPECT_TRUE(IsSameUrl(folder.c_str(), "view.htm", view.c_str())) << view;
        // The folder here is the view address cut at its last slash, so it is already an escaped
        // file address and must still match.
        EXPECT_TRUE(IsSameUrl(view.substr(0, view.rfind('/')).c_str(), "view.htm", view.c_str()))
            << view;
        EXPECT_FALSE(IsSameUrl(folder.c_str(), "main.htm", view.c_str())) << view;
    }
    // A folder spelled with a literal "%41" is taken as written, not unescaped, so it does not
    // match "pA".
    EXPECT_FALSE(IsSameUrl("/opt/p%41", "view.htm", "file:///opt/pA/view.htm"));
}

// File addresses are unescaped and bare paths pass through unchanged. A path over the length limit
// yields an empty string.
TEST(UrlToPath, GivesTheLocalPathWithItsLeadingSlash) {
    const std::string longPath = "/" + std::string(300, 'a');
    struct Case {
        std::string address;
        const char* path;
    } cases[] = {
        {"file:///home/u/My%20Gallery/g.gdf", "/home/u/My Gallery/g.gdf"},
        {"/home/u/gallery/g.gdf", "/home/u/gallery/g.gdf"},
        {"file://" + longPath, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.path, UrlToPath(c.address.c_str())) << c.address;
    }
}

}  // namespace

}  // namespace engine
