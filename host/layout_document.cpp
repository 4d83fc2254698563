/*
 * Loads, compares and stores the toolbar's layout documents. Every document made here has the
 * "toolband" prefix bound, so kLayoutRootPath selects its root. The stored copy sits in a registry
 * value as Latin-1 encoded XML text: ReadStoredLayout decodes and parses it, and SaveStoredLayout
 * encodes and writes it. IsSameLayout compares the two documents recursively, ignoring the
 * attribute the user changes.
 */
#include "host/layout_document.h"

#include <array>
#include <vector>

#include "platform/browser/res_address.h"
#include "platform/registry/scoped_key.h"
#include "platform/xml/latin1_xml_text.h"
#include "platform/xml/xml_node.h"

namespace host {

namespace {

// The attributes that make two layout elements the same; `disabled` is the user's choice.
constexpr std::array<const char*, 10> kComparedAttributes = {
    "command", "name",         "caption",   "width",         "image",
    "tooltip", "show-caption", "auto-size", "toggle-button", "fixed-list"};

// The comparison covers the element's name, its namespace, the listed attributes and then the
// child elements pairwise in order. Two equal children in swapped positions therefore make the
// layouts differ, while a differing "disabled" value does not.
bool IsSameElement(const platform::XmlNodeC& left, const platform::XmlNodeC& right) {
    if (left.GetName() != right.GetName() || left.GetNamespaceUri() != right.GetNamespaceUri()) {
        return false;
    }
    for (const char* name : kComparedAttributes) {
        if (left.GetAttribute(name) != right.GetAttribute(name)) {
            return false;
        }
    }
    const std::vector<platform::XmlNodeC> leftChildren = left.GetChildElements();
    const std::vector<platform::XmlNodeC> rightChildren = right.GetChildElements();
    if (leftChildren.size() != rightChildren.size()) {
        return false;
    }
    for (size_t index = 0; index < leftChildren.size(); ++index) {
        if (!IsSameElement(leftChildren[index], rightChildren[index])) {
            return false;
        }
    }
    return true;
}

}  // namespace

platform::XmlDocumentC CreateLayoutDocument() {
    platform::XmlDocumentC document = platform::XmlDocumentC::Create();
    if (document) {
        // Without this binding, the "toolband:" prefix in kLayoutRootPath would select nothing.
        document.SetSelectionNamespaces(std::string("xmlns:toolband='") + kLayoutNamespace +
                                        "' xmlns:ms='urn:schemas-microsoft-com:xslt'");
    }
    return document;
}

// `failure` must be non-null, because every path writes it.
platform::XmlDocumentC LoadLayoutDocument(const std::string& address, LayoutLoadFailure* failure) {
    // The shipped layout is a page resource of the host library.
    platform::InstallResXmlLoader();
    platform::XmlDocumentC document = CreateLayoutDocument();
    if (!document) {
        *failure = LayoutLoadFailure::kNoDocument;
        return {};
    }
    if (!document.Load(address)) {
        *failure = LayoutLoadFailure::kNotParsed;
        return {};
    }
    *failure = LayoutLoadFailure::kNone;
    return document;
}

bool IsSameLayout(const platform::XmlDocumentC& shipped, const platform::XmlDocumentC& stored) {
    const platform::XmlNodeC shippedRoot = shipped.SelectSingleNode(kLayoutRootPath);
    const platform::XmlNodeC storedRoot = stored.SelectSingleNode(kLayoutRootPath);
    if (!shippedRoot || !storedRoot) {
        // Only two documents that both lack the root are alike; such a stored copy is never
        // taken for the shipped layout.
        return !shippedRoot && !storedRoot;
    }
    return IsSameElement(shippedRoot, storedRoot);
}

// Returns an empty document when the key cannot be opened, or the value is missing, empty or does
// not parse. BuildToolbarFromLayout then saves the shipped layout.
platform::XmlDocumentC ReadStoredLayout(platform::HKEY root, const std::string& subkey,
                                        const std::string& valueName) {
    platform::ScopedKeyC key;
    if (platform::RegOpenKey(root, subkey, key.Out()) != platform::ERROR_SUCCESS) {
        return {};
    }
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
    if (platform::RegQueryValue(key.Get(), valueName, &type, &bytes) != platform::ERROR_SUCCESS ||
        bytes.empty()) {
        return {};
    }
    platform::XmlDocumentC document = CreateLayoutDocument();
    if (!document ||
        !document.LoadXml(platform::DecodeLatin1Text(std::string(bytes.begin(), bytes.end())))) {
        return {};
    }
    return document;
}

// A null document, or one with empty XML, returns false without touching the registry. The key is
// created when it is missing.
bool SaveStoredLayout(const platform::XmlDocumentC& document, platform::HKEY root,
                      const std::string& subkey, const std::string& valueName) {
    const std::string text = document ? document.GetXml() : std::string();
    if (text.empty()) {
        return false;
    }
    // This is the inverse of the Latin-1 decoding in ReadStoredLayout. The bytes are stored as
    // REG_BINARY.
    const std::string bytes = platform::EncodeLatin1XmlText(text);
    platform::ScopedKeyC key;
    if (platform::RegCreateKey(root, subkey, key.Out()) != platform::ERROR_SUCCESS) {
        return false;
    }
    return platform::RegSetValue(key.Get(), valueName, platform::REG_BINARY,
                                 {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}) ==
           platform::ERROR_SUCCESS;
}

}  // namespace host
