/*
 * Wraps the platform XML handles in the calls that the gallery readers and writers share. Every
 * document comes from CreateXmlDocument, which binds selection namespaces so that later XPath
 * calls can use their prefixes; TransformXmlText builds two such documents, parses the text, loads
 * the style sheet and then runs the platform transform. The setters pass each value through
 * MakeXmlCharacterData before it reaches a node, and the selection helpers return node handles in
 * a vector, with an optional count. SaveXmlToString rewrites the declared encoding in the
 * serialised text.
 */
#include "galleries/format/xml_helpers.h"

#include <cstring>

#include "galleries/format/xml_escape.h"
#include "galleries/format/xml_namespaces.h"
#include "platform/xml/xml_transform.h"

namespace galleries {

using platform::XmlDocumentC;
using platform::XmlNodeC;
using platform::XmlNodeType;

// The async argument is unnamed and unused, so the document is made the same way whatever it says.
// Namespaces are bound only to a non-null handle, and a null document passes straight back to the
// caller.
platform::XmlDocumentC CreateXmlDocument(bool /*async*/, const std::string& namespaces) {
    XmlDocumentC document = XmlDocumentC::Create();
    if (document) {
        SetSelectionNamespaces(document, namespaces);
    }
    return document;
}

bool LoadXmlDocument(const XmlDocumentC& document, const std::string& location) {
    return document.Load(location);
}

void SetSelectionNamespaces(const XmlDocumentC& document, const std::string& namespaces) {
    document.SetSelectionNamespaces(namespaces);
}

bool TransformXmlText(const std::string& xmlText, const std::string& styleSheetAddress,
                      std::string* html) {
    // The output is cleared first, so every false return below leaves the html text empty.
    html->clear();
    const XmlDocumentC data = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (!data || !data.LoadXml(xmlText)) {
        return false;
    }
    // The style sheet is loaded only after the data has parsed, so a malformed XML text never
    // fetches the address.
    const XmlDocumentC styleSheet = CreateXmlDocument(false, kGallerySelectionNamespaces);
    if (!styleSheet || !LoadXmlDocument(styleSheet, styleSheetAddress)) {
        return false;
    }
    return platform::TransformXml(data, styleSheet, platform::XslPolicyC{}, html);
}

std::string GetXmlAttribute(const XmlNodeC& node, const std::string& name) {
    return node.GetAttribute(name);
}

bool SetXmlAttribute(const XmlNodeC& node, const std::string& name, const std::string& value) {
    // The value is cleaned before it is set, so a control character is dropped: for example
    // "a\x01b" is stored as "ab".
    return node.SetAttribute(name, MakeXmlCharacterData(value));
}

std::string GetXmlText(const XmlNodeC& node) {
    return node.GetText();
}

bool SetXmlText(const XmlNodeC& node, const std::string& text) {
    return node.SetText(MakeXmlCharacterData(text));
}

XmlNodeC CreateGdfElement(const XmlDocumentC& document, const std::string& name) {
    return document.CreateElement(name, kGdfNamespace);
}

bool AppendTextElement(const XmlDocumentC& document, const XmlNodeC& parent,
                       const std::string& name, const std::string& text) {
    const XmlNodeC element = CreateGdfElement(document, name);
    // The three steps short-circuit in order. With a null element nothing is set, and after a
    // failed SetXmlText the element is not appended, so the parent never gains a half-built child.
    return element && SetXmlText(element, text) && parent.AppendChild(element);
}

bool AppendXmlChild(const XmlNodeC& parent, const XmlNodeC& child, bool deepCopy) {
    // With deepCopy the clone is appended instead of the child itself, and a null handle from
    // Clone counts as a failure.
    const XmlNodeC appended = deepCopy ? child.Clone(true) : child;
    return appended && parent.AppendChild(appended);
}

XmlNodeC SelectSingleNode(const XmlNodeC& node, const std::string& xpath) {
    return node.SelectSingleNode(xpath);
}

XmlNodeC SelectSingleNode(const XmlDocumentC& document, const std::string& xpath) {
    return document.SelectSingleNode(xpath);
}

XmlNodeC SelectSingleNodeOfElement(const XmlNodeC& node, const std::string& xpath) {
    // A non-element node gives a null handle without the XPath being run.
    return node.GetType() == XmlNodeType::kElement ? node.SelectSingleNode(xpath) : XmlNodeC();
}

XmlNodeListC SelectNodes(const XmlNodeC& node, const std::string& xpath, int* count) {
    XmlNodeListC nodes = node.SelectNodes(xpath);
    // The count is written only for a non-empty result. An empty list leaves *count as it was,
    // which is why the two wrappers below zero it first.
    if (!nodes.empty() && count != nullptr) {
        *count = static_cast<int>(nodes.size());
    }
    return nodes;
}

XmlNodeListC SelectNodesFromRoot(const XmlDocumentC& document, const std::string& xpath,
                                 int* count) {
    // It is zeroed before anything else, so both a missing document element and an empty selection
    // report 0.
    if (count != nullptr) {
        *count = 0;
    }
    const XmlNodeC root = document.GetDocumentElement();
    return root ? SelectNodes(root, xpath, count) : XmlNodeListC();
}

XmlNodeListC SelectNodesOfElement(const XmlNodeC& node, const std::string& xpath, int* count) {
    if (count != nullptr) {
        *count = 0;
    }
    return node.GetType() == XmlNodeType::kElement ? SelectNodes(node, xpath, count)
                                                   : XmlNodeListC();
}

std::string SaveXmlToString(const XmlDocumentC& document) {
    std::string text = document.GetXml();
    // Only a text that starts with an XML declaration is examined; any other text is returned
    // unchanged.
    if (text.rfind("<?xml", 0) != 0) {
        return text;
    }
    const size_t end = text.find("?>");
    // The attribute is searched for from the start and used only when it lies before the first
    // "?>", so an "encoding=" in the content is not taken for the declaration's.
    const size_t name = text.find("encoding=", 0);
    if (end == std::string::npos || name == std::string::npos || name > end) {
        return text;  // no encoding declared: UTF-8
    }
    const size_t open = name + std::strlen("encoding=");
    // The character after "encoding=" must be a quote. In <?xml version="1.0"
    // encoding="ISO-8859-1"?>, open points at the first quote and close at the second, and the 10
    // characters between them are replaced, giving encoding="UTF-8".
    const char quote = text[open];
    const size_t close = text.find(quote, open + 1);
    if ((quote != '"' && quote != '\'') || close == std::string::npos || close > end) {
        // A declaration whose encoding value is unquoted or unterminated gives an empty text,
        // which is the failure value.
        return {};
    }
    text.replace(open + 1, close - open - 1, "UTF-8");
    return text;
}

}  // namespace galleries
