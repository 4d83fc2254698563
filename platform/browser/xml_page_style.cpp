/*
 * Turns an XML document whose xml-stylesheet instruction names a style sheet into HTML text.
 * TransformXmlPage reads the instruction's href and type, resolves and checks the sheet's address,
 * loads the sheet under a node bound and transforms under the page's bounds. Those bounds come
 * from GetXmlPageBounds, which hands out the process-wide copy set by SetXmlPageBounds only for
 * http and https addresses.
 */
#include "platform/browser/xml_page_style.h"

#include <cctype>
#include <mutex>
#include <optional>

#include "platform/browser/page_request.h"
#include "platform/browser/page_script_log.h"
#include "platform/inet/url_combine.h"
#include "platform/inet/url_crack.h"
#include "platform/xml/xml_transform.h"

namespace platform {

namespace {

// Guards webBounds, which starts at the struct's defaults and is copied in and out only under this
// lock.
std::mutex boundsMutex;
XmlPageBoundsC webBounds;

// The value of a pseudo-attribute (name="value" or name='value') of a processing
// instruction's text; none when it is missing.
std::optional<std::string> FindPseudoAttribute(const std::string& text, const std::string& name) {
    // Scans name=value pairs from left to right; a pair without '=' or an opening quote ends the
    // scan with none, even when the name comes later. For type="text/xsl" href='a.xsl' and the
    // name href, the first pass skips type and the second returns a.xsl.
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
        // The value ends at the next quote of the same kind, so a ' may stand inside a "-quoted
        // value.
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

void SetXmlPageBounds(const XmlPageBoundsC& bounds) {
    std::lock_guard lock(boundsMutex);
    webBounds = bounds;
}

XmlPageBoundsC GetXmlPageBounds(const std::string& address) {
    UrlPartsC parts;
    // An address that cannot be cracked gets the zero bounds too.
    if (!CrackUrl(address, UrlEscapes::kKeep, {}, &parts) ||
        (parts.kind != UrlScheme::kHttp && parts.kind != UrlScheme::kHttps)) {
        return {.maxDocumentNodes = 0,
                .maxTransformNodes = 0,
                .maxTransformBytes = 0,
                .maxTransformMs = 0,
                .maxTransformSteps = 0};
    }
    std::lock_guard lock(boundsMutex);
    return webBounds;
}

bool TransformXmlPage(const XmlDocumentC& document, const std::string& address, std::string* page,
                      std::string* stop) {
    // Cleared first, so every false return that no bound caused leaves it empty.
    stop->clear();
    const XmlNodeC instruction =
        document.SelectSingleNode("/processing-instruction('xml-stylesheet')");
    if (!instruction) {
        return false;
    }
    const std::string text = instruction.GetText();
    const std::optional<std::string> type = FindPseudoAttribute(text, "type");
    const std::optional<std::string> href = FindPseudoAttribute(text, "href");
    // A missing type is accepted; an empty or missing href is not.
    if (!href || href->empty() || (type && *type != "text/xsl" && *type != "text/xml")) {
        return false;
    }
    std::string sheetAddress;
    // When combining fails, the href is used as it stands.
    if (!CombineUrl(address, *href, &sheetAddress)) {
        sheetAddress = *href;
    }
    if (!MayPageLoad(address, sheetAddress)) {
        LogPageRefusal(address, "a web page may not load the local style sheet " + sheetAddress);
        return false;
    }
    const XmlDocumentC sheet = XmlDocumentC::Create();
    // The sheet's node bound follows the sheet's own address, so a local sheet gets 0.
    const size_t maxSheetNodes = GetXmlPageBounds(sheetAddress).maxDocumentNodes;
    sheet.SetNodeLimit(maxSheetNodes);
    if (!sheet.Load(sheetAddress)) {
        if (sheet.GetParseError().tooManyNodes) {
            *stop = "its style sheet has more than " + std::to_string(maxSheetNodes) + " nodes";
        }
        return false;
    }
    // The transformation's bounds follow the page's address, not the sheet's.
    const XmlPageBoundsC bounds = GetXmlPageBounds(address);
    XslPolicyC policy;
    policy.maxNodesMade = bounds.maxTransformNodes;
    policy.maxMemoryBytes = bounds.maxTransformBytes;
    policy.maxTime = std::chrono::milliseconds(bounds.maxTransformMs);
    policy.maxSteps = bounds.maxTransformSteps;
    std::string transformStop;
    if (!TransformXml(document, sheet, policy, page, &transformStop)) {
        if (!transformStop.empty()) {
            *stop = "its style sheet was stopped: " + transformStop;
        }
        return false;
    }
    return true;
}

}  // namespace platform
