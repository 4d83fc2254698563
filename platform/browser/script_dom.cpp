// The page binding's document and elements: script objects over the document's own HTML
// objects, one per object, made on first use and kept while the page lives.
#include <duktape.h>

#include <cctype>

#include "platform/browser/browser_document.h"
#include "platform/browser/page_window.h"
#include "platform/browser/script_page_binding.h"
#include "platform/html/html_element.h"
#include "platform/html/html_escape.h"
#include "platform/html/html_form_elements.h"

namespace platform {

namespace {

// Keys under which raw pointers are stored on script objects: an element's reference, a document,
// and on an options array the reference of the list it belongs to.
constexpr char kElementKey[] =
    "\xFF"
    "element";
constexpr char kDocumentKey[] =
    "\xFF"
    "document";
constexpr char kSelectKey[] =
    "\xFF"
    "select";

using ElementRefC = ScriptPageBindingC::ElementRefC;

// Null when the value is no object or has no pointer under the key, since duk_get_pointer gives
// null for any other value; the stack is left as it was.
ElementRefC* GetElementRef(duk_context* context, duk_idx_t index, const char* key = kElementKey) {
    if (!duk_is_object(context, index)) {
        return nullptr;
    }
    duk_get_prop_string(context, index, key);
    auto* element = static_cast<ElementRefC*>(duk_get_pointer(context, -1));
    duk_pop(context);
    return element;
}

// duk_error does not return, so the dereference is reached only with a non-null reference; a
// member called on an object not made by PushElement throws a TypeError.
ElementRefC& ThisElement(duk_context* context) {
    duk_push_this(context);
    ElementRefC* element = GetElementRef(context, -1);
    duk_pop(context);
    if (element == nullptr) {
        (void)duk_error(context, DUK_ERR_TYPE_ERROR, "the object is no element");
    }
    return *element;
}

BrowserDocumentC& ThisDocument(duk_context* context) {
    duk_push_this(context);
    duk_get_prop_string(context, -1, kDocumentKey);
    // The pointer was put there by PushDocument; any other this object reads as null and throws.
    auto* document = static_cast<BrowserDocumentC*>(duk_get_pointer(context, -1));
    duk_pop_2(context);
    if (document == nullptr) {
        (void)duk_error(context, DUK_ERR_TYPE_ERROR, "the object is no document");
    }
    return *document;
}

template <typename T>
T* As(ElementRefC& element) {
    // Null when the element is not of that class, which lets one property act differently for
    // inputs, options, lists and forms.
    return dynamic_cast<T*>(element.element);
}

std::string ArgumentText(duk_context* context, duk_idx_t index) {
    duk_size_t length = 0;
    // duk_to_lstring converts the argument in place by the script's string conversion, so
    // undefined becomes "undefined"; the length keeps any embedded zero bytes.
    const char* text = duk_to_lstring(context, index, &length);
    return std::string(text, length);
}

void PushText(duk_context* context, const std::string& text) {
    duk_push_lstring(context, text.data(), text.size());
}

void PushAttribute(duk_context* context, const HtmlElementC& element, const char* name) {
    // A missing attribute reads as an empty string here, while getAttribute gives null for it.
    PushText(context, element.GetAttribute(name).value_or(""));
}

ScriptPageBindingC& Binding(duk_context* context) {
    return ScriptPageBindingC::From(context);
}

HtmlElementC* FindForm(HtmlElementC* element) {
    // The search starts at the parent, so a form is never its own form; null when no ancestor is a
    // form.
    for (HtmlElementC* at = element->GetParent(); at != nullptr; at = at->GetParent()) {
        if (dynamic_cast<HtmlFormElementC*>(at) != nullptr) {
            return at;
        }
    }
    return nullptr;
}

// --- Element properties ---

duk_ret_t GetTagName(duk_context* context) {
    PushText(context, ThisElement(context).element->GetTagName());
    return 1;
}

// A pointer template argument must name an object with linkage, which is why the attribute names
// are the kId to kTitle arrays rather than literals.
template <const char* kAttribute>
duk_ret_t GetAttributeProperty(duk_context* context) {
    PushAttribute(context, *ThisElement(context).element, kAttribute);
    return 1;
}

// Stops the script unless its edit of the element was done (see RequireEdit).
void RequireEdit(duk_context* context, bool done, const HtmlElementC& element) {
    ScriptPageBindingC::RequireEdit(context, done, element.GetDocument());
}

void SetAttribute(duk_context* context, HtmlElementC& element, std::string_view name,
                  std::string_view value) {
    RequireEdit(context, element.SetAttribute(name, value), element);
}

template <const char* kAttribute>
duk_ret_t SetAttributeProperty(duk_context* context) {
    SetAttribute(context, *ThisElement(context).element, kAttribute, ArgumentText(context, 0));
    return 0;
}

constexpr char kId[] = "id";
constexpr char kName[] = "name";
constexpr char kClass[] = "class";
constexpr char kHref[] = "href";
constexpr char kSrc[] = "src";
constexpr char kTitle[] = "title";

// A picture's href is its source, as the browser gives it.
duk_ret_t GetHref(duk_context* context) {
    const HtmlElementC* element = ThisElement(context).element;
    // An img with only src gives its source; an img that has an href attribute, and any other
    // element, gives GetHref.
    PushText(context, element->HasTagName("img") && !element->GetAttribute("href")
                          ? element->GetSrc()
                          : element->GetHref());
    return 1;
}

duk_ret_t GetSrc(duk_context* context) {
    PushText(context, ThisElement(context).element->GetSrc());
    return 1;
}

duk_ret_t GetType(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    if (auto* input = As<HtmlInputElementC>(element)) {
        PushText(context, input->GetType());
    } else if (auto* select = As<HtmlSelectElementC>(element)) {
        duk_push_string(context, select->IsMultiple() ? "select-multiple" : "select-one");
    } else {
        PushAttribute(context, *element.element, "type");
    }
    return 1;
}

duk_ret_t GetValue(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    if (auto* input = As<HtmlInputElementC>(element)) {
        PushText(context, input->GetValue());
    } else if (auto* option = As<HtmlOptionElementC>(element)) {
        PushText(context, option->GetValue());
    } else if (auto* select = As<HtmlSelectElementC>(element)) {
        const int index = select->GetSelectedIndex();
        // With nothing selected the index is -1 and the value is empty; otherwise it is the value
        // of the option at that index.
        PushText(context, index >= 0 ? select->GetOptions()[static_cast<size_t>(index)]->GetValue()
                                     : std::string());
    } else {
        PushAttribute(context, *element.element, "value");
    }
    return 1;
}

duk_ret_t SetValue(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    const std::string value = ArgumentText(context, 0);
    if (auto* input = As<HtmlInputElementC>(element)) {
        RequireEdit(context, input->SetValue(value), *input);
    } else if (auto* option = As<HtmlOptionElementC>(element)) {
        RequireEdit(context, option->SetValue(value), *option);
    } else if (auto* select = As<HtmlSelectElementC>(element)) {
        // The first option whose value equals the text is selected; when none equals it nothing
        // changes and no error is raised.
        for (HtmlOptionElementC* candidate : select->GetOptions()) {
            if (candidate->GetValue() == value) {
                RequireEdit(context, candidate->SetSelected(true), *candidate);
                break;
            }
        }
    } else {
        SetAttribute(context, *element.element, "value", value);
    }
    return 0;
}

duk_ret_t GetChecked(duk_context* context) {
    auto* input = As<HtmlInputElementC>(ThisElement(context));
    // Elements that are not inputs read as unchecked, and writes to them are ignored.
    duk_push_boolean(context, input != nullptr && input->IsChecked());
    return 1;
}

duk_ret_t SetChecked(duk_context* context) {
    if (auto* input = As<HtmlInputElementC>(ThisElement(context))) {
        // duk_to_boolean uses the script's truthiness: "", 0, null and undefined give false.
        RequireEdit(context, input->SetChecked(duk_to_boolean(context, 0) != 0), *input);
    }
    return 0;
}

duk_ret_t GetSelected(duk_context* context) {
    auto* option = As<HtmlOptionElementC>(ThisElement(context));
    duk_push_boolean(context, option != nullptr && option->IsSelected());
    return 1;
}

duk_ret_t SetSelected(duk_context* context) {
    if (auto* option = As<HtmlOptionElementC>(ThisElement(context))) {
        RequireEdit(context, option->SetSelected(duk_to_boolean(context, 0) != 0), *option);
    }
    return 0;
}

duk_ret_t GetText(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    if (auto* option = As<HtmlOptionElementC>(element)) {
        PushText(context, option->GetText());
    } else {
        PushText(context, element.element->GetInnerText());
    }
    return 1;
}

// Stops the script when it is out of time. Content set as HTML is parsed in one call, whose time
// the engine's own checks do not see: the time is looked at before and after it.
void CheckTime(duk_context* context) {
    if (Binding(context).GetHeap().IsOutOfTime()) {
        (void)duk_error(context, DUK_ERR_RANGE_ERROR, "execution timeout");
    }
}

// Sets the content of an element from HTML in the time of the script; false as SetInnerHtml.
bool SetContent(duk_context* context, HtmlElementC& element, std::string_view html) {
    CheckTime(context);
    const bool set = element.SetInnerHtml(html);
    CheckTime(context);
    return set;
}

// Lines of the text become lines of the element's content.
void SetInnerText(duk_context* context, HtmlElementC& element, const std::string& text) {
    std::string html;
    size_t start = 0;
    // Each '\n' ends a line, a '\r' before it is dropped, and the escaped lines are joined by
    // <br>: "a\r\nb" becomes "a<br>b". After the last '\n', end is npos and substr takes the rest.
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view line = std::string_view(text).substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        AppendHtmlEscaped(line, HtmlEscapeContext::kText, &html);
        if (end == std::string::npos) {
            break;
        }
        html += "<br>";
        start = end + 1;
    }
    // A failed set stops the script only when the document is full; a failure in a document that
    // is not full, such as an element that cannot hold content, passes silently.
    RequireEdit(context, SetContent(context, element, html) || !element.GetDocument().IsFull(),
                element);
}

duk_ret_t SetText(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    // An option's text is set on the option itself; every other element gets its content replaced.
    if (auto* option = As<HtmlOptionElementC>(element)) {
        RequireEdit(context, option->SetText(ArgumentText(context, 0)), *option);
    } else {
        SetInnerText(context, *element.element, ArgumentText(context, 0));
    }
    return 0;
}

duk_ret_t GetInnerText(duk_context* context) {
    PushText(context, ThisElement(context).element->GetInnerText());
    return 1;
}

duk_ret_t SetInnerTextProperty(duk_context* context) {
    SetInnerText(context, *ThisElement(context).element, ArgumentText(context, 0));
    return 0;
}

duk_ret_t GetInnerHtml(duk_context* context) {
    PushText(context, ThisElement(context).element->GetInnerHtml());
    return 1;
}

duk_ret_t SetInnerHtml(duk_context* context) {
    HtmlElementC& element = *ThisElement(context).element;
    if (!SetContent(context, element, ArgumentText(context, 0))) {
        // In a full document the growth RangeError is thrown first; otherwise the failure is a
        // plain Error.
        RequireEdit(context, !element.GetDocument().IsFull(), element);
        return duk_error(context, DUK_ERR_ERROR, "the element cannot hold content");
    }
    return 0;
}

duk_ret_t GetSelectedIndex(duk_context* context) {
    auto* select = As<HtmlSelectElementC>(ThisElement(context));
    duk_push_int(context, select != nullptr ? select->GetSelectedIndex() : -1);
    return 1;
}

duk_ret_t SetSelectedIndex(duk_context* context) {
    auto* select = As<HtmlSelectElementC>(ThisElement(context));
    if (select == nullptr) {
        return 0;
    }
    // duk_to_int converts as the script would, so "2" gives 2; an index past the end or below -1
    // changes nothing, and -1 clears every option.
    const int index = duk_to_int(context, 0);
    const std::vector<HtmlOptionElementC*> options = select->GetOptions();
    if (index >= 0 && static_cast<size_t>(index) < options.size()) {
        HtmlOptionElementC& option = *options[static_cast<size_t>(index)];
        RequireEdit(context, option.SetSelected(true), option);
    } else if (index == -1) {
        for (HtmlOptionElementC* option : options) {
            option->SetSelected(false);
        }
    }
    return 0;
}

duk_ret_t GetLength(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    if (auto* select = As<HtmlSelectElementC>(element)) {
        // A list gives its option count, a form its field count, any other element undefined.
        duk_push_uint(context, static_cast<duk_uint_t>(select->GetLength()));
    } else if (auto* form = As<HtmlFormElementC>(element)) {
        duk_push_uint(context, static_cast<duk_uint_t>(form->GetElements().size()));
    } else {
        duk_push_undefined(context);
    }
    return 1;
}

duk_ret_t GetParentElement(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    // The parent is pushed for the element's own document; PushElement gives null for a null
    // parent.
    Binding(context).PushElement(*element.document, element.element->GetParent());
    return 1;
}

duk_ret_t GetChildren(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    Binding(context).PushElementArray(*element.document, element.element->GetChildren());
    return 1;
}

duk_ret_t GetForm(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    Binding(context).PushElement(*element.document, FindForm(element.element));
    return 1;
}

duk_ret_t GetElements(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    auto* form = As<HtmlFormElementC>(element);
    Binding(context).PushElementArray(
        *element.document, form != nullptr ? form->GetElements() : std::vector<HtmlElementC*>());
    return 1;
}

duk_ret_t GetDisabled(duk_context* context) {
    duk_push_boolean(context, ThisElement(context).element->GetAttribute("disabled").has_value());
    return 1;
}

duk_ret_t SetDisabled(duk_context* context) {
    HtmlElementC* element = ThisElement(context).element;
    if (duk_to_boolean(context, 0) != 0) {
        SetAttribute(context, *element, "disabled", "disabled");
    } else {
        element->RemoveAttribute("disabled");
    }
    return 0;
}

// --- Options ---

HtmlSelectElementC* ThisSelect(duk_context* context) {
    duk_push_this(context);
    // An options array carries its list under kSelectKey, while the list element has only
    // kElementKey, so add and remove reach the same list from either object.
    ElementRefC* element = GetElementRef(context, -1, kSelectKey);
    if (element == nullptr) {
        element = GetElementRef(context, -1);
    }
    duk_pop(context);
    auto* select =
        element != nullptr ? dynamic_cast<HtmlSelectElementC*>(element->element) : nullptr;
    if (select == nullptr) {
        (void)duk_error(context, DUK_ERR_TYPE_ERROR, "the object is no list");
    }
    return select;
}

// add(option[, before])
duk_ret_t AddOption(duk_context* context) {
    HtmlSelectElementC* select = ThisSelect(context);
    ElementRefC* option = GetElementRef(context, 0);
    auto* optionElement =
        option != nullptr ? dynamic_cast<HtmlOptionElementC*>(option->element) : nullptr;
    // A missing or non-number second argument is passed on as -1.
    const int before = duk_is_number(context, 1) ? duk_get_int(context, 1) : -1;
    // The argument must be the script object of an option from the same HTML document as the list;
    // anything else, or an add the list refuses, throws "Invalid argument".
    if (optionElement == nullptr || &optionElement->GetDocument() != &select->GetDocument() ||
        !select->AddOption(optionElement, before)) {
        return duk_error(context, DUK_ERR_ERROR, "Invalid argument");
    }
    return 0;
}

// remove(index)
duk_ret_t RemoveOption(duk_context* context) {
    HtmlSelectElementC* select = ThisSelect(context);
    const int index = duk_to_int(context, 0);
    // Negative indexes are ignored; other indexes go to the list as they are.
    if (index >= 0) {
        select->RemoveOption(static_cast<size_t>(index));
    }
    return 0;
}

duk_ret_t GetOptions(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    auto* select = As<HtmlSelectElementC>(element);
    if (select == nullptr) {
        duk_push_undefined(context);
        return 1;
    }
    // A new array is made on each read, unlike cached element objects, and it carries the list's
    // reference plus its own add and remove.
    const std::vector<HtmlOptionElementC*> options = select->GetOptions();
    Binding(context).PushElementArray(*element.document,
                                      std::vector<HtmlElementC*>(options.begin(), options.end()));
    duk_push_pointer(context, &element);
    duk_put_prop_string(context, -2, kSelectKey);
    duk_push_c_function(context, &AddOption, 2);
    duk_put_prop_string(context, -2, "add");
    duk_push_c_function(context, &RemoveOption, 1);
    duk_put_prop_string(context, -2, "remove");
    return 1;
}

// --- Element methods ---

duk_ret_t GetAttributeMethod(duk_context* context) {
    const std::optional<std::string> value =
        ThisElement(context).element->GetAttribute(ArgumentText(context, 0));
    // A missing attribute gives null, so scripts can tell it from an empty value.
    if (value) {
        PushText(context, *value);
    } else {
        duk_push_null(context);
    }
    return 1;
}

duk_ret_t SetAttributeMethod(duk_context* context) {
    SetAttribute(context, *ThisElement(context).element, ArgumentText(context, 0),
                 ArgumentText(context, 1));
    return 0;
}

duk_ret_t RemoveAttributeMethod(duk_context* context) {
    duk_push_boolean(context,
                     ThisElement(context).element->RemoveAttribute(ArgumentText(context, 0)));
    return 1;
}

duk_ret_t Click(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    element.document->Click(*element.element);
    return 0;
}

// fireEvent("onclick"): runs the handlers; false when one cancelled.
duk_ret_t FireEventMethod(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    std::string name = ArgumentText(context, 0);
    // "onClick" becomes "click"; a name of just "on" is kept, and every name is lowercased before
    // the event runs.
    if (name.size() > 2 && (name[0] == 'o' || name[0] == 'O') &&
        (name[1] == 'n' || name[1] == 'N')) {
        name.erase(0, 2);
    }
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    duk_push_boolean(context, element.document->FireEvent(*element.element, name));
    return 1;
}

duk_ret_t Focus(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    element.document->SetFocusElement(element.element);
    return 0;
}

duk_ret_t Blur(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    // Focus is cleared only when this element holds it; blurring another element does nothing.
    if (element.document->GetFocusElement() == element.element) {
        element.document->SetFocusElement(nullptr);
    }
    return 0;
}

duk_ret_t SubmitMethod(duk_context* context) {
    ElementRefC& element = ThisElement(context);
    // submit on an element that is not a form does nothing.
    if (auto* form = As<HtmlFormElementC>(element)) {
        element.document->Submit(*form);
    }
    return 0;
}

// --- Document ---

duk_ret_t GetElementById(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    Binding(context).PushElement(
        document, document.GetHtmlDocument()->GetElementById(ArgumentText(context, 0)));
    return 1;
}

duk_ret_t GetElementsByName(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    const std::string name = ArgumentText(context, 0);
    std::vector<HtmlElementC*> found;
    for (HtmlElementC* element : document.GetHtmlDocument()->GetAll()) {
        // GetAttribute returns an optional, so elements without a name attribute never match, even
        // when the name asked for is empty.
        if (element->GetAttribute("name") == name) {
            found.push_back(element);
        }
    }
    Binding(context).PushElementArray(document, found);
    return 1;
}

duk_ret_t GetElementsByTagName(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    const std::string tag = ArgumentText(context, 0);
    Binding(context).PushElementArray(
        document, tag == "*" ? document.GetHtmlDocument()->GetAll()
                             : document.GetHtmlDocument()->GetElementsByTagName(tag));
    return 1;
}

duk_ret_t CreateElement(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    HtmlDocumentC& html = *document.GetHtmlDocument();
    // Creation is refused before anything is made when the document is already full.
    ScriptPageBindingC::RequireEdit(context, !html.IsFull(), html);
    Binding(context).PushElement(document, html.CreateElement(ArgumentText(context, 0)));
    return 1;
}

duk_ret_t GetForms(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    const std::vector<HtmlFormElementC*> forms = document.GetHtmlDocument()->GetForms();
    Binding(context).PushElementArray(document,
                                      std::vector<HtmlElementC*>(forms.begin(), forms.end()));
    return 1;
}

duk_ret_t GetAll(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    Binding(context).PushElementArray(document, document.GetHtmlDocument()->GetAll());
    return 1;
}

duk_ret_t GetLinks(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    Binding(context).PushElementArray(document, document.GetHtmlDocument()->GetLinks());
    return 1;
}

duk_ret_t GetImages(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    Binding(context).PushElementArray(document, document.GetHtmlDocument()->GetImages());
    return 1;
}

duk_ret_t GetBody(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    Binding(context).PushElement(document, document.GetHtmlDocument()->GetBody());
    return 1;
}

duk_ret_t GetActiveElement(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    HtmlElementC* focus = document.GetFocusElement();
    Binding(context).PushElement(document,
                                 focus != nullptr ? focus : document.GetHtmlDocument()->GetBody());
    return 1;
}

duk_ret_t GetDocumentTitle(duk_context* context) {
    PushText(context, ThisDocument(context).GetHtmlDocument()->GetTitle());
    return 1;
}

duk_ret_t SetDocumentTitle(duk_context* context) {
    HtmlDocumentC& html = *ThisDocument(context).GetHtmlDocument();
    ScriptPageBindingC::RequireEdit(context, html.SetTitle(ArgumentText(context, 0)), html);
    return 0;
}

duk_ret_t GetUrl(duk_context* context) {
    PushText(context, ThisDocument(context).GetAddress());
    return 1;
}

duk_ret_t GetParentWindow(duk_context* context) {
    Binding(context).PushWindow(ThisDocument(context).GetWindow().Get());
    return 1;
}

duk_ret_t GetDocumentLocation(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    // The binding's own document gives the global location object; any other document gets a new
    // plain object holding only href, built on each read.
    if (&document == &Binding(context).GetDocument()) {
        duk_push_global_object(context);
        duk_get_prop_string(context, -1, "location");
        duk_remove(context, -2);
    } else {
        duk_push_object(context);
        PushText(context, document.GetAddress());
        duk_put_prop_string(context, -2, "href");
    }
    return 1;
}

duk_ret_t SetDocumentLocation(duk_context* context) {
    BrowserDocumentC& document = ThisDocument(context);
    document.NavigateFromPage(ArgumentText(context, 0), {});
    return 0;
}

// --- Named members: a form's fields and a document's forms by their names ---

// Getters of named members take the name as their argument.
duk_ret_t GetFormField(duk_context* context) {
    const std::string name = ArgumentText(context, 0);
    ElementRefC& element = ThisElement(context);
    if (auto* form = As<HtmlFormElementC>(element)) {
        for (HtmlElementC* field : form->GetElements()) {
            // A field matches by name or by id, the first in form order; returning 0 gives
            // undefined when none matches.
            if (field->GetName() == name || field->GetId() == name) {
                Binding(context).PushElement(*element.document, field);
                return 1;
            }
        }
    }
    return 0;
}

duk_ret_t GetNamedForm(duk_context* context) {
    const std::string name = ArgumentText(context, 0);
    BrowserDocumentC& document = ThisDocument(context);
    for (HtmlFormElementC* form : document.GetHtmlDocument()->GetForms()) {
        // Forms are found by name only, the first in document order.
        if (form->GetName() == name) {
            Binding(context).PushElement(document, form);
            return 1;
        }
    }
    return 0;
}

// Defines a named member on the object on the stack top, unless it has a member of that name.
void DefineNamedMember(duk_context* context, const std::string& name, duk_c_function get) {
    // duk_has_prop_string also sees inherited members, so a field named "submit" or "value" does
    // not hide the prototype's member; empty names are skipped.
    if (name.empty() || duk_has_prop_string(context, -1, name.c_str())) {
        return;
    }
    duk_push_lstring(context, name.data(), name.size());
    duk_push_c_function(context, get, 1);
    // The key and getter are popped, leaving the object on top; the member is configurable but not
    // enumerable and has no setter.
    duk_def_prop(context, -3, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_CONFIGURABLE);
}

// --- Collections ---

duk_ret_t CollectionItem(duk_context* context) {
    duk_push_this(context);
    // item(0) reads an array index, item("x") a named entry; both item and namedItem run this.
    if (duk_is_number(context, 0)) {
        duk_get_prop_index(context, -1, static_cast<duk_uarridx_t>(duk_get_int(context, 0)));
    } else {
        duk_get_prop_string(context, -1, ArgumentText(context, 0).c_str());
    }
    // A missing entry gives null rather than undefined; the null is pushed above the undefined and
    // returned as the top value.
    if (duk_is_undefined(context, -1)) {
        duk_push_null(context);
    }
    return 1;
}

// --- Definitions ---

struct PropertyC {
    const char* name;
    duk_c_function get;
    duk_c_function set;  // null: read-only
};

struct MethodC {
    const char* name;
    duk_c_function function;
    duk_idx_t arguments;
};

void DefineProperties(duk_context* context, std::initializer_list<PropertyC> properties) {
    for (const PropertyC& property : properties) {
        duk_push_string(context, property.name);
        duk_push_c_function(context, property.get, 0);
        duk_uint_t flags =
            DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_SET_ENUMERABLE;
        if (property.set != nullptr) {
            duk_push_c_function(context, property.set, 1);
            flags |= DUK_DEFPROP_HAVE_SETTER;
        }
        // The object lies below the name, getter and optional setter: at -3 with a getter only, at
        // -4 with a setter; duk_def_prop pops them, so the object is on top for the next property.
        duk_def_prop(context, -2 - (property.set != nullptr ? 2 : 1), flags);
    }
}

void DefineMethods(duk_context* context, std::initializer_list<MethodC> methods) {
    for (const MethodC& method : methods) {
        duk_push_c_function(context, method.function, method.arguments);
        duk_put_prop_string(context, -2, method.name);
    }
}

// Leaves the value stored under key in the named stash table, or undefined, with stash and table
// removed from beneath it; the table must exist, which MakePrototypes ensures.
void PushCached(duk_context* context, const char* table, const std::string& key) {
    duk_push_global_stash(context);
    duk_get_prop_string(context, -1, table);
    duk_get_prop_string(context, -1, key.c_str());
    duk_remove(context, -2);
    duk_remove(context, -2);
}

void StoreCached(duk_context* context, const char* table, const std::string& key) {
    duk_push_global_stash(context);
    duk_get_prop_string(context, -1, table);
    // With stash and table pushed, the value to store sits at -3; it is copied into the table and
    // the two pushed values popped, so the value stays on top for the caller.
    duk_dup(context, -3);
    duk_put_prop_string(context, -2, key.c_str());
    duk_pop_2(context);
}

std::string KeyOf(const void* object) {
    // The key is the address in decimal, as an object at 0x1000 gives "4096", so objects are
    // cached by identity.
    return std::to_string(reinterpret_cast<uintptr_t>(object));
}

}  // namespace

void ScriptPageBindingC::RequireEdit(duk_context* context, bool done,
                                     const HtmlDocumentC& document) {
    if (!done) {
        (void)duk_error(context, DUK_ERR_RANGE_ERROR,
                        "the page's script added more than %lu bytes to its document",
                        static_cast<unsigned long>(document.GetGrowthLimit()));
    }
}

void ScriptPageBindingC::MakePrototypes() {
    duk_push_global_stash(context_);
    // The cache tables are made before any object is pushed, since PushCached and StoreCached read
    // them unchecked.
    for (const char* table : {"elements", "documents", "windows", "timers"}) {
        duk_push_object(context_);
        duk_put_prop_string(context_, -2, table);
    }

    duk_push_object(context_);
    DefineProperties(
        context_, {
                      {"tagName", &GetTagName, nullptr},
                      {"id", &GetAttributeProperty<kId>, &SetAttributeProperty<kId>},
                      {"name", &GetAttributeProperty<kName>, &SetAttributeProperty<kName>},
                      {"className", &GetAttributeProperty<kClass>, &SetAttributeProperty<kClass>},
                      {"title", &GetAttributeProperty<kTitle>, &SetAttributeProperty<kTitle>},
                      {"href", &GetHref, &SetAttributeProperty<kHref>},
                      {"src", &GetSrc, &SetAttributeProperty<kSrc>},
                      {"type", &GetType, nullptr},
                      {"value", &GetValue, &SetValue},
                      {"checked", &GetChecked, &SetChecked},
                      {"selected", &GetSelected, &SetSelected},
                      {"text", &GetText, &SetText},
                      {"selectedIndex", &GetSelectedIndex, &SetSelectedIndex},
                      {"options", &GetOptions, nullptr},
                      {"length", &GetLength, nullptr},
                      {"innerText", &GetInnerText, &SetInnerTextProperty},
                      {"innerHTML", &GetInnerHtml, &SetInnerHtml},
                      {"parentElement", &GetParentElement, nullptr},
                      {"children", &GetChildren, nullptr},
                      {"form", &GetForm, nullptr},
                      {"elements", &GetElements, nullptr},
                      {"disabled", &GetDisabled, &SetDisabled},
                  });
    // add and remove are also on every element and find their list through ThisSelect, so on an
    // element that is not a list they throw a TypeError.
    DefineMethods(context_, {
                                {"getAttribute", &GetAttributeMethod, 1},
                                {"setAttribute", &SetAttributeMethod, 2},
                                {"removeAttribute", &RemoveAttributeMethod, 1},
                                {"click", &Click, 0},
                                {"fireEvent", &FireEventMethod, 2},
                                {"focus", &Focus, 0},
                                {"blur", &Blur, 0},
                                {"submit", &SubmitMethod, 0},
                                {"add", &AddOption, 2},
                                {"remove", &RemoveOption, 1},
                            });
    // Prototypes live in the stash, where PushElement and PushDocument fetch them for each new
    // object.
    duk_put_prop_string(context_, -2, "elementPrototype");

    duk_push_object(context_);
    DefineProperties(context_, {
                                   {"forms", &GetForms, nullptr},
                                   {"all", &GetAll, nullptr},
                                   {"links", &GetLinks, nullptr},
                                   {"images", &GetImages, nullptr},
                                   {"body", &GetBody, nullptr},
                                   {"activeElement", &GetActiveElement, nullptr},
                                   {"title", &GetDocumentTitle, &SetDocumentTitle},
                                   {"URL", &GetUrl, nullptr},
                                   {"parentWindow", &GetParentWindow, nullptr},
                                   {"location", &GetDocumentLocation, &SetDocumentLocation},
                               });
    DefineMethods(context_, {
                                {"getElementById", &GetElementById, 1},
                                {"getElementsByName", &GetElementsByName, 1},
                                {"getElementsByTagName", &GetElementsByTagName, 1},
                                {"createElement", &CreateElement, 1},
                            });
    duk_put_prop_string(context_, -2, "documentPrototype");
    duk_pop(context_);
}

void ScriptPageBindingC::KeepDocument(BrowserDocumentC& document) {
    // The binding's own document is never recorded; every other document is recorded once, however
    // many times it or its elements are pushed.
    if (&document == &document_) {
        return;
    }
    for (const ComPtrC<BrowserDocumentC>& kept : otherDocuments_) {
        if (kept.Get() == &document) {
            return;
        }
    }
    otherDocuments_.emplace_back(&document);
}

ScriptPageBindingC::ElementRefC* ScriptPageBindingC::FindElementRef(BrowserDocumentC& document,
                                                                    HtmlElementC* element) {
    // try_emplace leaves an existing entry untouched, so an element keeps one reference and the
    // document it was first pushed with.
    const auto [found, made] = elementRefs_.try_emplace(element, ElementRefC{&document, element});
    if (made) {
        KeepDocument(document);
    }
    return &found->second;
}

void ScriptPageBindingC::PushElement(BrowserDocumentC& document, HtmlElementC* element) {
    if (element == nullptr) {
        duk_push_null(context_);
        return;
    }
    const std::string key = KeyOf(element);
    PushCached(context_, "elements", key);
    // A cached object is returned as it is, so script sees one object per element and properties
    // it set on it remain.
    if (!duk_is_undefined(context_, -1)) {
        return;
    }
    duk_pop(context_);
    duk_push_object(context_);
    duk_push_global_stash(context_);
    duk_get_prop_string(context_, -1, "elementPrototype");
    // The stack holds object, stash, prototype; the prototype is popped into the object, then the
    // stash is popped.
    duk_set_prototype(context_, -3);
    duk_pop(context_);
    duk_push_pointer(context_, FindElementRef(document, element));
    duk_put_prop_string(context_, -2, kElementKey);
    // Named members come from the fields the form has when its object is first made; later reads
    // get the cached object.
    if (auto* form = dynamic_cast<HtmlFormElementC*>(element)) {
        for (HtmlElementC* field : form->GetElements()) {
            DefineNamedMember(context_, field->GetName(), &GetFormField);
            DefineNamedMember(context_, field->GetId(), &GetFormField);
        }
    }
    StoreCached(context_, "elements", key);
}

void ScriptPageBindingC::PushElementArray(BrowserDocumentC& document,
                                          const std::vector<HtmlElementC*>& elements) {
    duk_push_array(context_);
    for (size_t i = 0; i < elements.size(); ++i) {
        PushElement(document, elements[i]);
        duk_put_prop_index(context_, -2, static_cast<duk_uarridx_t>(i));
    }
    // Elements can also be reached by their id or name, as in the browser's collections.
    for (HtmlElementC* element : elements) {
        for (const std::string& name : {element->GetId(), element->GetName()}) {
            // Names starting with a digit would clash with indexes and are skipped; names already
            // present are skipped too, so the first element with a name wins and "length" is kept.
            if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0 ||
                duk_has_prop_string(context_, -1, name.c_str())) {
                continue;
            }
            PushElement(document, element);
            duk_put_prop_string(context_, -2, name.c_str());
        }
    }
    // item and namedItem are set after the names, replacing any element stored under either name.
    duk_push_c_function(context_, &CollectionItem, 1);
    duk_put_prop_string(context_, -2, "item");
    duk_push_c_function(context_, &CollectionItem, 1);
    duk_put_prop_string(context_, -2, "namedItem");
}

void ScriptPageBindingC::PushDocument(BrowserDocumentC& document) {
    const std::string key = KeyOf(&document);
    PushCached(context_, "documents", key);
    if (!duk_is_undefined(context_, -1)) {
        return;
    }
    duk_pop(context_);
    // The document is recorded only when its script object is first made; cached reads return
    // earlier.
    KeepDocument(document);
    duk_push_object(context_);
    duk_push_global_stash(context_);
    duk_get_prop_string(context_, -1, "documentPrototype");
    duk_set_prototype(context_, -3);
    duk_pop(context_);
    duk_push_pointer(context_, &document);
    duk_put_prop_string(context_, -2, kDocumentKey);
    for (HtmlFormElementC* form : document.GetHtmlDocument()->GetForms()) {
        DefineNamedMember(context_, form->GetName(), &GetNamedForm);
    }
    StoreCached(context_, "documents", key);
}

void ScriptPageBindingC::PushEvent(BrowserDocumentC& document, std::string_view type) {
    // A new event object is made on each call and left on the stack for the caller.
    duk_push_object(context_);
    duk_push_lstring(context_, type.data(), type.size());
    duk_put_prop_string(context_, -2, "type");
    // srcElement is the document's event element, or null when it has none.
    PushElement(document, document.GetEventElement());
    duk_put_prop_string(context_, -2, "srcElement");
    duk_push_undefined(context_);
    duk_put_prop_string(context_, -2, "returnValue");
    duk_push_false(context_);
    duk_put_prop_string(context_, -2, "cancelBubble");
}

}  // namespace platform
