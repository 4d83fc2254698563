#include "platform/browser/xml_page_style.h"

#include <cctype>
#include <optional>

#include "platform/browser/page_request.h"
#include "platform/browser/page_script_log.h"
#include "platform/inet/url_combine.h"
#include "platform/xml/xml_transform.h"

namespace platform {

namespace {

// The value of a pseudo-attribute (name="value" or name='value') of a processing
// instruction's text; none when it is missing.
std::optional<std::string> FindPseudoAttribute(const std::string& text, const std::string& name) {
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
            ++at;
        }
        const size_t nameStart = at;
        while (at < text.size() && text[at] != '=' &&
               std::isspace(static_cast<unsigned char>(text[at])) == 0) {
            ++at;
        }
        const std::string found = text.substr(nameStart, at - nameStart);
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
            ++at;
        }
        if (at >= text.size() || text[at] != '=') {
            return std::nullopt;
        }
        ++at;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
            ++at;
        }
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
            return std::nullopt;
        }
        const size_t end = text.find(text[at], at + 1);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        if (found == name) {
            return text.substr(at + 1, end - at - 1);
        }
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace

bool TransformXmlPage(const XmlDocumentC& document, const std::string& address, std::string* page) {
    const XmlNodeC instruction =
        document.SelectSingleNode("/processing-instruction('xml-stylesheet')");
    if (!instruction) {
        return false;
    }
    const std::string text = instruction.GetText();
    const std::optional<std::string> type = FindPseudoAttribute(text, "type");
    const std::optional<std::string> href = FindPseudoAttribute(text, "href");
    if (!href || href->empty() || (type && *type != "text/xsl" && *type != "text/xml")) {
        return false;
    }
    std::string sheetAddress;
    if (!CombineUrl(address, *href, &sheetAddress)) {
        sheetAddress = *href;
    }
    if (!MayPageLoad(address, sheetAddress)) {
        LogPageRefusal(address, "a web page may not load the local style sheet " + sheetAddress);
        return false;
    }
    const XmlDocumentC sheet = XmlDocumentC::Create();
    if (!sheet.Load(sheetAddress)) {
        return false;
    }
    return TransformXml(document, sheet, XslPolicyC{}, page);
}

}  // namespace platform
