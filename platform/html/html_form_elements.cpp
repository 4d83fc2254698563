/*
 * Form fields built on HtmlElementC keep their state only in the value, checked and selected
 * attributes. Options are found with FindDescendants from their select, and an option finds its
 * select and a radio its form with FindAncestor. Setters that add an attribute check IsFull before
 * clearing that state on other fields (the radio group, the other options of a single-choice
 * list), so a refusal leaves every field as it was.
 */
#include "platform/html/html_form_elements.h"

#include <algorithm>

#include "platform/html/html_document.h"
#include "platform/html/html_names.h"

namespace platform {

std::vector<HtmlElementC*> HtmlFormElementC::GetElements() const {
    return FindDescendants({"input", "select", "textarea", "button"});
}

std::string HtmlInputElementC::GetType() const {
    std::string type = ToLowerAscii(GetAttribute("type").value_or(""));
    // Lower-cased, so type="CheckBox" gives "checkbox"; a missing or empty type gives "text".
    return type.empty() ? "text" : type;
}

std::string HtmlInputElementC::GetValue() const {
    std::optional<std::string> value = GetAttribute("value");
    if (!value) {
        std::string type = GetType();
        // The default applies only when the attribute is missing; value="" stays empty.
        return type == "checkbox" || type == "radio" ? "on" : "";
    }
    return *value;
}

bool HtmlInputElementC::SetValue(std::string_view value) {
    return SetAttribute("value", value);
}

bool HtmlInputElementC::IsChecked() const {
    // Presence alone counts, so checked="false" is checked.
    return GetAttribute("checked").has_value();
}

bool HtmlInputElementC::SetChecked(bool checked) {
    if (!checked) {
        // Removing never grows the document, so this always succeeds, also when the box was not
        // checked.
        RemoveAttribute("checked");
        return true;
    }
    // Nothing changes when the attribute cannot be set.
    if (!IsChecked() && GetDocument().IsFull()) {
        return false;
    }
    // Radio buttons without a name form no group.
    if (GetType() == "radio" && !GetName().empty()) {
        HtmlElementC* form = FindAncestor("form");
        // The scope is the form's fields, or every input of the document; the owner test below
        // keeps only radios whose nearest form is the same one, both null outside forms.
        std::vector<HtmlElementC*> scope = form
                                               ? static_cast<HtmlFormElementC*>(form)->GetElements()
                                               : GetDocument().GetElementsByTagName("input");
        for (HtmlElementC* field : scope) {
            auto* other = dynamic_cast<HtmlInputElementC*>(field);
            if (other && other != this && other->GetType() == "radio" &&
                other->GetName() == GetName() && other->FindAncestor("form") == form) {
                other->RemoveAttribute("checked");
            }
        }
    }
    // An empty value is enough, as IsChecked tests presence only.
    return SetAttribute("checked", "");
}

std::vector<HtmlOptionElementC*> HtmlSelectElementC::GetOptions() const {
    std::vector<HtmlOptionElementC*> options;
    for (HtmlElementC* option : FindDescendants({"option"})) {
        options.push_back(static_cast<HtmlOptionElementC*>(option));
    }
    return options;
}

bool HtmlSelectElementC::IsMultiple() const {
    return GetAttribute("multiple").has_value();
}

int HtmlSelectElementC::GetSelectedIndex() const {
    std::vector<HtmlOptionElementC*> options = GetOptions();
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i]->IsSelected()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool HtmlSelectElementC::AddOption(HtmlOptionElementC* option, int before) {
    // Refuses null, an option that already has any parent, and one made by another document.
    if (!option || option->IsInTree() || &option->GetDocument() != &GetDocument()) {
        return false;
    }
    std::vector<HtmlOptionElementC*> options = GetOptions();
    // A negative or out-of-range `before` appends to the select itself, not to the last option's
    // group.
    if (before >= 0 && static_cast<size_t>(before) < options.size()) {
        HtmlOptionElementC* next = options[before];
        // The new option goes into the parent of the option it precedes, which may be an option
        // group.
        next->GetParent()->InsertChild(option, next);
    } else {
        InsertChild(option, nullptr);
    }
    return true;
}

bool HtmlSelectElementC::RemoveOption(size_t index) {
    std::vector<HtmlOptionElementC*> options = GetOptions();
    if (index >= options.size()) {
        return false;
    }
    options[index]->Detach();
    return true;
}

std::string HtmlOptionElementC::GetText() const {
    return CollapseHtmlWhiteSpace(GetTextContent());
}

bool HtmlOptionElementC::SetText(std::string_view text) {
    return SetTextContent(text);
}

std::string HtmlOptionElementC::GetValue() const {
    // GetText is computed even when the value attribute exists.
    return GetAttribute("value").value_or(GetText());
}

bool HtmlOptionElementC::SetValue(std::string_view value) {
    return SetAttribute("value", value);
}

bool HtmlOptionElementC::IsSelected() const {
    if (GetAttribute("selected")) {
        return true;
    }
    HtmlSelectElementC* select = GetSelect();
    // Outside a select or in a multiple list, only the attribute counts.
    if (!select || select->IsMultiple()) {
        return false;
    }
    std::vector<HtmlOptionElementC*> options = select->GetOptions();
    // This option is a descendant of the select, so `options` is not empty and front() is valid.
    return options.front() == this &&
           std::none_of(options.begin(), options.end(),
                        [](HtmlOptionElementC* o) { return o->GetAttribute("selected"); });
}

bool HtmlOptionElementC::SetSelected(bool selected) {
    if (!selected) {
        // Removing never grows the document, so this always succeeds.
        RemoveAttribute("selected");
        return true;
    }
    // Nothing changes when the attribute cannot be set.
    if (!GetAttribute("selected") && GetDocument().IsFull()) {
        return false;
    }
    HtmlSelectElementC* select = GetSelect();
    if (select && !select->IsMultiple()) {
        // Every option, this one included, loses the attribute before it is set again below.
        for (HtmlOptionElementC* other : select->GetOptions()) {
            other->RemoveAttribute("selected");
        }
    }
    return SetAttribute("selected", "");
}

HtmlSelectElementC* HtmlOptionElementC::GetSelect() const {
    return static_cast<HtmlSelectElementC*>(FindAncestor("select"));
}

}  // namespace platform
