// Forms and their fields: input, select and option elements.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/html/html_element.h"

namespace platform {

class HtmlOptionElementC;

// The browser shows the state of a field in its attributes: a value set from code is the
// value attribute, a checked box has the checked attribute, a selected option the selected
// attribute; the document's HTML therefore shows what has been filled in. The setters are false,
// changing nothing, when the document is full (see HtmlElementC::SetAttribute).

class HtmlFormElementC : public HtmlElementC {
public:
    // The fields inside the form in document order: input, select, textarea and button.
    std::vector<HtmlElementC*> GetElements() const;

private:
    friend class HtmlDocumentC;
    using HtmlElementC::HtmlElementC;
};

class HtmlInputElementC : public HtmlElementC {
public:
    // The type in lower case; "text" when it is missing.
    std::string GetType() const;
    // The value attribute; for a check box or radio button without one, "on".
    std::string GetValue() const;
    bool SetValue(std::string_view value);
    bool IsChecked() const;
    // Checking a radio button unchecks the others of its name in its form.
    bool SetChecked(bool checked);

private:
    friend class HtmlDocumentC;
    using HtmlElementC::HtmlElementC;
};

class HtmlSelectElementC : public HtmlElementC {
public:
    // The options in document order, those in option groups included.
    std::vector<HtmlOptionElementC*> GetOptions() const;
    size_t GetLength() const { return GetOptions().size(); }
    bool IsMultiple() const;
    // The index of the first selected option; -1 when none is.
    int GetSelectedIndex() const;
    // Adds an option that is not in the tree (`HtmlDocumentC::CreateElement`) before the
    // option at `before`, or at the end when `before` is past the last one or negative.
    // False when the option is in a tree already or belongs to another document.
    bool AddOption(HtmlOptionElementC* option, int before = -1);
    // False when there is no option at `index`.
    bool RemoveOption(size_t index);

private:
    friend class HtmlDocumentC;
    using HtmlElementC::HtmlElementC;
};

class HtmlOptionElementC : public HtmlElementC {
public:
    // The option's text, white space collapsed.
    std::string GetText() const;
    bool SetText(std::string_view text);
    // The value attribute, or the text when there is none.
    std::string GetValue() const;
    bool SetValue(std::string_view value);
    // An option is selected when it has the selected attribute; in a single-choice list
    // where no option has it, the first option counts as selected.
    bool IsSelected() const;
    // Selecting an option of a single-choice list unselects the others.
    bool SetSelected(bool selected);
    // The select element the option belongs to; null when it is in none.
    HtmlSelectElementC* GetSelect() const;

private:
    friend class HtmlDocumentC;
    using HtmlElementC::HtmlElementC;
};

}  // namespace platform
