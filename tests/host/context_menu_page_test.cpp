#include <gtest/gtest.h>

#include <span>

#include "platform/base/module.h"
#include "platform/browser/context_menu_extension.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "tests/platform/browser/page_script_fixture.h"

namespace {

using browser_test::PageScriptTest;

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
        platform::ScopedKeyC key;
        ASSERT_EQ(platform::RegCreateKey(platform::HKEY_CURRENT_USER,
                                         std::string(platform::kMenuExtKey) + "\\Save To Gallery",
                                         key.Out()),
                  platform::ERROR_SUCCESS);
        // As the registration writes it: the page resource of the host library, loaded.
        hostLibrary_ = platform::LoadLibrary(FM_HOSTREL);
        ASSERT_NE(hostLibrary_, nullptr);
        const std::string address = std::string("res://") + FM_HOSTREL + "/DownloadToGallery.htm";
        ASSERT_EQ(platform::RegSetValue(key.Get(), "", platform::REG_SZ,
                                        std::span(reinterpret_cast<const uint8_t*>(address.c_str()),
                                                  address.size() + 1)),
                  platform::ERROR_SUCCESS);
        const uint8_t contexts = 0x22;
        ASSERT_EQ(platform::RegSetValue(key.Get(), "Contexts", platform::REG_BINARY,
                                        std::span(&contexts, 1)),
                  platform::ERROR_SUCCESS);
        Load(Page("links.htm", kLinks));
    }

    void TearDown() override {
        PageScriptTest::TearDown();
        if (hostLibrary_ != nullptr) {
            platform::FreeLibrary(hostLibrary_);
        }
    }

    platform::HRESULT Run(const char* element) {
        return platform::RunContextMenuExtension(*browser, *Element(element),
                                                 platform::ReadContextMenuExtensions().front());
    }

    platform::ModuleHandle hostLibrary_ = nullptr;
};

TEST_F(ContextMenuPageTest, HandsTheLinksToThePropertyWithStarsEncoded) {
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
    EXPECT_TRUE(answerer.alerts.empty());
}

TEST_F(ContextMenuPageTest, WithoutTheToolbarThePageAlerts) {
    ASSERT_EQ(Run("link"), platform::S_OK);
    EXPECT_EQ(answerer.alerts, std::vector<std::string>{"Please open the Fetchmere."});
}

}  // namespace
