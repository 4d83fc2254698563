/*
 * Binds a page's document and window to a Duktape heap. SetUpGlobals stores the binding's pointer
 * in the global stash, and every native function below finds the binding again through From, so
 * that must happen before any script runs. Every entry into script (Run, FireEvent, FireLoad,
 * OnTimer and the setup itself) goes through Protected, which opens a run scope on the heap, makes
 * a Duktape safe call and logs any error. Timer ids live in timers_, and their callbacks live in
 * the stash's "timers" object under the decimal id. Close stops the timers and detaches the
 * window's property handler, and Protected refuses every run after it.
 */
#include "platform/browser/script_page_binding.h"

#include <duktape.h>

#include "platform/browser/browser_document.h"
#include "platform/browser/page_dialog_answerer.h"
#include "platform/browser/page_host.h"
#include "platform/browser/page_script_log.h"
#include "platform/browser/page_window.h"
#include "platform/html/html_element.h"
#include "platform/html/html_form_elements.h"

namespace platform {

namespace {

// The key under the global stash that holds the binding's pointer, written by SetUpGlobals and
// read by From.
constexpr char kBindingKey[] =
    "\xFF"
    "binding";
// How deeply script may run inside script (handlers that fire events, which run handlers).
constexpr int kMaxRunDepth = 32;

std::string ArgumentText(duk_context* context, duk_idx_t index) {
    // duk_to_lstring replaces the value at the index with its string form, and the length keeps
    // any embedded NUL characters in the copy.
    duk_size_t length = 0;
    const char* text = duk_to_lstring(context, index, &length);
    return std::string(text, length);
}

PageHostI* Host(duk_context* context) {
    // Null when the document has no host; every caller checks for that.
    return ScriptPageBindingC::From(context).GetDocument().GetHost();
}

WindowHandle Owner(duk_context* context) {
    PageHostI* host = Host(context);
    return host != nullptr ? host->GetPageOwnerWindow() : nullptr;
}

void Navigate(duk_context* context, const std::string& reference) {
    ScriptPageBindingC::From(context).GetDocument().NavigateFromPage(reference, {});
}

// --- window ---

duk_ret_t Alert(duk_context* context) {
    // Only undefined becomes an empty message; any other value, null included, is turned into its
    // string form.
    const std::string message = duk_is_undefined(context, 0) ? "" : ArgumentText(context, 0);
    GetPageDialogAnswerer().Alert(Owner(context), message);
    return 0;
}

duk_ret_t Confirm(duk_context* context) {
    const std::string message = duk_is_undefined(context, 0) ? "" : ArgumentText(context, 0);
    duk_push_boolean(context, GetPageDialogAnswerer().Confirm(Owner(context), message));
    return 1;
}

duk_ret_t NavigateMethod(duk_context* context) {
    Navigate(context, ArgumentText(context, 0));
    return 0;
}

duk_ret_t CloseWindow(duk_context* context) {
    if (PageHostI* host = Host(context)) {
        host->CloseFromPage();
    }
    return 0;
}

duk_ret_t SetTimeout(duk_context* context) {
    // A missing, non-number, zero or negative delay becomes 0, and a fraction is cut off:
    // setTimeout(f, 2.7) asks for 2 ms before scaling. Index 0 is the callback (a function or a
    // string), which StartTimeout copies into the stash.
    const double delay = duk_is_number(context, 1) ? duk_get_number(context, 1) : 0;
    const uintptr_t id = ScriptPageBindingC::From(context).StartTimeout(
        0, ScalePageDelay(delay > 0 ? static_cast<uint64_t>(delay) : 0));
    // 0 means that no timer was started (no host, closed, page time used up, or the host refused
    // one).
    duk_push_number(context, static_cast<double>(id));
    return 1;
}

duk_ret_t ClearTimeoutFunction(duk_context* context) {
    // Non-number ids are ignored, and ClearTimeout does nothing for an id that is not in timers_.
    if (duk_is_number(context, 0)) {
        ScriptPageBindingC::From(context).ClearTimeout(
            static_cast<uintptr_t>(duk_get_number(context, 0)));
    }
    return 0;
}

duk_ret_t GetDialogArguments(duk_context* context) {
    PageHostI* host = Host(context);
    // Without a host, an empty variant is pushed.
    ScriptPageBindingC::From(context).PushVariant(host != nullptr ? host->GetDialogArguments()
                                                                  : VariantC());
    return 1;
}

duk_ret_t GetReturnValue(duk_context* context) {
    PageHostI* host = Host(context);
    ScriptPageBindingC::From(context).PushVariant(host != nullptr ? host->GetReturnValue()
                                                                  : VariantC());
    return 1;
}

duk_ret_t SetReturnValue(duk_context* context) {
    if (PageHostI* host = Host(context)) {
        host->SetReturnValue(ScriptPageBindingC::From(context).ToVariant(0));
    }
    return 0;
}

duk_ret_t GetMenuArguments(duk_context* context) {
    PageHostI* host = Host(context);
    ScriptPageBindingC::From(context).PushVariant(host != nullptr ? host->GetMenuArguments()
                                                                  : VariantC());
    return 1;
}

// A script property of the window: the getter takes the name as its argument, the setter the
// value and the name.
duk_ret_t GetWindowProperty(duk_context* context) {
    ScriptPageBindingC& binding = ScriptPageBindingC::From(context);
    PageWindowC& window = *binding.GetDocument().GetWindow();
    // A name the window does not know leaves the value empty, so the page reads an empty variant
    // instead of getting an error.
    DISPID id = DISPID_UNKNOWN;
    VariantC value;
    if (Succeeded(window.GetIDsOfNames(ArgumentText(context, 0), &id))) {
        DispParamsC none;
        window.Invoke(id, DISPATCH_PROPERTYGET, &none, &value);
    }
    binding.PushVariant(value);
    return 1;
}

duk_ret_t SetWindowProperty(duk_context* context) {
    ScriptPageBindingC& binding = ScriptPageBindingC::From(context);
    binding.GetDocument().GetWindow()->PutFromPage(ArgumentText(context, 1), binding.ToVariant(0));
    return 0;
}

// new Option(text, value, defaultSelected, selected)
duk_ret_t MakeOption(duk_context* context) {
    ScriptPageBindingC& binding = ScriptPageBindingC::From(context);
    HtmlElementC* element = binding.GetDocument().GetHtmlDocument()->CreateElement("option");
    auto* option = dynamic_cast<HtmlOptionElementC*>(element);
    // Fails when CreateElement gives something that is not an option element.
    if (option == nullptr) {
        return duk_error(context, DUK_ERR_ERROR, "the option cannot be made");
    }
    const HtmlDocumentC& document = option->GetDocument();
    // Each given argument is set through its setter, and the setter's result goes to RequireEdit
    // with the option's document.
    if (!duk_is_undefined(context, 0)) {
        ScriptPageBindingC::RequireEdit(context, option->SetText(ArgumentText(context, 0)),
                                        document);
    }
    if (!duk_is_undefined(context, 1)) {
        ScriptPageBindingC::RequireEdit(context, option->SetValue(ArgumentText(context, 1)),
                                        document);
    }
    // The option is selected when either defaultSelected or selected is truthy; new Option("a",
    // "b", false, 1) selects it.
    if (duk_to_boolean(context, 2) != 0 || duk_to_boolean(context, 3) != 0) {
        ScriptPageBindingC::RequireEdit(context, option->SetSelected(true), document);
    }
    binding.PushElement(binding.GetDocument(), element);
    return 1;
}

// --- location ---

duk_ret_t GetHref(duk_context* context) {
    const std::string& address = ScriptPageBindingC::From(context).GetDocument().GetAddress();
    duk_push_lstring(context, address.data(), address.size());
    return 1;
}

duk_ret_t SetHref(duk_context* context) {
    Navigate(context, ArgumentText(context, 0));
    return 0;
}

duk_ret_t Reload(duk_context* context) {
    Navigate(context, ScriptPageBindingC::From(context).GetDocument().GetAddress());
    return 0;
}

duk_ret_t GetLocation(duk_context* context) {
    duk_push_global_stash(context);
    // The object that SetUpGlobals made, so window.location always gives the same object.
    duk_get_prop_string(context, -1, "location");
    duk_remove(context, -2);
    return 1;
}

void DefineAccessor(duk_context* context, const char* name, duk_c_function get,
                    duk_c_function set) {
    duk_push_string(context, name);
    duk_push_c_function(context, get, 1);
    // With a setter, the stack is [target name getter setter] and the target sits at -4; without
    // one it sits at -3. duk_def_prop pops everything but the target.
    duk_uint_t flags =
        DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_CONFIGURABLE | DUK_DEFPROP_SET_ENUMERABLE;
    if (set != nullptr) {
        duk_push_c_function(context, set, 2);
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(context, set != nullptr ? -4 : -3, flags);
}

void PutFunction(duk_context* context, const char* name, duk_c_function function,
                 duk_idx_t arguments) {
    duk_push_c_function(context, function, arguments);
    duk_put_prop_string(context, -2, name);
}

}  // namespace

std::unique_ptr<PageScriptI> CreatePageScript(BrowserDocumentC& document) {
    return ScriptPageBindingC::Create(document);
}

std::unique_ptr<ScriptPageBindingC> ScriptPageBindingC::Create(BrowserDocumentC& document) {
    std::unique_ptr<ScriptHeapC> heap = ScriptHeapC::Create(document.GetBudget());
    if (!heap) {
        LogPageScriptError(document.GetAddress(), "the script engine cannot be started");
        return nullptr;
    }
    std::unique_ptr<ScriptPageBindingC> binding(new ScriptPageBindingC(document, std::move(heap)));
    // A failed global setup gives no binding. Each window property is then defined in its own
    // protected call, so one failure does not stop the rest.
    if (!binding->Protected(document.GetAddress(), [&] { binding->SetUpGlobals(); })) {
        return nullptr;
    }
    for (const std::string& name : document.GetWindow()->GetPropertyNames()) {
        binding->Protected(document.GetAddress(), [&] { binding->DefineWindowProperty(name); });
    }
    ScriptPageBindingC* self = binding.get();
    // The handler holds a raw pointer; Close, which the destructor calls, clears it before the
    // binding goes away.
    document.GetWindow()->SetPropertyAddedHandler([self](const std::string& name) {
        self->Protected(self->document_.GetAddress(), [&] { self->DefineWindowProperty(name); });
    });
    return binding;
}

ScriptPageBindingC::ScriptPageBindingC(BrowserDocumentC& document,
                                       std::unique_ptr<ScriptHeapC> heap)
    : document_(document), heap_(std::move(heap)), context_(heap_->GetContext()) {}

ScriptPageBindingC::~ScriptPageBindingC() {
    // Close runs first, so that no timer or window callback reaches the binding while the heap is
    // torn down.
    Close();
    // The heap goes first: its finalizers let go of the objects it holds.
    heap_.reset();
}

ScriptPageBindingC& ScriptPageBindingC::From(duk_context* context) {
    duk_push_global_stash(context);
    duk_get_prop_string(context, -1, kBindingKey);
    auto* binding = static_cast<ScriptPageBindingC*>(duk_get_pointer(context, -1));
    // Pops the stash and the pointer, so the caller's stack is left as it was.
    duk_pop_2(context);
    return *binding;
}

template <typename Body>
bool ScriptPageBindingC::Protected(const std::string& source, Body body,
                                   ScriptHeapC::RunKind kind) {
    // A closed binding runs nothing. An outermost page run is refused without a log once the
    // page's script time is used up; the time out was already reported when it ran out.
    if (closed_ ||
        (kind == ScriptHeapC::RunKind::kPage && heap_->GetDepth() == 0 && IsPageTimeUsedUp())) {
        return false;
    }
    if (heap_->GetDepth() >= kMaxRunDepth) {
        LogPageScriptError(source,
                           "the script was stopped: its handlers called each other too "
                           "deeply");
        return false;
    }
    // Opened before the safe call, so the time budget covers all of the run and nested calls share
    // it.
    ScriptHeapC::RunScopeC scope(*heap_, kind);
    // With one return value, the stack gains exactly one value whether the body succeeds
    // (undefined) or throws (the error), and the duk_pop below always removes it.
    const duk_int_t result = duk_safe_call(
        context_,
        [](duk_context*, void* data) -> duk_ret_t {
            (*static_cast<Body*>(data))();
            return 0;
        },
        &body, 0, 1);
    if (result != DUK_EXEC_SUCCESS) {
        // Allocations are allowed again before the report, since making the error's text may need
        // memory.
        heap_->EndRefusal();
        ReportError(source);
    }
    duk_pop(context_);
    return result == DUK_EXEC_SUCCESS;
}

void ScriptPageBindingC::ReportError(const std::string& source) {
    std::string message;
    // A run stopped by its budget is described by the heap, not by the error value, which only
    // shows where the engine gave up.
    if (heap_->HasHitMemoryLimit() || heap_->IsOutOfTime()) {
        message = heap_->DescribeStop();
    } else {
        message = duk_safe_to_string(context_, -1);
        if (duk_is_error(context_, -1)) {
            duk_get_prop_string(context_, -1, "lineNumber");
            if (duk_is_number(context_, -1)) {
                message += " (line " + std::to_string(duk_get_int(context_, -1)) + ")";
            }
            duk_pop(context_);
        }
    }
    LogPageScriptError(source, message);
}

void ScriptPageBindingC::SetUpGlobals() {
    duk_push_global_stash(context_);
    // The pointer must be in the stash before MakePrototypes and before any native function runs,
    // since they all use From.
    duk_push_pointer(context_, this);
    duk_put_prop_string(context_, -2, kBindingKey);
    duk_pop(context_);
    MakePrototypes();

    // location, kept in the stash so that it is the same object every time.
    duk_push_global_stash(context_);
    duk_push_object(context_);
    DefineAccessor(context_, "href", &GetHref, &SetHref);
    PutFunction(context_, "assign", &SetHref, 1);
    PutFunction(context_, "replace", &SetHref, 1);
    PutFunction(context_, "reload", &Reload, 0);
    PutFunction(context_, "toString", &GetHref, 0);
    duk_put_prop_string(context_, -2, "location");
    duk_pop(context_);

    duk_push_global_object(context_);
    // window and self are the global object itself, so window.x and x are the same property.
    duk_push_global_object(context_);
    duk_put_prop_string(context_, -2, "window");
    duk_push_global_object(context_);
    duk_put_prop_string(context_, -2, "self");
    PushDocument(document_);
    duk_put_prop_string(context_, -2, "document");
    // Reading window.location gives the stash object; assigning to it navigates as href does.
    DefineAccessor(context_, "location", &GetLocation, &SetHref);
    PutFunction(context_, "alert", &Alert, 1);
    PutFunction(context_, "confirm", &Confirm, 1);
    PutFunction(context_, "navigate", &NavigateMethod, 1);
    PutFunction(context_, "close", &CloseWindow, 0);
    PutFunction(context_, "setTimeout", &SetTimeout, 2);
    PutFunction(context_, "clearTimeout", &ClearTimeoutFunction, 1);
    PutFunction(context_, "Option", &MakeOption, 4);
    DefineAccessor(context_, "dialogArguments", &GetDialogArguments, nullptr);
    DefineAccessor(context_, "returnValue", &GetReturnValue, &SetReturnValue);
    duk_push_object(context_);
    DefineAccessor(context_, "menuArguments", &GetMenuArguments, nullptr);
    duk_put_prop_string(context_, -2, "external");
    duk_push_object(context_);
    const std::string& userAgent = document_.GetWindow()->GetNavigatorUserAgent();
    duk_push_lstring(context_, userAgent.data(), userAgent.size());
    duk_put_prop_string(context_, -2, "userAgent");
    duk_put_prop_string(context_, -2, "navigator");
    // No event is under way until FireEvent sets one.
    duk_push_null(context_);
    duk_put_prop_string(context_, -2, "event");
    duk_pop(context_);
}

void ScriptPageBindingC::DefineWindowProperty(const std::string& name) {
    duk_push_global_object(context_);
    duk_push_lstring(context_, name.data(), name.size());
    duk_push_c_function(context_, &GetWindowProperty, 1);
    duk_push_c_function(context_, &SetWindowProperty, 2);
    // Not configurable: the page cannot delete or redefine it.
    duk_def_prop(context_, -4,
                 DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER |
                     DUK_DEFPROP_CLEAR_CONFIGURABLE | DUK_DEFPROP_SET_ENUMERABLE);
    duk_pop(context_);
}

void ScriptPageBindingC::PushWindow(PageWindowC* window) {
    if (window == nullptr) {
        duk_push_null(context_);
    } else if (window == document_.GetWindow().Get()) {
        duk_push_global_object(context_);
    } else {
        PushForeignWindow(window);
    }
}

// --- Runs ---

bool ScriptPageBindingC::IsPageTimeUsedUp() const {
    // Zero or negative counts as used up.
    return document_.GetBudget()->GetPageTimeLeft().count() <= 0;
}

bool ScriptPageBindingC::Run(std::string_view code, const std::string& source) {
    const auto run = [&] {
        duk_push_lstring(context_, code.data(), code.size());
        duk_push_lstring(context_, source.data(), source.size());
        // The source name becomes the file name in the engine's error messages.
        duk_compile(context_, 0);
        // The program's result is discarded.
        duk_call(context_, 0);
        duk_pop(context_);
    };
    return Protected(source, run, ScriptHeapC::RunKind::kPage);
}

bool ScriptPageBindingC::CallHandler(HtmlElementC& element, std::string_view name, int eventIndex) {
    const std::string property = "on" + std::string(name);
    // Leaves [element handler] on the stack, with the element kept below as the call's this.
    PushElement(document_, &element);
    duk_get_prop_string(context_, -1, property.c_str());
    // A handler set from script wins; otherwise the attribute's text is wrapped as a function body
    // that can use event, and it is compiled again on each call.
    if (!duk_is_function(context_, -1)) {
        duk_pop(context_);
        const std::optional<std::string> attribute = element.GetAttribute(property);
        if (!attribute) {
            // No handler at all: the element is popped and the event stays allowed.
            duk_pop(context_);
            return true;
        }
        const std::string code = "function(event){\n" + *attribute + "\n}";
        const std::string source = document_.GetAddress() + " " + property;
        duk_push_lstring(context_, code.data(), code.size());
        duk_push_lstring(context_, source.data(), source.size());
        duk_compile(context_, DUK_COMPILE_FUNCTION);
    }
    duk_dup(context_, -2);
    // eventIndex is an absolute stack index, so it stays valid while this function pushes values
    // above it.
    duk_dup(context_, eventIndex);
    duk_call_method(context_, 1);
    // Only an explicit false cancels: onclick="return false" gives false here, while undefined or
    // any other value leaves the event allowed.
    const bool cancelled = duk_is_boolean(context_, -1) && duk_get_boolean(context_, -1) == 0;
    duk_pop_2(context_);
    return !cancelled;
}

bool ScriptPageBindingC::FireEvent(HtmlElementC& element, std::string_view name) {
    bool allowed = true;
    // The event's element is the document's while its handlers run (and for other pages that
    // look at it); the previous one comes back after.
    struct EventElementScopeC {
        BrowserDocumentC& document;
        HtmlElementC* previous;
        ~EventElementScopeC() { document.SetEventElement(previous); }
    } scope{document_, document_.GetEventElement()};
    document_.SetEventElement(&element);
    const bool ran = Protected(document_.GetAddress(), [&] {
        PushEvent(document_, name);
        const duk_idx_t event = duk_get_top_index(context_);
        duk_push_global_object(context_);
        // The previous global event stays on the stack below the new one, so that it can be put
        // back after the handlers run.
        duk_get_prop_string(context_, -1, "event");
        duk_dup(context_, event);
        duk_put_prop_string(context_, -3, "event");
        for (HtmlElementC* at = &element; at != nullptr;
             at = name == "click" ? at->GetParent() : nullptr) {
            if (!CallHandler(*at, name, event)) {
                allowed = false;
            }
            duk_get_prop_string(context_, event, "cancelBubble");
            // Any truthy cancelBubble stops the walk after the current element's handler.
            const bool stop = duk_to_boolean(context_, -1) != 0;
            duk_pop(context_);
            if (stop) {
                break;
            }
        }
        duk_get_prop_string(context_, event, "returnValue");
        // Setting event.returnValue to false cancels the event as returning false does.
        if (duk_is_boolean(context_, -1) && duk_get_boolean(context_, -1) == 0) {
            allowed = false;
        }
        duk_pop(context_);
        // [event global previous]: the previous event comes back.
        duk_put_prop_string(context_, -2, "event");
        duk_pop_2(context_);
    });
    // Only an outermost failed run resets event; a nested one leaves the outer run to put back its
    // own event. This also runs when Protected refused the run.
    if (!ran && heap_->GetDepth() == 0) {
        // A handler failed before the event could be put back: no event is under way now.
        Protected(document_.GetAddress(), [&] {
            duk_push_global_object(context_);
            duk_push_null(context_);
            duk_put_prop_string(context_, -2, "event");
            duk_pop(context_);
        });
    }
    return allowed;
}

void ScriptPageBindingC::FireLoad() {
    const auto run = [&] {
        duk_push_global_object(context_);
        duk_get_prop_string(context_, -1, "onload");
        // window.onload is called with the global object as this and null as its event.
        if (duk_is_function(context_, -1)) {
            duk_dup(context_, -2);
            duk_push_null(context_);
            duk_call_method(context_, 1);
        }
        duk_pop_2(context_);
    };
    Protected(document_.GetAddress(), run, ScriptHeapC::RunKind::kPage);
    HtmlElementC* body = document_.GetHtmlDocument()->GetBody();
    if (body != nullptr) {
        duk_push_global_object(context_);
        // Any onload property on the global, even one that is not a function, keeps the body's
        // load event from firing.
        const bool scriptHandler = duk_has_prop_string(context_, -1, "onload") != 0;
        duk_pop(context_);
        if (!scriptHandler) {
            FireEvent(*body, "load");
        }
    }
}

// --- Timers ---

uintptr_t ScriptPageBindingC::StartTimeout(int index, uint32_t delayMs) {
    PageHostI* host = document_.GetHost();
    // 0 tells the page that no timer was started.
    if (host == nullptr || closed_ || IsPageTimeUsedUp()) {
        return 0;
    }
    const uintptr_t id = host->StartPageTimer(delayMs);
    if (id == 0) {
        return 0;
    }
    timers_.insert(id);
    duk_push_global_stash(context_);
    // The callback at the given stack index is kept in the stash under the decimal id, so that the
    // heap holds it until the timer fires or is cleared.
    duk_get_prop_string(context_, -1, "timers");
    duk_dup(context_, index);
    duk_put_prop_string(context_, -2, std::to_string(id).c_str());
    duk_pop_2(context_);
    return id;
}

void ScriptPageBindingC::ClearTimeout(uintptr_t id) {
    if (timers_.erase(id) == 0) {
        return;
    }
    if (PageHostI* host = document_.GetHost()) {
        host->StopPageTimer(id);
    }
    duk_push_global_stash(context_);
    duk_get_prop_string(context_, -1, "timers");
    duk_del_prop_string(context_, -1, std::to_string(id).c_str());
    duk_pop_2(context_);
}

void ScriptPageBindingC::OnTimer(uintptr_t id) {
    // Cleared, already fired or unknown ids are ignored.
    if (timers_.erase(id) == 0) {
        return;
    }
    if (IsPageTimeUsedUp()) {
        // The page's script has used up its time (which was reported when it ran out): no
        // timer runs again, or timers that re-arm themselves would hold the window for ever.
        StopTimers();
        return;
    }
    const auto run = [&] {
        const std::string key = std::to_string(id);
        duk_push_global_stash(context_);
        duk_get_prop_string(context_, -1, "timers");
        duk_get_prop_string(context_, -1, key.c_str());
        // The entry is deleted before the call, so the timer runs once, and a callback that sets
        // the same id again is not lost.
        duk_del_prop_string(context_, -2, key.c_str());
        // Stack: [stash timers callback]. A function is called with the global object as this; a
        // string is compiled with the page's address as its file name. Either way the call leaves
        // [stash timers result], and a callback of any other type leaves three values too, so
        // pop_3 always balances.
        if (duk_is_function(context_, -1)) {
            duk_push_global_object(context_);
            duk_call_method(context_, 0);
        } else if (duk_is_string(context_, -1)) {
            duk_push_string(context_, document_.GetAddress().c_str());
            duk_compile(context_, 0);
            duk_call(context_, 0);
        }
        duk_pop_3(context_);
    };
    Protected(document_.GetAddress(), run, ScriptHeapC::RunKind::kPage);
}

void ScriptPageBindingC::StopTimers() {
    if (PageHostI* host = document_.GetHost()) {
        // Timers still pending are stopped on the host; the callbacks already stored in the stash
        // stay there.
        for (const uintptr_t id : timers_) {
            host->StopPageTimer(id);
        }
    }
    timers_.clear();
}

void ScriptPageBindingC::Close() {
    // Repeated calls do nothing, so the destructor may call it after an earlier Close.
    if (closed_) {
        return;
    }
    closed_ = true;
    // An empty handler means that properties added to the window later are no longer defined in
    // the heap.
    document_.GetWindow()->SetPropertyAddedHandler({});
    StopTimers();
}

}  // namespace platform
