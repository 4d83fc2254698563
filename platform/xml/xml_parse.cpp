/*
 * Parses an in-memory source into a libxml2 document through a fresh parser context whose options
 * block network access and silence printed diagnostics. When a bound is given, a ParseNodeCountC
 * is attached to the context for the read, and a cut parse is reported as too many nodes rather
 * than returned. For program text the parser is told the bytes are UTF-8, and afterwards the
 * encoding named in the source's own declaration is put back on the document. Every failure gives
 * null, with the reason and line filled in the error.
 */
#include "platform/xml/xml_parse.h"

#include <libxml/parser.h>

#include <memory>
#include <optional>

#include "platform/xml/xml_node_count.h"

namespace platform {

namespace {

constexpr int kSafeOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct ParserCtxtFreeC {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

bool IsXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The encoding that an XML declaration at the start of the text names; empty when none.
std::string ReadDeclaredEncoding(const std::string& text) {
    // rfind(…, 0) == 0 tests for a leading UTF-8 byte-order mark, which is skipped; "<?xml
    // version='1.0' encoding='latin1'?>" then gives "latin1".
    size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    // The blank after "<?xml" keeps a processing instruction such as "<?xml-stylesheet" from being
    // read as the declaration.
    if (text.compare(start, 5, "<?xml") != 0 || start + 5 >= text.size() ||
        !IsXmlBlank(text[start + 5])) {
        return {};
    }
    const size_t end = text.find("?>", start);
    // The search for "encoding" is kept to the declaration, so a later occurrence in the document
    // body is never matched.
    const std::string declaration = text.substr(start, end - start);
    size_t pos = declaration.find("encoding");
    if (pos == std::string::npos) {
        return {};
    }
    pos += 8;
    while (pos < declaration.size() && IsXmlBlank(declaration[pos]))
        ++pos;
    if (pos >= declaration.size() || declaration[pos] != '=') {
        return {};
    }
    ++pos;
    while (pos < declaration.size() && IsXmlBlank(declaration[pos]))
        ++pos;
    if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\'')) {
        return {};
    }
    // The closing quote must be the same character as the opening one.
    const size_t close = declaration.find(declaration[pos], pos + 1);
    if (close == std::string::npos) {
        return {};
    }
    return declaration.substr(pos + 1, close - pos - 1);
}

// Strips the line break that ends libxml2's messages.
std::string TrimLineEnd(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

xmlDocPtr ParseXml(const std::string& source, const std::string& url, XmlSourceForm form,
                   xmlDictPtr dict, size_t maxNodes, XmlParseErrorC* error) {
    *error = {};
    std::unique_ptr<xmlParserCtxt, ParserCtxtFreeC> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        error->reason = "Out of memory.";
        return nullptr;
    }
    // The context's own dictionary is freed, and a reference is taken on the caller's, so freeing
    // the context later does not destroy it.
    if (dict != nullptr) {
        xmlDictFree(ctxt->dict);
        ctxt->dict = dict;
        xmlDictReference(dict);
    }
    // The parser context's defaults come from process-wide settings; the options below
    // override every one that could load or expand anything.
    ctxt->loadsubset = 0;
    ctxt->replaceEntities = 0;
    ctxt->validate = 0;
    int options = kSafeOptions;
    const char* encoding = nullptr;
    if (form == XmlSourceForm::kProgramText) {
        // The encoding is forced so that a declaration naming another encoding cannot make the
        // parser re-decode text that is already UTF-8.
        options |= XML_PARSE_IGNORE_ENC;
        encoding = "UTF-8";
    }
    // Declared after ctxt, so it is destroyed first, while the context whose callbacks it changed
    // still exists.
    std::optional<ParseNodeCountC> count;
    if (maxNodes != 0) {
        count.emplace(*ctxt, maxNodes);
    }
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt.get(), source.data(), static_cast<int>(source.size()),
                                      url.empty() ? nullptr : url.c_str(), encoding, options);
    // Checked before wellFormed, because a cut parse can still give a partial tree; that tree is
    // freed.
    if (count && count->IsCut()) {
        xmlFreeDoc(doc);
        error->reason = "The document has more than " + std::to_string(maxNodes) + " nodes.";
        error->tooManyNodes = true;
        return nullptr;
    }
    if (doc != nullptr && ctxt->wellFormed) {
        if (form == XmlSourceForm::kProgramText) {
            const std::string declared = ReadDeclaredEncoding(source);
            xmlFree(const_cast<xmlChar*>(doc->encoding));
            // Replaces the forced "UTF-8" with the declared name, so that serializing writes the
            // declared encoding; null when nothing is declared.
            doc->encoding = declared.empty() ? nullptr : xmlStrdup(BAD_CAST declared.c_str());
        }
        return doc;
    }
    if (doc != nullptr) {
        xmlFreeDoc(doc);
    }
    const xmlError& last = ctxt->lastError;
    // Falls back to a generic reason when the context recorded no error code.
    error->reason =
        last.code != XML_ERR_OK ? TrimLineEnd(last.message) : "The document is not well-formed.";
    error->line = last.line;
    return nullptr;
}

}  // namespace platform
