/*
 * Tests BandContextC against the test toolbar windows and a folder of plug-in libraries. The tests
 * cover which files load as plug-ins and how layout ids bind to commands. They also cover the
 * start-up command, the order of Unload, the thread check, custom commands and the fixed names the
 * context reports. Each test gets a fresh scratch directory, with the user and machine folder
 * variables pointing inside it. The lines the test plug-in logs ("create", "created", "quit",
 * "delete") are the main evidence of call order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "host/band_context.h"
#include "host/command_api.h"
#include "host/host_module.h"
#include "host/ie_hook_ids.h"
#include "platform/base/check.h"
#include "platform/browser/web_browser.h"
#include "platform/ui/window.h"
#include "tests/host/plugin_folder.h"
#include "tests/host/test_toolbar.h"

namespace host {

namespace {

using host_test::PluginFolderC;
using host_test::TestToolBarWindowsC;
using Lines = std::vector<std::string>;

// Members are constructed in declaration order. scratch_ is declared first, so it exists before
// user_ and machine_ ask it for paths; moving it below them would use it before construction.
class ToolBandContextTest : public ::testing::Test {
protected:
    ToolBandContextTest()
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")) {}

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
    PluginFolderC plugins_;
    TestToolBarWindowsC windows_;
};

TEST_F(ToolBandContextTest, LoadsThePluginBindsItsCommandsAndRunsItsStartUpCommand) {
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    // Two decoys: a library that is not a plug-in, under an upper-case extension, and the same
    // file named as text. Only plugin.so may end up in GetPluginPaths.
    const std::string other = plugins_.Add(FM_TEST_NOT_PLUGIN, "other.SO");
    plugins_.Add(FM_TEST_NOT_PLUGIN, "notes.txt");
    // The third id is defined by no command set, so it must bind to null.
    windows_.layoutIds = {"Test.Hello", "ToolBand.Nop", "Test.Unknown"};

    BandContextC context(&windows_, plugins_.Folder());
    const platform::WindowHandle toolbar = context.CreateToolBand(nullptr, nullptr, nullptr);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar, windows_.LastToolBar()->GetWnd());
    EXPECT_EQ(context.GetPluginPaths(), Lines{plugin});
    EXPECT_TRUE(PluginFolderC::IsLoaded(plugin));
    EXPECT_FALSE(PluginFolderC::IsLoaded(other)) << "a library that is no plug-in stays loaded";
    // "created" comes from the context running Download.ToolBandCreated once the toolbar is built.
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created"}));
    EXPECT_EQ(context.GetCommand("Download.ToolBandCreated")->GetState(), 0)
        << "the start-up command runs without a state change";

    ASSERT_EQ(windows_.bound.size(), 3u);
    ASSERT_NE(windows_.bound[0], nullptr);
    EXPECT_EQ(windows_.bound[0], context.GetCommand("Test.Hello"));
    ASSERT_NE(windows_.bound[1], nullptr);
    // The built-in set and the plug-in both define ToolBand.Nop. Only the plug-in's command has
    // this text, so the check tells which command was bound.
    EXPECT_EQ(windows_.bound[1]->GetText(), "plug-in nop") << "the plug-in's own Nop wins";
    EXPECT_EQ(windows_.bound[2], nullptr);

    // Each run bumps the plug-in's counter, and the text records the state seen during Execute.
    // Two runs give "executed 2 in state 0".
    windows_.bound[0]->DoExecute();
    windows_.bound[0]->DoExecute();
    EXPECT_EQ(windows_.bound[0]->GetText(), "executed 2 in state 0");
}

TEST_F(ToolBandContextTest, UnloadLetsThePluginQuitRemovesTheControlsAndUnloadsIt) {
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    BandContextC context(&windows_, plugins_.Folder());
    ASSERT_NE(context.CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    host_test::TestToolBarC* toolbar = windows_.LastToolBar();

    context.Unload();
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit", "delete"}));
    // Unload empties the toolbar's container exactly once, after the plug-in's Quit and before its
    // deletion.
    EXPECT_EQ(toolbar->container.removeAllCalls, 1);
    EXPECT_EQ(context.GetToolBar(), nullptr);
    EXPECT_TRUE(context.GetPluginPaths().empty());
    EXPECT_FALSE(PluginFolderC::IsLoaded(plugin));
    EXPECT_EQ(context.GetCommand("Test.Hello"), nullptr);
    EXPECT_NE(context.GetCommand("ToolBand.Nop"), nullptr) << "the built-in commands stay";
}

TEST_F(ToolBandContextTest, APluginThatDeclinesIsUnloaded) {
    // With this variable set, the plug-in's CreateCommandSet returns null.
    test_support::ScopedEnvC decline("FM_TEST_PLUGIN_DECLINE", "1");
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    BandContextC context(&windows_, plugins_.Folder());
    // The band is still built when its only plug-in declines.
    ASSERT_NE(context.CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(context.GetPluginPaths().empty());
    EXPECT_FALSE(PluginFolderC::IsLoaded(plugin));
}

TEST_F(ToolBandContextTest, TheLastListedPluginWinsForASharedId) {
    plugins_.Add(FM_TEST_PLUGIN, "first.so");
    plugins_.Add(FM_TEST_PLUGIN, "second.so");
    std::string lastListed;
    // directory_iterator gives no fixed order, so the test finds the last-listed file itself
    // instead of assuming an alphabetical order.
    for (const auto& entry : std::filesystem::directory_iterator(plugins_.Folder())) {
        lastListed = entry.path().filename().string();
    }
    BandContextC context(&windows_, plugins_.Folder());
    ASSERT_NE(context.CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    ASSERT_EQ(context.GetPluginPaths().size(), 2u);
    // Both copies define Test.Hello, and each copy's tooltip is its own file name, so the tooltip
    // names the copy that won.
    EXPECT_EQ(context.GetCommand("Test.Hello")->GetToolTip(), lastListed);
}

// Test.Hello exists only in the plug-in, so with an empty folder it binds to null. ToolBand.Nop is
// built in and still binds.
TEST_F(ToolBandContextTest, AFolderWithoutPluginsStillBuildsTheToolbar) {
    windows_.layoutIds = {"ToolBand.Nop", "Test.Hello"};
    BandContextC context(&windows_, plugins_.Folder());
    ASSERT_NE(context.CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    ASSERT_NE(windows_.bound[0], nullptr);
    EXPECT_TRUE(windows_.bound[0]->IsSensitive());
    EXPECT_EQ(windows_.bound[1], nullptr);
    // An empty log shows that no plug-in code ran.
    EXPECT_TRUE(plugins_.Log().empty());
}

// The band and its commands belong to the browser window's thread; a build with checks stops a
// call from any other.
TEST_F(ToolBandContextTest, TheBandIsUsedOnlyOnTheThreadThatMadeIt) {
    // The thread check only exists in builds with checks on, so otherwise there is nothing to
    // test.
    if (!platform::kChecksOn) {
        GTEST_SKIP() << "a build without checks";
    }
    // The threadsafe style re-runs the test binary for each death test, which suits a statement
    // that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    windows_.layoutIds = {"ToolBand.Nop"};
    BandContextC context(&windows_, plugins_.Folder());
    ASSERT_NE(context.CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(context.GetCommand("ToolBand.Nop"), nullptr);
    // A lookup from a fresh thread must stop on the check. The second case shows that Unload is
    // guarded too.
    EXPECT_DEATH(std::thread([&] { context.GetCommand("ToolBand.Nop"); }).join(),
                 "check failed: a call on a thread other than its object's");
    EXPECT_DEATH(std::thread([&] { context.Unload(); }).join(),
                 "a call on a thread other than its object's");
}

TEST_F(ToolBandContextTest, NoToolbarWithoutAFolderOrAToolbarWindow) {
    // An empty folder path gives no band, even though the window factory would succeed.
    BandContextC noFolder(&windows_, "");
    EXPECT_EQ(noFolder.CreateToolBand(nullptr, nullptr, nullptr), nullptr);

    windows_.toolbarSucceeds = false;
    plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    BandContextC noWindow(&windows_, plugins_.Folder());
    EXPECT_EQ(noWindow.CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    // When the toolbar window cannot be made, no plug-in stays listed.
    EXPECT_TRUE(noWindow.GetPluginPaths().empty());
}

// After a failed build, the context empties the toolbar once and forgets it. It keeps the plug-ins
// loaded but does not run the start-up command, so "created" is never logged.
TEST_F(ToolBandContextTest, UnloadAfterAFailedBuildDoesNotTouchTheForgottenToolbar) {
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    windows_.buildSucceeds = false;
    BandContextC context(&windows_, plugins_.Folder());
    EXPECT_EQ(context.CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    host_test::TestToolBarC* toolbar = windows_.LastToolBar();
    EXPECT_EQ(toolbar->container.removeAllCalls, 1);
    EXPECT_EQ(context.GetToolBar(), nullptr);
    EXPECT_EQ(context.GetPluginPaths(), Lines{plugin}) << "the plug-ins stay loaded";
    EXPECT_EQ(plugins_.Log(), Lines{"create"});

    context.Unload();
    // Unload must not empty the forgotten toolbar a second time, yet it still lets the plug-in
    // quit and deletes it.
    EXPECT_EQ(toolbar->container.removeAllCalls, 1);
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "quit", "delete"}));
    EXPECT_FALSE(PluginFolderC::IsLoaded(plugin));
}

// Destroying the context without calling Unload gives the same log as an explicit Unload.
TEST_F(ToolBandContextTest, AContextThatGoesWithoutUnloadStillUnloadsItsPlugins) {
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    {
        BandContextC context(&windows_, plugins_.Folder());
        ASSERT_NE(context.CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit", "delete"}));
    EXPECT_FALSE(PluginFolderC::IsLoaded(plugin));
}

// Once the toolbar window has been destroyed, GetToolBar gives null and FocusFirstControl gives
// false. Unload then leaves the container alone (zero RemoveAll calls) but still quits and deletes
// the plug-in.
TEST_F(ToolBandContextTest, AToolbarWhoseWindowIsGoneIsNotTouched) {
    plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    BandContextC context(&windows_, plugins_.Folder());
    const platform::WindowHandle window = context.CreateToolBand(nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(platform::DestroyWindow(window));
    EXPECT_EQ(context.GetToolBar(), nullptr);
    EXPECT_FALSE(context.FocusFirstControl());
    context.Unload();
    EXPECT_EQ(windows_.LastToolBar()->container.removeAllCalls, 0);
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit", "delete"}));
}

TEST_F(ToolBandContextTest, CustomCommandsAreInitializedAndJoinTheBuiltInSet) {
    struct CustomCommandC : CommandC {
        explicit CustomCommandC(int* initialized) : initialized_(initialized) {
            SetId("ToolBand.Custom");
        }
        // Runs once per AddCustomCommand, with the frame and context already set on the command.
        void Initialized() override {
            ++*initialized_;
            frame = GetFrame();
            context = GetContext();
        }
        int* initialized_;
        platform::WindowHandle frame = nullptr;
        ToolBandContextC* context = nullptr;
    };
    int initialized = 0;
    BandContextC context(&windows_, plugins_.Folder());
    auto* frame = reinterpret_cast<platform::WindowHandle>(0x20);
    // Setting the frame before the commands are added lets Initialized read it.
    context.SetFrame(frame);
    auto* custom = new CustomCommandC(&initialized);
    context.AddCustomCommand(custom);
    context.AddCustomCommand(new CustomCommandC(&initialized));
    // The second command shares the id, yet it is still initialized, so the count is 2.
    EXPECT_EQ(initialized, 2);
    EXPECT_EQ(custom->frame, frame);
    EXPECT_EQ(custom->context, &context);
    EXPECT_EQ(context.GetCommand("ToolBand.Custom"), custom) << "the first command of an id stays";
}

// A command keeps no browser or frame of its own: when the band takes another site, the
// command made for the first one reaches the new browser and frame.
TEST_F(ToolBandContextTest, CustomCommandsReachTheBrowserAndFrameOfTheMoment) {
    struct CustomCommandC : CommandC {
        CustomCommandC() { SetId("ToolBand.Custom"); }
        // GetBrowser and GetFrame are read through the context at each call, not stored when the
        // command is added.
        platform::WebBrowserI* Browser() const { return GetBrowser(); }
        platform::WindowHandle Frame() const { return GetFrame(); }
    };
    const auto first = platform::WebBrowserC::Create();
    const auto second = platform::WebBrowserC::Create();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    BandContextC context(&windows_, plugins_.Folder());
    context.SetBrowser(first.Get());
    context.SetFrame(reinterpret_cast<platform::WindowHandle>(0x20));
    auto* custom = new CustomCommandC;
    context.AddCustomCommand(custom);
    EXPECT_EQ(custom->Browser(), first.Get());

    context.SetBrowser(second.Get());
    context.SetFrame(reinterpret_cast<platform::WindowHandle>(0x30));
    context.AddCustomCommand(new CustomCommandC);  // made for the new site: the id is taken
    ASSERT_EQ(context.GetCommand("ToolBand.Custom"), custom);
    // custom was added while first was the browser, yet it now sees second, the browser of the
    // moment.
    EXPECT_EQ(custom->Browser(), second.Get());
    EXPECT_EQ(custom->Frame(), reinterpret_cast<platform::WindowHandle>(0x30));

    // A command that has no context keeps what it was given.
    CustomCommandC alone;
    // With a null context, Initialize stores the given browser and frame on the command itself.
    alone.Initialize(nullptr, first.Get(), reinterpret_cast<platform::WindowHandle>(0x40));
    EXPECT_EQ(alone.Browser(), first.Get());
    EXPECT_EQ(alone.Frame(), reinterpret_cast<platform::WindowHandle>(0x40));
    // Both browsers are quit before the test ends.
    first->Quit();
    second->Quit();
}

TEST_F(ToolBandContextTest, NamesItsLayoutSettingsAndClassId) {
    BandContextC context(&windows_, plugins_.Folder());
    // The layout is a resource of the host module, addressed by its path.
    EXPECT_EQ(context.GetLayoutUrl(), "res://" + GetHostModulePath() + "/ToolBandLayout.xml");
    platform::HKEY root = nullptr;
    std::string key;
    std::string value;
    // The settings are a value under a fixed key of the current user's hive. The class id is a
    // fixed string as well.
    context.GetSettingsKey(&root, &key, &value);
    EXPECT_EQ(root, platform::HKEY_CURRENT_USER);
    EXPECT_EQ(key, "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer");
    EXPECT_EQ(value, "DisabledCommands");
    EXPECT_STREQ(context.GetClsid(), "{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}");
}

}  // namespace

}  // namespace host
