// The page script of one document on Duktape: the object model that the page's script sees
// (the global object is the page's window; `document`, elements and collections wrap the
// document's own HTML objects, never copies) and the runs of its scripts, handlers and timers.
//
// Objects of other pages that reach the script (the window of external.menuArguments, and
// what is reached through it) are wrapped the same way and keep their document alive while
// this page lives. Object values of the platform's late-bound interface (a window's script
// properties, dialog arguments) become callable script objects whose members and calls go
// through DispatchI.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/browser/page_script.h"
#include "platform/browser/script_heap.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"

namespace platform {

class HtmlDocumentC;
class PageWindowC;

class ScriptPageBindingC final : public PageScriptI {
public:
    // Null when the heap cannot be made.
    static std::unique_ptr<ScriptPageBindingC> Create(BrowserDocumentC& document);
    ~ScriptPageBindingC() override;

    // PageScriptI
    bool Run(std::string_view code, const std::string& source) override;
    bool FireEvent(HtmlElementC& element, std::string_view name) override;
    void FireLoad() override;
    void OnTimer(uintptr_t id) override;
    void Close() override;

    // For the bindings' functions, which find the binding through their context.
    static ScriptPageBindingC& From(duk_context* context);
    // Stops the script with an error unless its edit of `document` was `done`: a document
    // refuses edits once script has added as much to it as its growth limit allows.
    static void RequireEdit(duk_context* context, bool done, const HtmlDocumentC& document);

    // An element of a document (this page's or another's) as its script object, the same
    // object every time.
    struct ElementRefC {
        BrowserDocumentC* document;
        HtmlElementC* element;
    };
    void PushElement(BrowserDocumentC& document, HtmlElementC* element);  // null: pushes null
    void PushElementArray(BrowserDocumentC& document, const std::vector<HtmlElementC*>& elements);
    void PushDocument(BrowserDocumentC& document);
    // This page's window is the global object; another page's window is a proxy.
    void PushWindow(PageWindowC* window);
    // The event object of a document's current event (null without one).
    void PushEvent(BrowserDocumentC& document, std::string_view type);
    void PushVariant(const VariantC& value);
    VariantC ToVariant(int index);

    BrowserDocumentC& GetDocument() const { return document_; }
    ScriptHeapC& GetHeap() const { return *heap_; }

    // setTimeout and clearTimeout: the function (or program text) at `index` runs once after
    // the delay; gives the timer's id, 0 when the page has no browser.
    uintptr_t StartTimeout(int index, uint32_t delayMs);
    void ClearTimeout(uintptr_t id);

private:
    ScriptPageBindingC(BrowserDocumentC& document, std::unique_ptr<ScriptHeapC> heap);

    // Runs `body` as a protected call inside a run scope of that kind; false (and the error
    // logged) when it throws. A run of the page's own does not start once the page's script
    // time is used up (which was reported when it ran out). `body` leaves nothing on the stack.
    template <typename Body>
    bool Protected(const std::string& source, Body body,
                   ScriptHeapC::RunKind kind = ScriptHeapC::RunKind::kEvent);
    // Whether the page's own script has used up its time.
    bool IsPageTimeUsedUp() const;
    void ReportError(const std::string& source);
    // Stops every timer of the page.
    void StopTimers();

    void SetUpGlobals();
    // Makes a script property of the window a global of the page.
    void DefineWindowProperty(const std::string& name);
    // Runs the handler of the event on one element with the event object at `eventIndex`;
    // false when it returned false.
    bool CallHandler(HtmlElementC& element, std::string_view name, int eventIndex);

    // script_dom.cpp
    void MakePrototypes();
    ElementRefC* FindElementRef(BrowserDocumentC& document, HtmlElementC* element);
    void KeepDocument(BrowserDocumentC& document);
    // script_values.cpp
    void PushDispatch(ComPtrC<DispatchI> object);
    void PushForeignWindow(PageWindowC* window);

    BrowserDocumentC& document_;
    std::unique_ptr<ScriptHeapC> heap_;
    duk_context* context_;
    std::unordered_map<const HtmlElementC*, ElementRefC> elementRefs_;
    std::vector<ComPtrC<BrowserDocumentC>> otherDocuments_;
    std::vector<ComPtrC<PageWindowC>> otherWindows_;
    std::set<uintptr_t> timers_;
    bool closed_ = false;
};

}  // namespace platform
