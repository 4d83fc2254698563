// The window object of a page (the page's `window` to its script): it carries the script
// properties that code puts on the page, and the navigator's user-agent text. One per
// document; it goes with its document, and its properties with it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/variant.h"

namespace platform {

class BrowserDocumentC;

// Script properties, through DispatchExI:
// - GetDispID with fdexNameEnsure makes a property (empty) when the name (case-sensitive) is
//   new; GetIDsOfNames and GetDispID without it find only existing ones.
// - Invoke with DISPATCH_PROPERTYPUT or DISPATCH_PROPERTYPUTREF and one argument sets the
//   value (an object value is held until it is replaced or the page goes); with
//   DISPATCH_PROPERTYGET and no argument gives it.
// - Invoke with DISPATCH_METHOD calls the property as a function, as page script does: the
//   value must be an object, whose default member (DISPID_VALUE) is called as a method with the
//   same arguments (DISP_E_TYPEMISMATCH otherwise).
// The page's script sees every property as a global of its own (and as a member of `window`);
// the script of another page that holds this window sees them as its members. A property whose
// value the system's code put through DispatchExI is the system's: page script can neither
// replace it (PutFromPage) nor delete it.
class PageWindowC final : public ComObjectC<DispatchExI> {
public:
    // Told the name of every property made from now on (page script makes it a global).
    using PropertyAddedF = std::function<void(const std::string& name)>;

    HRESULT GetIDsOfNames(const std::string& name, DISPID* id) override;
    HRESULT Invoke(DISPID id, uint16_t flags, DispParamsC* params, VariantC* result) override;
    HRESULT GetDispID(const std::string& name, uint32_t flags, DISPID* id) override;

    // What page script puts into a property (made when the name is new): E_ACCESSDENIED (and a
    // line in the page log) for a property of the system's.
    HRESULT PutFromPage(const std::string& name, const VariantC& value);

    // navigator.userAgent.
    const std::string& GetNavigatorUserAgent() const { return userAgent_; }

    // Drops every property (the page is going).
    void ClearProperties();

    // The names of the properties, in the order they were made.
    std::vector<std::string> GetPropertyNames() const;
    // Sets (or with an empty function removes) the listener of new properties.
    void SetPropertyAddedHandler(PropertyAddedF handler) { propertyAdded_ = std::move(handler); }

    // The document whose window this is; null once the page has gone.
    BrowserDocumentC* GetDocument() const { return document_; }

private:
    template <typename T, typename... Args>
    friend ComPtrC<T> MakeComObject(Args&&... args);

    friend class BrowserDocumentC;

    explicit PageWindowC(std::string userAgent);

    struct PropertyC {
        std::string name;
        VariantC value;
        bool system = false;  // the system's code put its value
    };

    // The first id given to a property; lower ones are the platform's own.
    static constexpr DISPID kFirstPropertyId = 1000;

    const std::string userAgent_;
    std::map<DISPID, PropertyC> properties_;
    DISPID nextId_ = kFirstPropertyId;
    PropertyAddedF propertyAdded_;
    BrowserDocumentC* document_ = nullptr;  // set and cleared by the document
};

}  // namespace platform
