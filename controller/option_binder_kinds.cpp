/*
 * Implements each binder kind's transfer between its option value and the page elements, plus the
 * action addresses of the folder and list kinds. A read replaces the value only when its element
 * is found, and a write without the element does nothing. An action handler first matches the
 * address against the page path and an action named after the option. It then reads the page,
 * changes the value through a dialog or the edit callback, and writes the value back.
 */
#include "controller/option_binder_kinds.h"

#include <cstdio>
#include <cstdlib>

#include "controller/option_dialogs.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"

using engine::GetInputElement;
using engine::GetInputTextElement;
using engine::GetSelectElement;
using engine::GetSelectOptions;
using engine::IsSameUrl;
using engine::SetSelectOptions;

namespace controller {

namespace {

// The maximum length of the initial folder handed to the folder chooser.
constexpr size_t kMaxPath = 260;

// IsSameUrl decides whether the address is that action under the page path.
bool IsAction(const std::string& pagePath, const std::string& action, const std::string& address) {
    return IsSameUrl(pagePath.c_str(), action.c_str(), address.c_str());
}

// The texts of a select element; false without the element.
bool ReadSelect(platform::WebBrowserI* browser, const std::string& name, OptionListC* list) {
    const auto select = GetSelectElement(browser, name);
    if (!select) {
        return false;
    }
    *list = GetSelectOptions(*select);
    return true;
}

void WriteSelect(platform::WebBrowserI* browser, const std::string& name, const OptionListC* list) {
    const auto select = GetSelectElement(browser, name);
    if (select) {
        // A null list empties the select's options.
        SetSelectOptions(*select, list != nullptr ? *list : OptionListC());
    }
}

}  // namespace

void CheckBoxBinderC::ReadFromPage(platform::WebBrowserI* browser) {
    if (const auto box = GetInputElement(browser, GetName())) {
        SetValue(MakeBoolOption(box->IsChecked()));
    }
}

void CheckBoxBinderC::WriteToPage(platform::WebBrowserI* browser) {
    if (const auto box = GetInputElement(browser, GetName())) {
        box->SetChecked(GetValue().AsBool());
    }
}

void ClickIntBinderC::ReadFromPage(platform::WebBrowserI* browser) {
    // Walks the buttons of the name by index until one is checked or none remain. If none is
    // checked, the value stays as it was.
    for (size_t index = 0;; ++index) {
        const auto button = GetInputElement(browser, GetName(), index);
        if (!button) {
            return;
        }
        if (button->IsChecked()) {
            SetValue(MakeIntOption(static_cast<int32_t>(index)));
            return;
        }
    }
}

void ClickIntBinderC::WriteToPage(platform::WebBrowserI* browser) {
    const int32_t index = GetValue().AsInt();
    // A negative index leaves every button as it is.
    if (index < 0) {
        return;
    }
    if (const auto button = GetInputElement(browser, GetName(), static_cast<size_t>(index))) {
        button->SetChecked(true);
        // Also fires a click event on the button, so page script listening for clicks sees the
        // change.
        button.GetPage()->FireEvent(*button, "click");
    }
}

void IntEditBinderC::ReadFromPage(platform::WebBrowserI* browser) {
    if (const auto field = GetInputTextElement(browser, GetName())) {
        // atoi gives 0 for empty or non-numeric text, which matches WriteToPage showing 0 as an
        // empty field.
        SetValue(MakeIntOption(std::atoi(field->GetValue().c_str())));
    }
}

void IntEditBinderC::WriteToPage(platform::WebBrowserI* browser) {
    if (const auto field = GetInputTextElement(browser, GetName())) {
        const int32_t value = GetValue().AsInt();
        // For example, 0 shows as an empty field and 12 shows as "12".
        field->SetValue(value == 0 ? std::string() : std::to_string(value));
    }
}

void DoubleEditBinderC::ReadFromPage(platform::WebBrowserI* browser) {
    if (const auto field = GetInputTextElement(browser, GetName())) {
        double value = 0.0;
        // Text that does not begin with a number reads as 0.0.
        if (std::sscanf(field->GetValue().c_str(), "%lf", &value) != 1) {
            value = 0.0;
        }
        SetValue(MakeDoubleOption(value));
    }
}

void DoubleEditBinderC::WriteToPage(platform::WebBrowserI* browser) {
    if (const auto field = GetInputTextElement(browser, GetName())) {
        char text[512];
        // One decimal is written, so 3.14159 shows as "3.1" and reads back as 3.1.
        std::snprintf(text, sizeof text, "%.01lf", GetValue().AsDouble());
        field->SetValue(text);
    }
}

void TextEditBinderC::ReadFromPage(platform::WebBrowserI* browser) {
    if (const auto field = GetInputTextElement(browser, GetName())) {
        SetValue(MakeStringOption(field->GetValue()));
    }
}

void TextEditBinderC::WriteToPage(platform::WebBrowserI* browser) {
    if (const auto field = GetInputTextElement(browser, GetName())) {
        field->SetValue(GetValue().AsString());
    }
}

bool FolderEditBinderC::OnPageEvent(platform::WebBrowserI* browser, platform::WindowHandle owner,
                                    const std::string& pagePath, const std::string& address) {
    // The action is "OnBrowse" followed by the option name.
    if (!IsAction(pagePath, "OnBrowse" + GetName(), address)) {
        return false;
    }
    // The chooser starts at the text before the value's last backslash, or before its last slash
    // if there is no backslash. For example, "C:\a\b" gives "C:\a". A value with neither separator
    // is used whole.
    std::string initial = GetValue().AsString();
    size_t cut = initial.rfind('\\');
    if (cut == std::string::npos) {
        cut = initial.rfind('/');
    }
    if (cut != std::string::npos) {
        initial.resize(cut);
    }
    // Text longer than kMaxPath is cut to kMaxPath characters.
    if (initial.size() > kMaxPath) {
        initial.resize(kMaxPath);
    }
    const std::string chosen = GetOptionDialogs().ChooseFolder(owner, initial);
    // An empty result keeps the value and the page unchanged, but the action still counts as
    // handled.
    if (!chosen.empty()) {
        SetValue(MakeStringOption(chosen));
        WriteToPage(browser);
    }
    return true;
}

void ListEditBinderC::ReadFromPage(platform::WebBrowserI* browser) {
    OptionListC list;
    if (ReadSelect(browser, GetName(), &list)) {
        SetValue(MakeListOption(std::move(list)));
    }
}

void ListEditBinderC::WriteToPage(platform::WebBrowserI* browser) {
    WriteSelect(browser, GetName(), GetValue().AsList());
}

bool ListEditBinderC::OnPageEvent(platform::WebBrowserI* browser, platform::WindowHandle,
                                  const std::string& pagePath, const std::string& address) {
    // Without an edit callback, the action is left unhandled.
    if (!IsAction(pagePath, "OnEdit" + GetName(), address) || !HasEditCallback()) {
        return false;
    }
    // Reading first makes the callback edit what the page currently shows.
    ReadFromPage(browser);
    OptionVariantC value = GetValue();
    // The value is replaced only when the callback reports a change. The page is rewritten either
    // way.
    if (CallEditCallback(&value)) {
        SetValue(value);
    }
    WriteToPage(browser);
    return true;
}

void ListPairEditBinderC::ReadFromPage(platform::WebBrowserI* browser) {
    OptionListC on;
    OptionListC off;
    // Both selects must exist; if either is missing, the value stays.
    if (ReadSelect(browser, GetName() + "On", &on) &&
        ReadSelect(browser, GetName() + "Off", &off)) {
        SetValue(MakeListPairOption(std::move(on), std::move(off)));
    }
}

void ListPairEditBinderC::WriteToPage(platform::WebBrowserI* browser) {
    const OptionVariantC value = GetValue();
    WriteSelect(browser, GetName() + "On", value.AsList());
    WriteSelect(browser, GetName() + "Off", value.AsOffList());
}

bool ListPairEditBinderC::OnPageEvent(platform::WebBrowserI* browser, platform::WindowHandle,
                                      const std::string& pagePath, const std::string& address) {
    if (!IsAction(pagePath, "OnEdit" + GetName(), address) || !HasEditCallback()) {
        return false;
    }
    ReadFromPage(browser);
    const OptionVariantC current = GetValue();
    // A missing list counts as empty.
    const OptionListC currentOn = current.AsList() != nullptr ? *current.AsList() : OptionListC();
    const OptionListC currentOff =
        current.AsOffList() != nullptr ? *current.AsOffList() : OptionListC();
    // The callback edits a single list: the On entries followed by the Off entries.
    OptionVariantC all = MakeListOption(ConcatLists(currentOn, currentOff));
    // If the callback reports no change, the value and the page stay as read, and the action is
    // still handled.
    if (!CallEditCallback(&all)) {
        return true;
    }
    const OptionListC edited = all.AsList() != nullptr ? *all.AsList() : OptionListC();
    OptionListC on = currentOn;
    // The new On and Off lists come from FilterList, applied to the previous On list and the
    // edited list, and are then written to the page.
    FilterList(&on, edited, false);
    OptionListC off = edited;
    FilterList(&off, on, true);
    SetValue(MakeListPairOption(std::move(on), std::move(off)));
    WriteToPage(browser);
    return true;
}

}  // namespace controller
