// The binder kinds of the options page: check box, radio group, number and text fields,
// select lists, the On and Off select pair and the folder field.
#pragma once

#include "controller/option_binder.h"

namespace controller {

class CheckBoxBinderC final : public OptionBinderC {
public:
    CheckBoxBinderC(const std::string& name, OptionVariantC value, bool inPreset)
        : OptionBinderC(BinderKind::kCheckBox, name, std::move(value), inPreset) {}
    void ReadFromPage(platform::WebBrowserI* browser) override;
    void WriteToPage(platform::WebBrowserI* browser) override;
};

// Radio buttons of one name; the value is the index of the checked one.
class ClickIntBinderC final : public OptionBinderC {
public:
    ClickIntBinderC(const std::string& name, OptionVariantC value, bool inPreset)
        : OptionBinderC(BinderKind::kClickInt, name, std::move(value), inPreset) {}
    void ReadFromPage(platform::WebBrowserI* browser) override;
    void WriteToPage(platform::WebBrowserI* browser) override;
};

// A number field in which 0 shows as an empty field.
class IntEditBinderC final : public OptionBinderC {
public:
    IntEditBinderC(const std::string& name, OptionVariantC value, bool inPreset)
        : OptionBinderC(BinderKind::kIntEdit, name, std::move(value), inPreset) {}
    void ReadFromPage(platform::WebBrowserI* browser) override;
    void WriteToPage(platform::WebBrowserI* browser) override;
};

// A number field with one decimal.
class DoubleEditBinderC final : public OptionBinderC {
public:
    DoubleEditBinderC(const std::string& name, OptionVariantC value, bool inPreset)
        : OptionBinderC(BinderKind::kDoubleEdit, name, std::move(value), inPreset) {}
    void ReadFromPage(platform::WebBrowserI* browser) override;
    void WriteToPage(platform::WebBrowserI* browser) override;
};

class TextEditBinderC : public OptionBinderC {
public:
    TextEditBinderC(BinderKind kind, const std::string& name, OptionVariantC value, bool inPreset)
        : OptionBinderC(kind, name, std::move(value), inPreset) {}
    void ReadFromPage(platform::WebBrowserI* browser) override;
    void WriteToPage(platform::WebBrowserI* browser) override;
};

// A text field whose "OnBrowse" action picks a folder with the folder chooser.
class FolderEditBinderC final : public TextEditBinderC {
public:
    FolderEditBinderC(const std::string& name, OptionVariantC value, bool inPreset)
        : TextEditBinderC(BinderKind::kFolderEdit, name, std::move(value), inPreset) {}
    bool OnPageEvent(platform::WebBrowserI* browser, platform::WindowHandle owner,
                     const std::string& pagePath, const std::string& address) override;
};

// A select element whose options are the list; "OnEdit" runs the edit callback.
class ListEditBinderC final : public OptionBinderC {
public:
    ListEditBinderC(const std::string& name, OptionVariantC value, bool inPreset)
        : OptionBinderC(BinderKind::kListEdit, name, std::move(value), inPreset) {}
    void ReadFromPage(platform::WebBrowserI* browser) override;
    void WriteToPage(platform::WebBrowserI* browser) override;
    bool OnPageEvent(platform::WebBrowserI* browser, platform::WindowHandle owner,
                     const std::string& pagePath, const std::string& address) override;
};

// The select elements name + "On" and name + "Off"; "OnEdit" edits both lists as one.
class ListPairEditBinderC final : public OptionBinderC {
public:
    ListPairEditBinderC(const std::string& name, OptionVariantC value, bool inPreset)
        : OptionBinderC(BinderKind::kListPairEdit, name, std::move(value), inPreset) {}
    void ReadFromPage(platform::WebBrowserI* browser) override;
    void WriteToPage(platform::WebBrowserI* browser) override;
    bool OnPageEvent(platform::WebBrowserI* browser, platform::WindowHandle owner,
                     const std::string& pagePath, const std::string& address) override;
};

}  // namespace controller
