/*
 * Checks PageActionGuardC, built from the plug-in module's path, its data folder and the host
 * module's path. FindAction maps an address to the action it names, or to none. MayNavigate
 * decides whether a given top page and requester may ask for that action. MayDownload decides
 * which caller pages may make the download call. Each test walks a table of cases, and
 * SCOPED_TRACE names the row that fails.
 */
#include "controller/page_action_guard.h"

#include <gtest/gtest.h>

using controller::PageAction;
using controller::PageActionGuardC;

namespace {

constexpr char kModule[] = "/opt/fm/download.so";
constexpr char kData[] = "/home/u/.local/share/Tervik/Fetchmere";
constexpr char kHost[] = "/opt/fm/libhostrel.so";

const std::string kOptions = "res:///opt/fm/download.so/options.htm";
const std::string kSearch = "res:///opt/fm/download.so/search.htm";
const std::string kResults = "res:///opt/fm/download.so/found.htm";
const std::string kView = std::string("file://") + kData + "/view.htm";
const std::string kMain = std::string("file://") + kData + "/main.htm";
const std::string kWeb = "http://example.com/page.htm";
const std::string kLocal = "file:///home/u/Downloads/page.htm";

PageActionGuardC MakeGuard() {
    return PageActionGuardC(kModule, kData, kHost);
}

// An action is a name or query after a page address. The module part matches regardless of case,
// as the upper-case row shows. open sits directly under the module and Play directly under the
// data folder.
TEST(PageActionGuardTest, FindsThePluginsActionAddresses) {
    const struct {
        std::string address;
        std::optional<PageAction> action;
    } cases[] = {
        {kOptions + "/OnOk", PageAction::kOptions},
        {kOptions + "/OnBrowseGalleryLocation", PageAction::kOptions},
        {"RES:///OPT/FM/DOWNLOAD.SO/OPTIONS.HTM/OnOk", PageAction::kOptions},
        {kSearch + "/OnOk", PageAction::kSearch},
        {kResults + "/OnReady", PageAction::kResults},
        {kResults + "/GoTo?file:///home/u/g/g.xml", PageAction::kResults},
        {"res:///opt/fm/download.so/open?Cats", PageAction::kOpen},
        {std::string("file://") + kData + "/Play", PageAction::kPlay},
        // The pages themselves, other modules and other schemes are no actions.
        {kOptions, std::nullopt},
        {kResults, std::nullopt},
        {"res:///opt/other.so/options.htm/OnOk", std::nullopt},
        {"http://example.com/options.htm/OnOk", std::nullopt},
        {kWeb, std::nullopt},
    };
    const PageActionGuardC guard = MakeGuard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(guard.FindAction(c.address), c.action);
    }
}

// Options, search and results actions pass only when the top page and the requester are both that
// same resource page; a query and fragment on the top page are ignored, and an empty requester is
// refused. Open passes with an empty requester from any top page, or for main.htm inside view.htm.
// Play passes only for main.htm inside view.htm.
TEST(PageActionGuardTest, OnlyThePluginsOwnPageShownAtTheTopMayAskForItsActions) {
    const struct {
        PageAction action;
        std::string top;
        std::string requester;  // empty: the user or the system's code
        bool allowed;
    } cases[] = {
        {PageAction::kOptions, kOptions, kOptions, true},
        {PageAction::kOptions, kOptions + "?x#y", kOptions, true},
        {PageAction::kOptions, kOptions, "", false},      // typed by the user
        {PageAction::kOptions, kWeb, kWeb, false},        // a web page
        {PageAction::kOptions, kLocal, kLocal, false},    // another local page
        {PageAction::kOptions, kWeb, kOptions, false},    // the page framed by another
        {PageAction::kOptions, kOptions, kLocal, false},  // a frame inside the page
        {PageAction::kOptions, kSearch, kSearch, false},  // another page of the plug-in
        {PageAction::kOptions, "file:///opt/fm/download.so/options.htm",
         "file:///opt/fm/download.so/options.htm", false},  // not the resource
        {PageAction::kSearch, kSearch, kSearch, true},
        {PageAction::kSearch, kOptions, kOptions, false},
        {PageAction::kSearch, kWeb, kWeb, false},
        {PageAction::kResults, kResults, kResults, true},
        {PageAction::kResults, kWeb, kWeb, false},
        {PageAction::kResults, kResults, "", false},
        {PageAction::kOpen, kWeb, "", true},  // the Download Manager
        {PageAction::kOpen, kView, kMain, true},
        {PageAction::kOpen, kWeb, kWeb, false},
        {PageAction::kOpen, kOptions, kOptions, false},
        {PageAction::kPlay, kView, kMain, true},
        {PageAction::kPlay, kView, "", false},
        {PageAction::kPlay, kWeb, kWeb, false},
        {PageAction::kPlay, kLocal, kMain, false},
    };
    const PageActionGuardC guard = MakeGuard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top + " asked by " + c.requester + " for " +
                     std::to_string(static_cast<int>(c.action)));
        EXPECT_EQ(guard.MayNavigate(c.action, c.top, c.requester), c.allowed);
    }
}

// Accepts the host's DownloadToGallery page, in any letter case, and any page inside the plug-in
// module. Refused: another host page, the bare module path, a module whose name only begins with
// the module path, other schemes, and "".
TEST(PageActionGuardTest, OnlyTheContextMenuPageAndThePluginsOwnPagesMayCall) {
    const struct {
        const char* caller;
        bool trusted;
    } cases[] = {
        {"res:///opt/fm/libhostrel.so/DownloadToGallery.htm", true},
        {"res:///opt/fm/libhostrel.so/downloadtogallery.htm", true},
        {"res:///opt/fm/download.so/options.htm", true},
        {"res:///opt/fm/download.so/about.htm", true},
        {"res:///opt/fm/libhostrel.so/other.htm", false},
        {"res:///opt/fm/download.so", false},
        {"res:///opt/fm/download.so.evil/page.htm", false},
        {"http://example.com/page.htm", false},
        {"file:///opt/fm/download.so/options.htm", false},
        {"", false},
    };
    const PageActionGuardC guard = MakeGuard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        EXPECT_EQ(guard.MayDownload(c.caller), c.trusted);
    }
}

}  // namespace
