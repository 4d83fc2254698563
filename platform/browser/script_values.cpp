// The page binding's values: variants to and from script values, and the script objects that
// stand for late-bound objects (DispatchI) and for the windows of other pages.
#include <duktape.h>

#include <cmath>
#include <cstdio>

#include "platform/browser/browser_document.h"
#include "platform/browser/page_request.h"
#include "platform/browser/page_window.h"
#include "platform/browser/script_page_binding.h"

namespace platform {

namespace {

// The keys under which a script object holds its native counterpart: the DispatchI of a late-bound
// wrapper, the member id of a bound method, and the PageWindowC of another page's window. A
// leading 0xFF byte makes each a Duktape hidden symbol, which script code cannot enumerate or
// name.
constexpr char kDispatchKey[] =
    "\xFF"
    "dispatch";
constexpr char kMemberKey[] =
    "\xFF"
    "member";
constexpr char kWindowKey[] =
    "\xFF"
    "window";

// Reads the raw pointer under kDispatchKey without taking a reference. It gives null for
// non-objects, for objects without the key, and for wrappers whose finalizer already cleared it.
DispatchI* GetDispatch(duk_context* context, duk_idx_t index) {
    if (!duk_is_object(context, index)) {
        return nullptr;
    }
    duk_get_prop_string(context, index, kDispatchKey);
    auto* object = static_cast<DispatchI*>(duk_get_pointer(context, -1));
    duk_pop(context);
    return object;
}

// Holds a reference on the object for the script value at `index`, given back by its finalizer.
duk_ret_t ReleaseDispatch(duk_context* context) {
    // Index 0 is the object being finalized. The pointer is cleared before Release, so any later
    // finalizer run or GetDispatch finds null, and the one reference that AttachDispatch took is
    // given back only once.
    if (DispatchI* object = GetDispatch(context, 0)) {
        duk_push_pointer(context, nullptr);
        duk_put_prop_string(context, 0, kDispatchKey);
        object->Release();
    }
    return 0;
}

void AttachDispatch(duk_context* context, duk_idx_t index, DispatchI* object) {
    // Normalized because the pushes below shift relative indexes: with -1, after the pointer is
    // pushed, -1 would name the pointer and not the object. Each attach takes one reference, which
    // the finalizer installed here balances.
    index = duk_normalize_index(context, index);
    object->AddRef();
    duk_push_pointer(context, object);
    duk_put_prop_string(context, index, kDispatchKey);
    duk_push_c_function(context, &ReleaseDispatch, 1);
    duk_set_finalizer(context, index);
}

std::string DescribeFailure(HRESULT result) {
    // Unknown names map to the script message. Any other failure shows its code as eight hex
    // digits; E_FAIL, for example, gives "the call failed (0x80004005)".
    if (result == DISP_E_MEMBERNOTFOUND || result == DISP_E_UNKNOWNNAME) {
        return "Object doesn't support this property or method";
    }
    char text[64];
    std::snprintf(text, sizeof text, "the call failed (0x%08X)", static_cast<uint32_t>(result));
    return text;
}

// Calls a member with the function's arguments and pushes the result.
duk_ret_t InvokeWithArguments(duk_context* context, DispatchI* object, DISPID id) {
    ScriptPageBindingC& binding = ScriptPageBindingC::From(context);
    DispParamsC params;
    // Each argument from 0 to the top of the stack becomes a variant, in order.
    const duk_idx_t count = duk_get_top(context);
    for (duk_idx_t i = 0; i < count; ++i) {
        params.args.push_back(binding.ToVariant(i));
    }
    VariantC result;
    const ComPtrC<DispatchI> keep(object);
    // While Invoke runs, this page's address is the requesting page of anything the call starts.
    const RequestingPageScopeC requester(binding.GetDocument().GetAddress());
    const HRESULT called = object->Invoke(id, DISPATCH_METHOD, &params, &result);
    if (Failed(called)) {
        // duk_error throws into script as a TypeError and does not return.
        return duk_error(context, DUK_ERR_TYPE_ERROR, "%s", DescribeFailure(called).c_str());
    }
    binding.PushVariant(result);
    return 1;
}

// The object called as a function: its default member.
duk_ret_t CallDispatch(duk_context* context) {
    // The wrapper's target function carries the pointer, which is null once finalized.
    duk_push_current_function(context);
    DispatchI* object = GetDispatch(context, -1);
    duk_pop(context);
    if (object == nullptr) {
        return duk_error(context, DUK_ERR_TYPE_ERROR, "the object has gone");
    }
    return InvokeWithArguments(context, object, DISPID_VALUE);
}

// A member that is no property, called as a method.
duk_ret_t CallDispatchMember(duk_context* context) {
    duk_push_current_function(context);
    DispatchI* object = GetDispatch(context, -1);
    duk_get_prop_string(context, -1, kMemberKey);
    const auto id = static_cast<DISPID>(duk_get_int(context, -1));
    // Pops the function and its member id together, after the id was read.
    duk_pop_2(context);
    if (object == nullptr) {
        return duk_error(context, DUK_ERR_TYPE_ERROR, "the object has gone");
    }
    return InvokeWithArguments(context, object, id);
}

// Proxy trap get(target, key): a property's value, else the member as a method.
duk_ret_t GetDispatchMember(duk_context* context) {
    // Trap arguments are target, key and receiver. Non-string keys and names the object does not
    // know read as undefined. A property get is tried first; when it fails, a new bound function
    // is returned that holds its own reference and the member id. So obj.method gives a fresh
    // function on each read, and calling it invokes that id as a method.
    DispatchI* object = GetDispatch(context, 0);
    if (object == nullptr || !duk_is_string(context, 1)) {
        return 0;
    }
    const std::string name = duk_get_string(context, 1);
    DISPID id = DISPID_UNKNOWN;
    if (Failed(object->GetIDsOfNames(name, &id))) {
        return 0;
    }
    DispParamsC none;
    VariantC value;
    if (Succeeded(object->Invoke(id, DISPATCH_PROPERTYGET, &none, &value))) {
        ScriptPageBindingC::From(context).PushVariant(value);
        return 1;
    }
    duk_push_c_function(context, &CallDispatchMember, DUK_VARARGS);
    AttachDispatch(context, -1, object);
    duk_push_int(context, id);
    duk_put_prop_string(context, -2, kMemberKey);
    return 1;
}

// Proxy trap set(target, key, value).
duk_ret_t SetDispatchMember(duk_context* context) {
    // Trap arguments are target, key, value and receiver. An expandable object is asked with
    // fdexNameEnsure, so assigning can create a member; a plain DispatchI accepts only names it
    // already knows. A false result makes the assignment throw in strict code.
    DispatchI* object = GetDispatch(context, 0);
    if (object == nullptr || !duk_is_string(context, 1)) {
        duk_push_false(context);
        return 1;
    }
    const std::string name = duk_get_string(context, 1);
    DISPID id = DISPID_UNKNOWN;
    HRESULT found = E_FAIL;
    if (const ComPtrC<DispatchExI> expandable = ComPtrC<DispatchI>(object).As<DispatchExI>()) {
        found = expandable->GetDispID(name, fdexNameEnsure, &id);
    } else {
        found = object->GetIDsOfNames(name, &id);
    }
    DispParamsC params{{ScriptPageBindingC::From(context).ToVariant(2)}};
    duk_push_boolean(context, Succeeded(found) && Succeeded(object->Invoke(id, DISPATCH_PROPERTYPUT,
                                                                           &params, nullptr)));
    return 1;
}

PageWindowC* GetWindowOf(duk_context* context, duk_idx_t index) {
    if (!duk_is_object(context, index)) {
        return nullptr;
    }
    duk_get_prop_string(context, index, kWindowKey);
    auto* window = static_cast<PageWindowC*>(duk_get_pointer(context, -1));
    duk_pop(context);
    return window;
}

// Proxy trap get(target, key) of another page's window: its document, its event, its location
// and its script properties.
duk_ret_t GetForeignWindowMember(duk_context* context) {
    // "window" and "self" give back the same cached proxy. "document", "event" and "location" need
    // a loaded document; without one, these names fall through to the window's script properties.
    // The event is always taken as a contextmenu event.
    PageWindowC* window = GetWindowOf(context, 0);
    if (window == nullptr || !duk_is_string(context, 1)) {
        return 0;
    }
    ScriptPageBindingC& binding = ScriptPageBindingC::From(context);
    const std::string name = duk_get_string(context, 1);
    BrowserDocumentC* document = window->GetDocument();
    if (name == "window" || name == "self") {
        binding.PushWindow(window);
    } else if (name == "document" && document != nullptr) {
        binding.PushDocument(*document);
    } else if (name == "event" && document != nullptr) {
        binding.PushEvent(*document, "contextmenu");
    } else if (name == "location" && document != nullptr) {
        // A new plain object holding only href, a snapshot of the address; writing to it navigates
        // nothing.
        duk_push_object(context);
        duk_push_string(context, document->GetAddress().c_str());
        duk_put_prop_string(context, -2, "href");
    } else {
        DISPID id = DISPID_UNKNOWN;
        // Any other name is one of the window's script properties; a name it does not know reads
        // as undefined.
        if (Failed(window->GetIDsOfNames(name, &id))) {
            return 0;
        }
        DispParamsC none;
        VariantC value;
        window->Invoke(id, DISPATCH_PROPERTYGET, &none, &value);
        binding.PushVariant(value);
    }
    return 1;
}

duk_ret_t SetForeignWindowMember(duk_context* context) {
    PageWindowC* window = GetWindowOf(context, 0);
    bool done = false;
    if (window != nullptr && duk_is_string(context, 1)) {
        // Every assignment goes through PutFromPage, and its success is what the proxy reports.
        done = Succeeded(window->PutFromPage(duk_get_string(context, 1),
                                             ScriptPageBindingC::From(context).ToVariant(2)));
    }
    duk_push_boolean(context, done);
    return 1;
}

// Only get (3 arguments) and set (4) are trapped; other operations, such as deleting or
// enumerating properties, act on the target itself.
void PushProxyHandler(duk_context* context, duk_c_function get, duk_c_function set) {
    duk_push_object(context);
    duk_push_c_function(context, get, 3);
    duk_put_prop_string(context, -2, "get");
    duk_push_c_function(context, set, 4);
    duk_put_prop_string(context, -2, "set");
}

}  // namespace

void ScriptPageBindingC::PushDispatch(ComPtrC<DispatchI> object) {
    if (!object) {
        duk_push_null(context_);
        return;
    }
    // A window always becomes the global object or its cached proxy, never a generic wrapper.
    if (auto* window = dynamic_cast<PageWindowC*>(object.Get())) {
        PushWindow(window);
        return;
    }
    // The target is a C function, so the proxy can be called (the default member) and also read
    // and written through the traps. duk_push_proxy consumes the target and the handler and leaves
    // the proxy, and the finalizer sits on the target.
    duk_push_c_function(context_, &CallDispatch, DUK_VARARGS);
    AttachDispatch(context_, -1, object.Get());
    PushProxyHandler(context_, &GetDispatchMember, &SetDispatchMember);
    duk_push_proxy(context_, 0);
}

void ScriptPageBindingC::PushForeignWindow(PageWindowC* window) {
    // The proxies are cached in the stash's "windows" object under the pointer's decimal text, so
    // one window always gives the same script object and comparisons between them hold. On a hit
    // the stack holds stash, windows and proxy, and the two removes leave the proxy.
    duk_push_global_stash(context_);
    duk_get_prop_string(context_, -1, "windows");
    const std::string key = std::to_string(reinterpret_cast<uintptr_t>(window));
    if (duk_get_prop_string(context_, -1, key.c_str())) {
        duk_remove(context_, -2);
        duk_remove(context_, -2);
        return;
    }
    duk_pop(context_);
    // otherWindows_ and KeepDocument hold the window and its document, so the raw pointer stored
    // below stays valid while this binding lives.
    otherWindows_.emplace_back(window);
    if (BrowserDocumentC* document = window->GetDocument()) {
        KeepDocument(*document);
    }
    duk_push_object(context_);
    duk_push_pointer(context_, window);
    duk_put_prop_string(context_, -2, kWindowKey);
    PushProxyHandler(context_, &GetForeignWindowMember, &SetForeignWindowMember);
    duk_push_proxy(context_, 0);
    // The duplicate goes into the cache, which sits at -3 below the proxy, and the stash and cache
    // are then removed.
    duk_dup_top(context_);
    duk_put_prop_string(context_, -3, key.c_str());
    duk_remove(context_, -2);
    duk_remove(context_, -2);
}

void ScriptPageBindingC::PushVariant(const VariantC& value) {
    bool flag = false;
    int32_t int32 = 0;
    uint32_t uint32 = 0;
    double number = 0;
    std::string text;
    // The first getter that accepts the value decides its script type, in this order. A
    // by-reference bool pushes its current value, so script cannot write back through it. Any
    // other type becomes undefined.
    if (value.GetBool(&flag)) {
        duk_push_boolean(context_, flag);
    } else if (value.GetInt32(&int32)) {
        duk_push_int(context_, int32);
    } else if (value.GetUInt32(&uint32)) {
        duk_push_uint(context_, uint32);
    } else if (value.GetDouble(&number)) {
        duk_push_number(context_, number);
    } else if (value.GetString(&text)) {
        duk_push_lstring(context_, text.data(), text.size());
    } else if (value.GetType() == VarType::kDispatch) {
        PushDispatch(value.GetDispatch());
    } else if (bool* reference = value.GetBoolRef()) {
        duk_push_boolean(context_, *reference);
    } else {
        duk_push_undefined(context_);
    }
}

VariantC ScriptPageBindingC::ToVariant(int index) {
    switch (duk_get_type(context_, index)) {
        case DUK_TYPE_NULL:
            // Script null passes as a null object.
            return VariantC::Dispatch(nullptr);
        case DUK_TYPE_BOOLEAN:
            return VariantC::Bool(duk_get_boolean(context_, index) != 0);
        case DUK_TYPE_NUMBER: {
            const double number = duk_get_number(context_, index);
            // Whole numbers within int32 become Int32, for example 5; values such as 5.5, 3e9 and
            // NaN stay Double, and -0 becomes Int32 0.
            if (std::trunc(number) == number && number >= INT32_MIN && number <= INT32_MAX) {
                return VariantC::Int32(static_cast<int32_t>(number));
            }
            return VariantC::Double(number);
        }
        case DUK_TYPE_STRING: {
            duk_size_t length = 0;
            const char* text = duk_get_lstring(context_, index, &length);
            return VariantC::String(std::string(text, length));
        }
        case DUK_TYPE_OBJECT: {
            // A wrapper or a bound method gives back its DispatchI, so passing obj.method hands
            // over obj itself. A window proxy gives its window, and this page's global object
            // gives this page's window.
            if (DispatchI* object = GetDispatch(context_, index)) {
                return VariantC::Dispatch(ComPtrC<DispatchI>(object));
            }
            if (PageWindowC* window = GetWindowOf(context_, index)) {
                return VariantC::Dispatch(ComPtrC<DispatchI>(window));
            }
            duk_push_global_object(context_);
            const bool isGlobal = duk_strict_equals(context_, -1, index) != 0;
            duk_pop(context_);
            if (isGlobal) {
                return VariantC::Dispatch(ComPtrC<DispatchI>(document_.GetWindow().Get()));
            }
            // Other script objects travel as their text.
            duk_dup(context_, index);
            // An array [1,2], for example, becomes "1,2", and a plain object becomes "[object
            // Object]".
            const std::string text = duk_safe_to_string(context_, -1);
            duk_pop(context_);
            return VariantC::String(text);
        }
        default:
            return VariantC();
    }
}

}  // namespace platform
