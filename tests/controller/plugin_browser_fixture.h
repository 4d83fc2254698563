// The set-up that the plug-in's browser-window tests share: the user's and the machine's settings
// in a scratch folder, the plug-in library in a folder of its own, a test toolbar that binds the
// commands a test names, a browser window and the plug-in loaded into it the way the band loads
// it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/find_child_window.h"
#include "host/band_context.h"
#include "host/command_api.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_document.h"
#include "tests/controller/plugin_browser.h"
#include "tests/host/plugin_folder.h"
#include "tests/host/test_toolbar.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace plugin_test {

class PluginBrowserTest : public ::testing::Test {
protected:
    // The test toolbar binds the commands `commandIds`, as its layout would.
    explicit PluginBrowserTest(std::vector<std::string> commandIds)
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")),
          location_(scratch_.File("galleries")) {
        plugin_ = plugins_.Add(FM_DOWNLOAD_PLUGIN, "download.so");
        windows_.layoutIds = std::move(commandIds);
    }

    // Opens the browser window, without the plug-in.
    void SetUp() override {
        browser_ = platform::WebBrowserC::Create();
        ASSERT_TRUE(browser_);
    }

    // Unloads the plug-in, when it was loaded, and closes the browser window, when it opened.
    void TearDown() override {
        if (context_) {
            context_->Unload();
        }
        if (browser_) {
            browser_->Quit();
        }
    }

    // Loads the plug-in the way the band does.
    void LoadPlugin() {
        context_ = std::make_unique<host::BandContextC>(&windows_, plugins_.Folder());
        ASSERT_NE(BuildToolBand(context_.get(), browser_.Get()), nullptr);
    }

    void Load(const std::string& address) {
        EXPECT_TRUE(Navigate(browser_.Get(), address)) << address;
    }

    void Settle() { EXPECT_TRUE(plugin_test::Settle(browser_.Get())); }

    host::CommandI* Bound(const std::string& id) const { return BoundCommand(windows_, id); }

    std::string Location() const { return LocationOf(browser_.Get()); }

    // The page window of the browser, which has the keyboard while a page is shown.
    platform::WindowHandle PageWindow() const {
        platform::WindowHandle frame = nullptr;
        browser_->GetWindow(&frame);
        return engine::FindChildWindow(frame, "Internet Explorer_Server", nullptr, 2);
    }

    // The gallery view's page is titled with the file it shows.
    std::string ShownFile() const {
        platform::ComPtrC<platform::BrowserDocumentC> document;
        browser_->GetDocument(&document);
        return document ? document->GetHtmlDocument()->GetTitle() : std::string();
    }

    // A gallery folder in the gallery location with its files and its description file.
    void MakeGallery(const std::string& name, const std::vector<std::string>& files) const {
        const std::string folder = location_ + "/" + name;
        std::filesystem::create_directories(folder);
        std::string entries;
        for (const std::string& file : files) {
            std::ofstream(folder + "/" + file) << "bytes of " << file;
            entries += "<file name=\"" + file + "\">\r\n<address>http://h/" + file +
                       "</address>\r\n</file>\r\n";
        }
        std::ofstream(folder + "/" + name + ".xml")
            << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
               "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\""
            << name << "\" type=\"gallery\">\r\n<download startpage=\"http://h/\">\r\n"
            << entries << "</download>\r\n</gallery>\r\n";
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
    // The galleries' folder; a test makes it and names it in the settings when it needs it.
    const std::string location_;
    host_test::PluginFolderC plugins_;
    host_test::TestToolBarWindowsC windows_;
    std::string plugin_;
    platform::ComPtrC<platform::WebBrowserC> browser_;
    std::unique_ptr<host::BandContextC> context_;
};

}  // namespace plugin_test
