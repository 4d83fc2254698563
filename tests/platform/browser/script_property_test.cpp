/*
 * Tests properties that host code puts on a page's script window. A name is ensured and then put
 * through the window's DispatchEx interface, read back by name and called as a function by page
 * script. Each property is kept per window and dropped with its page. ScriptFunctionC is the
 * object placed in the property and records each call made to it. A last test reads the navigator
 * user agent before and after it is set in the registry.
 */
#include <gtest/gtest.h>

#include "platform/browser/browser_document.h"
#include "platform/browser/page_window.h"
#include "platform/browser/user_agent.h"
#include "platform/registry/registry.h"
#include "tests/platform/browser/browser_test_support.h"

namespace platform {
namespace {

using browser_test::FixtureAddress;
using browser_test::IsComplete;
using browser_test::PumpUntil;

// What page script would call: records the calls of its default member.
class ScriptFunctionC final : public ComObjectC<DispatchI> {
public:
    // Names are never resolved, so the object is reached only through ids the caller already has,
    // such as DISPID_VALUE.
    HRESULT GetIDsOfNames(const std::string&, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Records every call with its id, its flags and a copy of its arguments, using an empty list
    // when no parameters are passed, and always succeeds.
    HRESULT Invoke(DISPID id, uint16_t flags, DispParamsC* params, VariantC*) override {
        calls.push_back({id, flags, params != nullptr ? params->args : std::vector<VariantC>()});
        return S_OK;
    }

    struct CallC {
        DISPID id;
        uint16_t flags;
        std::vector<VariantC> args;
    };
    std::vector<CallC> calls;
};

class ScriptPropertyTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser = WebBrowserC::Create();
        ASSERT_TRUE(browser);
    }
    void TearDown() override { browser->Quit(); }

    ComPtrC<BrowserDocumentC> Load(const std::string& address) {
        EXPECT_EQ(browser->Navigate2(address, 0, {}), S_OK);
        EXPECT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); }));
        ComPtrC<BrowserDocumentC> document;
        browser->GetDocument(&document);
        return document;
    }

    // Puts the property on a page window the way the system does: ensure, then put.
    static HRESULT PutProperty(const ComPtrC<BrowserDocumentC>& document, const std::string& name,
                               const VariantC& value) {
        // fdexNameEnsure creates the name on the window when it does not exist yet. The put needs
        // the id that this returns, and a failed ensure is passed back as the result.
        ComPtrC<DispatchExI> window = document->GetWindow().As<DispatchExI>();
        DISPID id = DISPID_UNKNOWN;
        if (const HRESULT ensure = window->GetDispID(name, fdexNameEnsure, &id); Failed(ensure)) {
            return ensure;
        }
        DispParamsC params{{value}};
        return window->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr);
    }

    // Yields an empty variant when the name is unknown; the result of the get itself is not
    // checked.
    static VariantC GetProperty(const ComPtrC<BrowserDocumentC>& document,
                                const std::string& name) {
        DISPID id = DISPID_UNKNOWN;
        VariantC value;
        if (Succeeded(document->GetWindow()->GetIDsOfNames(name, &id))) {
            DispParamsC none;
            document->GetWindow()->Invoke(id, DISPATCH_PROPERTYGET, &none, &value);
        }
        return value;
    }

    ComPtrC<WebBrowserC> browser;
    // The fixture is made per test, so each test gets a new recorder whose calls list starts
    // empty.
    ComPtrC<ScriptFunctionC> function = MakeComObject<ScriptFunctionC>();
};

TEST_F(ScriptPropertyTest, EnsurePutAndGetOnThePageWindowAndItsFrames) {
    const ComPtrC<BrowserDocumentC> top = Load(FixtureAddress("framed.htm"));
    ASSERT_TRUE(top);
    const ComPtrC<DispatchI> value(function.Get());
    std::vector<ComPtrC<BrowserDocumentC>> documents = {top};
    for (const ComPtrC<WebBrowserI>& frame : top->GetFrameBrowsers()) {
        ComPtrC<BrowserDocumentC> document;
        ASSERT_EQ(frame->GetDocument(&document), S_OK);
        documents.push_back(document);
    }
    ASSERT_EQ(documents.size(), 3u);
    for (const ComPtrC<BrowserDocumentC>& document : documents) {
        DISPID id = DISPID_UNKNOWN;
        // A lookup without the ensure flag does not create the name.
        EXPECT_EQ(document->GetWindow()->GetDispID("fetchmere", 0, &id), DISP_E_UNKNOWNNAME);
        ASSERT_EQ(PutProperty(document, "fetchmere", VariantC::Dispatch(value)), S_OK);
        EXPECT_EQ(GetProperty(document, "fetchmere"), VariantC::Dispatch(value));
        // Names are case-sensitive, as page script sees them.
        EXPECT_TRUE(GetProperty(document, "Fetchmere").IsEmpty());
    }
    // Each window has its own properties.
    ASSERT_EQ(PutProperty(documents[1], "other", VariantC::Int32(3)), S_OK);
    // The property was put on the first frame's window only, so the top window still has no such
    // name.
    EXPECT_TRUE(GetProperty(documents[0], "other").IsEmpty());
}

TEST_F(ScriptPropertyTest, PageScriptCallsThePropertyAsAFunction) {
    const ComPtrC<BrowserDocumentC> document = Load(FixtureAddress("plain.htm"));
    ASSERT_EQ(
        PutProperty(document, "fetchmere", VariantC::Dispatch(ComPtrC<DispatchI>(function.Get()))),
        S_OK);
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(document->GetWindow()->GetIDsOfNames("fetchmere", &id), S_OK);
    DispParamsC params{{VariantC::String("download:http://h/a.jpg*http://h/")}};
    // Calling the property as a method forwards the call to the object's default member, with the
    // arguments unchanged.
    ASSERT_EQ(document->GetWindow()->Invoke(id, DISPATCH_METHOD, &params, nullptr), S_OK);
    ASSERT_EQ(function->calls.size(), 1u);
    EXPECT_EQ(function->calls[0].id, DISPID_VALUE);
    EXPECT_EQ(function->calls[0].args, params.args);

    // A property that holds no object cannot be called.
    ASSERT_EQ(PutProperty(document, "fetchmere", VariantC::Dispatch(nullptr)), S_OK);
    EXPECT_EQ(document->GetWindow()->Invoke(id, DISPATCH_METHOD, &params, nullptr),
              DISP_E_TYPEMISMATCH);
    // A put takes exactly one value.
    DispParamsC two{{VariantC::Int32(1), VariantC::Int32(2)}};
    EXPECT_EQ(document->GetWindow()->Invoke(id, DISPATCH_PROPERTYPUT, &two, nullptr),
              DISP_E_BADPARAMCOUNT);
    // An id 100 past the ensured one is refused as an unknown member.
    EXPECT_EQ(document->GetWindow()->Invoke(id + 100, DISPATCH_PROPERTYGET, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST_F(ScriptPropertyTest, PropertiesGoWithTheirPage) {
    const ComPtrC<BrowserDocumentC> first = Load(FixtureAddress("plain.htm"));
    ASSERT_EQ(
        PutProperty(first, "fetchmere", VariantC::Dispatch(ComPtrC<DispatchI>(function.Get()))),
        S_OK);
    const ComPtrC<BrowserDocumentC> second = Load(FixtureAddress("second.htm"));
    EXPECT_TRUE(GetProperty(second, "fetchmere").IsEmpty());
    // The page that went let go of the object it held.
    EXPECT_EQ(function->AddRef(), 2u);
    function->Release();
}

TEST_F(ScriptPropertyTest, UserAgentFollowsTheSetting) {
    // With no setting, the window reports the built-in default user agent string.
    EXPECT_EQ(Load("about:blank")->GetWindow()->GetNavigatorUserAgent(),
              "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0;)");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, kUserAgentKey, &key), ERROR_SUCCESS);
    const std::string text = "Test agent/1.0";
    // The text is written as the key's default value, including its terminating null, and takes
    // effect on the next page load.
    ASSERT_EQ(
        RegSetValue(key, "", REG_SZ,
                    std::span(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1)),
        ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(Load(FixtureAddress("plain.htm"))->GetWindow()->GetNavigatorUserAgent(), text);
    // Removes the key so that later tests see the default again.
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, kUserAgentKey), ERROR_SUCCESS);
}

}  // namespace
}  // namespace platform
