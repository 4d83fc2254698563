// A binder joins one option of an option set to the element of the set's page whose name is
// the option's name: it owns the option's value, writes it into the page, reads it back and
// handles the page's action addresses for the option.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controller/option_variant.h"
#include "platform/base/window_handle.h"

namespace platform {
class WebBrowserI;
}

namespace controller {

// Edits an option's value (which it may replace); true when it changed the value. The context
// is the one given with the callback.
using EditCallback = std::function<bool(OptionVariantC* value, uintptr_t context)>;

enum class BinderKind : int32_t {
    kCheckBox = 0,
    kClickInt = 1,
    kIntEdit = 2,
    kDoubleEdit = 3,
    kTextEdit = 4,
    kListEdit = 5,
    kListPairEdit = 6,
    kFolderEdit = 7,
    kListPairEdit2 = 8,  // the same binder as kListPairEdit
};

class OptionBinderC {
public:
    OptionBinderC(BinderKind kind, std::string name, OptionVariantC value, bool inPreset)
        : kind_(kind), name_(std::move(name)), value_(std::move(value)), inPreset_(inPreset) {}
    virtual ~OptionBinderC() = default;
    OptionBinderC(const OptionBinderC&) = delete;
    OptionBinderC& operator=(const OptionBinderC&) = delete;

    BinderKind GetKind() const { return kind_; }
    const std::string& GetName() const { return name_; }
    // A copy of the value that shares its content.
    OptionVariantC GetValue() const { return value_; }
    void SetValue(OptionVariantC value) { value_ = std::move(value); }
    bool IsInPreset() const { return inPreset_; }
    void SetEditCallback(EditCallback callback, uintptr_t context) {
        callback_ = std::move(callback);
        context_ = context;
    }

    // Reads the page element into the value; a missing element leaves the value.
    virtual void ReadFromPage(platform::WebBrowserI* browser) = 0;
    // Writes the value into the page element; a missing element changes nothing.
    virtual void WriteToPage(platform::WebBrowserI* browser) = 0;
    // An action address of the page (`pagePath` is the module path, "/" and the page name);
    // true when the binder handled it.
    virtual bool OnPageEvent(platform::WebBrowserI* browser, platform::WindowHandle owner,
                             const std::string& pagePath, const std::string& address);

protected:
    bool CallEditCallback(OptionVariantC* value) const;
    bool HasEditCallback() const { return static_cast<bool>(callback_); }

private:
    const BinderKind kind_;
    const std::string name_;
    OptionVariantC value_;
    EditCallback callback_;
    uintptr_t context_ = 0;
    const bool inPreset_;
};

// The binder of the kind with the default value, which the option's registry value under
// `keyPath` replaces when it reads.
std::unique_ptr<OptionBinderC> CreateOptionBinder(const std::string& keyPath,
                                                  const std::string& name, bool inPreset,
                                                  BinderKind kind, OptionVariantC value);

}  // namespace controller
