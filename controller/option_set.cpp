/*
 * Holds an option set's binders in a map ordered by name and moves their values between the
 * registry, the browser page and memory. Values are read from the registry when options are added
 * and again by ReadRegistry. WritePage pushes the values in memory into the page; ReadPage pulls
 * the page into memory and writes the registry. OnNavigate routes the page's addresses: binder
 * events first, then the save, load, OK and cancel actions.
 */
#include "controller/option_set.h"

#include "controller/option_dialogs.h"

#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/ui/dialog_messages.h"

using engine::IsSameUrl;
using engine::IsSameUrlPrefix;
using engine::NavigateAndWait;

namespace controller {

OptionSetC::OptionSetC(std::string keyPath, std::string modulePath, std::string pageName)
    : keyPath_(std::move(keyPath)),
      modulePath_(std::move(modulePath)),
      pageName_(std::move(pageName)) {}

OptionSetC::~OptionSetC() = default;

std::unique_ptr<OptionSetC> CreateOptionSet(const std::string& keyPath,
                                            const std::string& modulePath,
                                            const std::string& pageName) {
    return std::make_unique<OptionSetC>(keyPath, modulePath, pageName);
}

void OptionSetC::Add(const std::string& name, bool inPreset, BinderKind kind,
                     OptionVariantC value) {
    // Assigning into the map replaces any binder already held under the name.
    binders_[name] = CreateOptionBinder(keyPath_, name, inPreset, kind, std::move(value));
}

void OptionSetC::AddBinder(const std::string& name, std::unique_ptr<OptionBinderC> binder) {
    // The binder arrives with its own value, so the registry is read here to let a stored value
    // replace it.
    binder->GetValue().RegRead(keyPath_, name);
    binders_[name] = std::move(binder);
}

void OptionSetC::AddList(const std::string& name, bool inPreset, BinderKind kind,
                         OptionVariantC value, EditCallback callback, uintptr_t context) {
    std::unique_ptr<OptionBinderC> binder =
        CreateOptionBinder(keyPath_, name, inPreset, kind, std::move(value));
    binder->SetEditCallback(std::move(callback), context);
    binders_[name] = std::move(binder);
}

OptionBinderC* OptionSetC::GetBinder(const std::string& name) const {
    const auto found = binders_.find(name);
    return found != binders_.end() ? found->second.get() : nullptr;
}

bool OptionSetC::GetBool(const std::string& name) const {
    const OptionBinderC* binder = GetBinder(name);
    // A missing option reads as false here, and as 0, 0.0, an empty string or no list in the
    // getters below.
    return binder != nullptr && binder->GetValue().AsBool();
}

int32_t OptionSetC::GetInt(const std::string& name) const {
    const OptionBinderC* binder = GetBinder(name);
    return binder != nullptr ? binder->GetValue().AsInt() : 0;
}

double OptionSetC::GetDouble(const std::string& name) const {
    const OptionBinderC* binder = GetBinder(name);
    return binder != nullptr ? binder->GetValue().AsDouble() : 0.0;
}

std::string OptionSetC::GetString(const std::string& name) const {
    const OptionBinderC* binder = GetBinder(name);
    return binder != nullptr ? binder->GetValue().AsString() : std::string();
}

const OptionListC* OptionSetC::GetList(const std::string& name) const {
    const OptionBinderC* binder = GetBinder(name);
    return binder != nullptr ? binder->GetValue().AsList() : nullptr;
}

const OptionListC* OptionSetC::GetOffList(const std::string& name) const {
    const OptionBinderC* binder = GetBinder(name);
    return binder != nullptr ? binder->GetValue().AsOffList() : nullptr;
}

void OptionSetC::OpenPage(platform::WebBrowserI* browser, bool fill) {
    NavigateAndWait(browser, modulePath_, pageName_);
    if (fill) {
        FillPage(browser);
    }
}

void OptionSetC::ReadRegistry() {
    for (const auto& [name, binder] : binders_) {
        binder->GetValue().RegRead(keyPath_, name);
    }
}

void OptionSetC::FillPage(platform::WebBrowserI* browser) {
    // Reloading first means the page shows what is stored, dropping values that were changed only
    // in memory.
    ReadRegistry();
    WritePage(browser);
}

void OptionSetC::WritePage(platform::WebBrowserI* browser) {
    for (const auto& entry : binders_) {
        entry.second->WriteToPage(browser);
    }
}

bool OptionSetC::ReadPage(platform::WebBrowserI* browser) {
    bool stored = true;
    for (const auto& [name, binder] : binders_) {
        // Without a browser, the values already in memory are written as they are.
        if (browser != nullptr) {
            binder->ReadFromPage(browser);
        }
        // The write comes before the && so that every option is still written after one write has
        // failed.
        stored = binder->GetValue().RegWrite(keyPath_, name) && stored;
    }
    return stored;
}

bool OptionSetC::IsPageUrl(const std::string& address) const {
    return IsSameUrlPrefix(modulePath_.c_str(), pageName_.c_str(), address.c_str(), nullptr);
}

bool OptionSetC::IsPageAction(const std::string& action, const std::string& address) const {
    return IsSameUrl(modulePath_.c_str(), (pageName_ + "/" + action).c_str(), address.c_str());
}

bool OptionSetC::OnNavigate(platform::WebBrowserI* browser, platform::WindowHandle owner,
                            const std::string& address, bool* changed, bool goBackOnOk,
                            const std::string& folder) {
    if (changed != nullptr) {
        *changed = false;
    }
    // Addresses that do not contain the page name anywhere are not the set's, and an empty page
    // name means the set has no page.
    if (pageName_.empty() || address.find(pageName_) == std::string::npos) {
        return false;
    }
    const std::string pagePath = PagePath();
    for (const auto& entry : binders_) {
        // Binders are asked first, in name order, and the first one that claims the address ends
        // the routing.
        if (entry.second->OnPageEvent(browser, owner, pagePath, address)) {
            return true;
        }
    }
    if (IsPageAction("OnSaveAsFile", address)) {
        SaveAsFile(browser, owner, folder, {});
        return true;
    }
    if (IsPageAction("OnLoadFromFile", address)) {
        LoadFromFile(browser, owner, folder);
        return true;
    }
    if (IsPageAction("OnOk", address)) {
        // Even when storing fails, going back and setting *changed still happen, because the
        // values are already held in memory.
        if (!ReadPage(browser)) {
            GetOptionDialogs().ShowMessage(owner, "The options could not be saved.", "Options",
                                           platform::MB_OK);
        }
        if (goBackOnOk && browser != nullptr) {
            browser->GoBack();
        }
        if (changed != nullptr) {
            *changed = true;
        }
        return true;
    }
    if (IsPageAction("OnCancel", address)) {
        // Cancel reads the registry again, replacing in-memory values of options that have stored
        // values.
        ReadRegistry();
        if (browser != nullptr) {
            browser->GoBack();
        }
        return true;
    }
    // Any other address under the page's own path is still claimed as the set's, though nothing is
    // done with it.
    return IsSameUrlPrefix(modulePath_.c_str(), (pageName_ + "/").c_str(), address.c_str(),
                           nullptr);
}

}  // namespace controller
