/*
 * Implements the XML document over libxml2. A document is a handle on a shared XmlDocumentStateC
 * holding the current tree, the last parse error, a node limit and the selection namespaces, so
 * every copy of one XmlDocumentC sees and changes the same state; that is why the const methods
 * can modify it. Load and LoadXml replace the tree, with an empty one on failure, and record the
 * error. New nodes are created in the current tree and registered with it through KeepDetached.
 * Save and GetXml serialise only when a root element exists.
 */
#include "platform/xml/xml_document.h"

#include <fstream>

#include "platform/xml/xml_address_loader.h"
#include "platform/xml/xml_library.h"
#include "platform/xml/xml_parse.h"
#include "platform/xml/xml_serialize.h"
#include "platform/xml/xml_tree.h"

namespace platform {

namespace {

std::shared_ptr<XmlTreeC> MakeEmptyTree() {
    // The new document has no root element, so GetDocumentElement gives an empty node and Save and
    // GetXml refuse until content is added or loaded.
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (doc == nullptr) {
        return nullptr;
    }
    return std::make_shared<XmlTreeC>(doc);
}

bool IsXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads "xmlns:p='uri' xmlns:q=\"uri\" ..." into (prefix, uri) pairs; a default namespace
// declaration binds nothing. False when the text does not have that form.
bool ParseNamespaceDeclarations(const std::string& text,
                                std::vector<std::pair<std::string, std::string>>* bindings) {
    // Example: "xmlns:a='u' xmlns='d'" gives the single pair ("a", "u") and true, while "xmlns:a
    // ='u'" fails because the prefix read up to '=' is "a " with a space.
    size_t pos = 0;
    while (true) {
        while (pos < text.size() && IsXmlBlank(text[pos]))
            ++pos;
        if (pos == text.size()) {
            return true;
        }
        // Text starting with anything other than "xmlns", including a shorter tail, fails here.
        if (text.compare(pos, 5, "xmlns") != 0) {
            return false;
        }
        pos += 5;
        std::string prefix;
        if (pos < text.size() && text[pos] == ':') {
            const size_t end = text.find('=', pos);
            if (end == std::string::npos) {
                return false;
            }
            prefix = text.substr(pos + 1, end - pos - 1);
            if (prefix.empty() || prefix.find_first_of(" \t\r\n'\":") != std::string::npos) {
                return false;
            }
            pos = end;
        }
        // The '=' must follow directly and be followed by a quote; pos + 1 >= size catches text
        // ending at '='.
        if (pos >= text.size() || text[pos] != '=' || pos + 1 >= text.size()) {
            return false;
        }
        const char quote = text[pos + 1];
        const size_t close = text.find(quote, pos + 2);
        // The value ends at the next quote of the same kind, so it may contain the other quote
        // character.
        if ((quote != '\'' && quote != '"') || close == std::string::npos) {
            return false;
        }
        if (!prefix.empty()) {
            bindings->emplace_back(prefix, text.substr(pos + 2, close - pos - 2));
        }
        pos = close + 1;
        // A declaration must be followed by blank space or the end, so "xmlns:a='u'xmlns:b='v'" is
        // rejected.
        if (pos < text.size() && !IsXmlBlank(text[pos])) {
            return false;
        }
    }
}

}  // namespace

XmlDocumentC::XmlDocumentC(std::shared_ptr<XmlDocumentStateC> state) : state_(std::move(state)) {}

XmlDocumentC XmlDocumentC::Create() {
    InitXmlLibrary();
    auto state = std::make_shared<XmlDocumentStateC>();
    state->tree = MakeEmptyTree();
    // If libxml2 cannot make a document, the handle is empty, and the methods here that check
    // state_ fail or give empty results.
    if (!state->tree) {
        return {};
    }
    return XmlDocumentC(std::move(state));
}

bool XmlDocumentC::Load(const std::string& location) const {
    if (!state_) {
        return false;
    }
    InitXmlLibrary();
    std::string bytes;
    std::string reason;
    xmlDocPtr doc = nullptr;
    // A read failure records the reason with 0 as the second field and skips parsing. Either way
    // the tree is replaced below, so a failed Load drops the earlier content.
    if (ReadXmlLocation(location, &bytes, &reason)) {
        // The location is passed along with the bytes, and parsing is bounded by the node limit,
        // with any error written straight into the shared state.
        doc = ParseXml(bytes, location, XmlSourceForm::kFileBytes, nullptr, state_->maxNodes,
                       &state_->parseError);
    } else {
        state_->parseError = {reason, 0};
    }
    state_->tree = doc != nullptr ? std::make_shared<XmlTreeC>(doc) : MakeEmptyTree();
    return doc != nullptr;
}

bool XmlDocumentC::LoadXml(const std::string& text) const {
    if (!state_) {
        return false;
    }
    InitXmlLibrary();
    // Unlike Load, the text is parsed as kProgramText and with no location.
    xmlDocPtr doc = ParseXml(text, {}, XmlSourceForm::kProgramText, nullptr, state_->maxNodes,
                             &state_->parseError);
    state_->tree = doc != nullptr ? std::make_shared<XmlTreeC>(doc) : MakeEmptyTree();
    return doc != nullptr;
}

XmlParseErrorC XmlDocumentC::GetParseError() const {
    return state_ ? state_->parseError : XmlParseErrorC{};
}

void XmlDocumentC::SetNodeLimit(size_t maxNodes) const {
    if (state_) {
        // Takes effect at the next Load or LoadXml, which pass it to ParseXml.
        state_->maxNodes = maxNodes;
    }
}

bool XmlDocumentC::SetSelectionNamespaces(const std::string& declarations) const {
    std::vector<std::pair<std::string, std::string>> bindings;
    // Text that fails to parse leaves the earlier namespaces untouched. On success the original
    // text is kept for GetSelectionNamespaces and the parsed pairs separately.
    if (!state_ || !ParseNamespaceDeclarations(declarations, &bindings)) {
        return false;
    }
    state_->namespacesText = declarations;
    state_->namespaces = std::move(bindings);
    return true;
}

std::string XmlDocumentC::GetSelectionNamespaces() const {
    return state_ ? state_->namespacesText : std::string();
}

XmlNodeC XmlDocumentC::AsNode() const {
    if (!state_ || !state_->tree) {
        return {};
    }
    // The document node itself is wrapped, so selections from the document start above the root
    // element.
    return XmlNodeC(state_, state_->tree, reinterpret_cast<xmlNodePtr>(state_->tree->Doc()));
}

XmlNodeC XmlDocumentC::GetDocumentElement() const {
    if (!state_ || !state_->tree) {
        return {};
    }
    xmlNodePtr root = xmlDocGetRootElement(state_->tree->Doc());
    return root != nullptr ? XmlNodeC(state_, state_->tree, root) : XmlNodeC();
}

XmlNodeC XmlDocumentC::CreateElement(const std::string& name,
                                     const std::string& namespaceUri) const {
    if (!state_ || !state_->tree || name.empty()) {
        return {};
    }
    InitXmlLibrary();
    // The name is split at the first colon: "x:item" gives prefix "x" and local name "item". A
    // prefixed name without a URI fails, as does an empty local name such as "x:".
    const size_t colon = name.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon);
    const std::string localName = colon == std::string::npos ? name : name.substr(colon + 1);
    if (localName.empty() || (!prefix.empty() && namespaceUri.empty())) {
        return {};
    }
    xmlNodePtr element = xmlNewDocNode(
        state_->tree->Doc(), nullptr, reinterpret_cast<const xmlChar*>(localName.c_str()), nullptr);
    if (element == nullptr) {
        return {};
    }
    // The element is registered with the tree right after creation, before the namespace step,
    // which can still fail.
    state_->tree->KeepDetached(element);
    if (!namespaceUri.empty()) {
        // The namespace is declared on the element itself (null prefix for a default namespace),
        // and xmlSetNs then places the element in it.
        xmlNsPtr ns =
            xmlNewNs(element, reinterpret_cast<const xmlChar*>(namespaceUri.c_str()),
                     prefix.empty() ? nullptr : reinterpret_cast<const xmlChar*>(prefix.c_str()));
        if (ns == nullptr) {
            return {};
        }
        xmlSetNs(element, ns);
    }
    return XmlNodeC(state_, state_->tree, element);
}

XmlNodeC XmlDocumentC::CreateTextNode(const std::string& text) const {
    if (!state_ || !state_->tree) {
        return {};
    }
    InitXmlLibrary();
    xmlNodePtr node =
        xmlNewDocText(state_->tree->Doc(), reinterpret_cast<const xmlChar*>(text.c_str()));
    if (node == nullptr) {
        return {};
    }
    state_->tree->KeepDetached(node);
    return XmlNodeC(state_, state_->tree, node);
}

XmlNodeC XmlDocumentC::SelectSingleNode(const std::string& xpath) const {
    // Both selections run from the document node, with the same behaviour as on any node.
    return AsNode().SelectSingleNode(xpath);
}

std::vector<XmlNodeC> XmlDocumentC::SelectNodes(const std::string& xpath) const {
    return AsNode().SelectNodes(xpath);
}

bool XmlDocumentC::Save(const std::string& path) const {
    // With no root element nothing is written and no file is opened.
    if (!GetDocumentElement()) {
        return false;
    }
    std::string bytes;
    std::string encoding;
    if (!SerializeXmlBytes(state_->tree->Doc(), &bytes, &encoding)) {
        return false;
    }
    // trunc replaces an existing file, and success is judged after close, so a failure while
    // flushing also gives false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

std::string XmlDocumentC::GetXml() const {
    if (!GetDocumentElement()) {
        return {};
    }
    std::string bytes;
    std::string encoding;
    std::string text;
    // Unlike Save, the bytes are decoded back by their own encoding into program text, and any
    // failure gives an empty string.
    if (!SerializeXmlBytes(state_->tree->Doc(), &bytes, &encoding) ||
        !DecodeXmlBytes(bytes, encoding, &text)) {
        return {};
    }
    return text;
}

}  // namespace platform
