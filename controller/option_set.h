// An option set: the named, typed options of one registry key and, optionally, of one page
// among the plug-in's resources, which talks back to the set through action addresses under
// its own address ("options.htm/OnOk"). Every walk over the options goes in the byte order of
// their names. Used on the thread of the browser window that owns it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "controller/option_binder.h"
#include "platform/base/window_handle.h"

namespace platform {
class WebBrowserI;
}

namespace controller {

// How much of an option file a load took.
enum class OptionFileLoad {
    kLoaded,  // every element of the file was read
    // the file is an options file, but some elements name no preset option of the set or hold a
    // value of the wrong form or out of range: those were passed over, the rest was read
    kPartly,
    kFailed,  // not well-formed, another root element, or not readable: nothing was read
};

class OptionSetC {
public:
    OptionSetC(std::string keyPath, std::string modulePath, std::string pageName);
    ~OptionSetC();
    OptionSetC(const OptionSetC&) = delete;
    OptionSetC& operator=(const OptionSetC&) = delete;

    // Adds an option with its binder of the kind; the stored registry value replaces the
    // default. Each name is added once.
    void Add(const std::string& name, bool inPreset, BinderKind kind, OptionVariantC value);
    void AddBinder(const std::string& name, std::unique_ptr<OptionBinderC> binder);
    void AddList(const std::string& name, bool inPreset, BinderKind kind, OptionVariantC value,
                 EditCallback callback, uintptr_t context);

    OptionBinderC* GetBinder(const std::string& name) const;
    // The value of the option; the neutral value without such an option.
    bool GetBool(const std::string& name) const;
    int32_t GetInt(const std::string& name) const;
    double GetDouble(const std::string& name) const;
    std::string GetString(const std::string& name) const;
    // The list (the On list of a pair), valid until the option's value is replaced; none
    // without one.
    const OptionListC* GetList(const std::string& name) const;
    const OptionListC* GetOffList(const std::string& name) const;

    const std::string& GetKeyPath() const { return keyPath_; }
    const std::string& GetPageName() const { return pageName_; }

    // Shows the page in the browser and waits for it; then fills it when asked.
    void OpenPage(platform::WebBrowserI* browser, bool fill);
    // The page's action addresses; true when the address was the set's to handle. `changed`
    // (when given) tells whether the page's OK took the options; when the registry refused
    // them, they hold in memory and the user is told that they were not saved.
    bool OnNavigate(platform::WebBrowserI* browser, platform::WindowHandle owner,
                    const std::string& address, bool* changed, bool goBackOnOk,
                    const std::string& folder);
    // With a browser every binder reads its element first; then every option is written to
    // the registry. False when the registry refused any of them.
    bool ReadPage(platform::WebBrowserI* browser);
    // Whether the address is the page's address or continues behind it.
    bool IsPageUrl(const std::string& address) const;
    // Reads every option again from the registry and writes it into the page.
    void FillPage(platform::WebBrowserI* browser);
    // Reads every option again from the registry (values that are missing stay).
    void ReadRegistry();

    // An option preset file: its in-preset options read into the values (elements of other
    // options are not taken, and make the load partial), written from the in-preset options.
    OptionFileLoad LoadXml(const std::string& path);
    bool SaveXml(const std::string& path) const;

    // The "Save Options" and "Load Options" dialogs. `folder` is the dialogs' first folder
    // (none when empty), `fileName` the first name of the save dialog.
    void SaveAsFile(platform::WebBrowserI* browser, platform::WindowHandle owner,
                    const std::string& folder, const std::string& fileName);
    void LoadFromFile(platform::WebBrowserI* browser, platform::WindowHandle owner,
                      const std::string& folder);

    // The options in name order.
    const std::map<std::string, std::unique_ptr<OptionBinderC>>& GetBinders() const {
        return binders_;
    }

private:
    std::string PagePath() const { return modulePath_ + "/" + pageName_; }
    bool IsPageAction(const std::string& action, const std::string& address) const;
    void WritePage(platform::WebBrowserI* browser);

    std::map<std::string, std::unique_ptr<OptionBinderC>> binders_;
    const std::string keyPath_;
    const std::string modulePath_;
    const std::string pageName_;
};

// A set with no options.
std::unique_ptr<OptionSetC> CreateOptionSet(const std::string& keyPath,
                                            const std::string& modulePath,
                                            const std::string& pageName);

}  // namespace controller
