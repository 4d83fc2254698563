/*
 * Runs the save-to-gallery context-menu entry against a test page of links and images. The page
 * script fixture supplies the browser, the page and a recording dispatch object. Each setup loads
 * the host library, writes the menu entry pointing at that library's DownloadToGallery.htm
 * resource, and loads the links page. Run then invokes the first context-menu extension read back
 * on one element. The tests check the text the page hands to a property put on the page, the same
 * result from libraries in folders with odd names, and the alert shown when the property is
 * absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/base/module.h"
#include "platform/base/percent_encoding.h"
#include "platform/browser/context_menu_extension.h"
#include "tests/platform/browser/page_script_fixture.h"
#include "tests/platform/browser/save_to_gallery_entry.h"
#include "tests/support/odd_folder_names.h"
#include "tests/support/scratch_dir.h"

namespace host {

namespace {

using browser_test::PageScriptTest;

// Stars appear in link and image addresses so the tests can see them encoded. The picture image
// sits inside a link, so that one element has two addresses.
constexpr char kLinks[] = R"P(<html><body>
<a id="link" href="http://h/page.htm">a page</a>
<a id="starred" href="http://h/a*b.htm">a star</a>
<a id="picture-link" href="http://h/big*.htm"><img id="picture" src="http://h/a*.jpg"></a>
<img id="bare" src="http://h/b.jpg">
</body></html>)P";

class ContextMenuPageTest : public PageScriptTest {
protected:
    void SetUp() override {
        PageScriptTest::SetUp();
        UseHostLibrary(FM_HOSTREL);
        Load(Page("links.htm", kLinks));
    }

    void TearDown() override {
        PageScriptTest::TearDown();
        // Every library loaded during the test is freed after the base fixture's TearDown has run.
        for (const platform::ModuleHandle library : hostLibraries_) {
            platform::FreeLibrary(library);
        }
    }

    // Loads the host library at that path and writes its entry as the registration writes it:
    // the address of the library's page.
    void UseHostLibrary(const std::string& path) {
        const platform::ModuleHandle library = platform::LoadLibrary(path.c_str());
        ASSERT_NE(library, nullptr) << path;
        hostLibraries_.push_back(library);
        browser_test::WriteSaveToGalleryEntry(
            platform::MakeResAddress(path, "DownloadToGallery.htm"));
    }

    platform::HRESULT Run(const char* element) {
        // front() takes the first extension read back, which the tests expect to be the entry
        // written during setup.
        return platform::RunContextMenuExtension(*browser, *Element(element),
                                                 platform::ReadContextMenuExtensions().front());
    }

    std::vector<platform::ModuleHandle> hostLibraries_;
};

TEST_F(ContextMenuPageTest, HandsTheLinksToThePropertyWithStarsEncoded) {
    // The property holds the recording object, so the page's call lands in called->calls.
    PutProperty("fetchmere",
                platform::VariantC::Dispatch(platform::ComPtrC<platform::DispatchI>(called.Get())));
    const struct {
        const char* element;
        const char* text;
    } cases[] = {
        {"link", "download:http://h/page.htm"},
        {"starred", "download:http://h/a%2Ab.htm"},
        {"picture", "download:http://h/a%2A.jpg*http://h/big%2A.htm"},
        {"bare", "download:http://h/b.jpg"},
    };
    for (const auto& c : cases) {
        called->calls.clear();
        ASSERT_EQ(Run(c.element), platform::S_OK) << c.element;
        ASSERT_EQ(called->calls.size(), 1u) << c.element;
        EXPECT_EQ(called->calls[0],
                  std::vector<platform::VariantC>{platform::VariantC::String(c.text)});
    }
    // With the property present, the page must not alert.
    EXPECT_TRUE(answerer.alerts.empty());
}

TEST_F(ContextMenuPageTest, TheEntryRunsFromAFolderWhoseNameItsAddressEscapes) {
    PutProperty("fetchmere",
                platform::VariantC::Dispatch(platform::ComPtrC<platform::DispatchI>(called.Get())));
    test_support::ScratchDirC scratch;
    for (const char* name : test_support::kOddFolderNames) {
        // Copying the library into each odd folder means the page loads only if the resource
        // address escapes that folder's name.
        const std::string library = scratch.File(std::string(name) + "/hostrel.so");
        std::filesystem::create_directories(scratch.File(name));
        std::filesystem::copy_file(FM_HOSTREL, library);
        UseHostLibrary(library);
        called->calls.clear();
        ASSERT_EQ(Run("link"), platform::S_OK) << name;
        ASSERT_EQ(called->calls.size(), 1u) << name;
        EXPECT_EQ(called->calls[0], std::vector<platform::VariantC>{
                                        platform::VariantC::String("download:http://h/page.htm")});
    }
    EXPECT_TRUE(answerer.alerts.empty());
}

TEST_F(ContextMenuPageTest, WithoutTheToolbarThePageAlerts) {
    // No property was put on the page, so it alerts instead of calling.
    ASSERT_EQ(Run("link"), platform::S_OK);
    EXPECT_EQ(answerer.alerts, std::vector<std::string>{"Please open the Fetchmere."});
}

}  // namespace

}  // namespace host
