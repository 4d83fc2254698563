/*
 * Finds a text by id in a module's XML string table, parsing the whole resource again on every
 * call. Any structural fault in the table makes the lookup give none rather than a partial answer.
 */
#include "platform/ui/string_table.h"

#include <charconv>

#include "platform/base/resources.h"
#include "platform/xml/xml_document.h"

namespace platform {

namespace {

// The whole text must be decimal digits, with no sign, space or trailing character, and at most
// 65535: "61" gives 61, while "61a", "" and "70000" give none.
std::optional<uint32_t> IdOf(const std::string& text) {
    uint32_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id > 0xFFFF) {
        return std::nullopt;
    }
    return id;
}

}  // namespace

std::optional<std::string> LoadString(ModuleHandle module, uint32_t id) {
    const std::optional<std::string_view> bytes = FindResource(module, "STRINGTABLE", "strings");
    if (!bytes) {
        return std::nullopt;
    }
    const XmlDocumentC document = XmlDocumentC::Create();
    if (!document.LoadXml(std::string(*bytes))) {
        return std::nullopt;
    }
    const XmlNodeC root = document.GetDocumentElement();
    if (!root || root.GetName() != "strings") {
        return std::nullopt;
    }
    std::optional<std::string> found;
    // The loop goes on past a match, so a bad element or a repeated id later in the table still
    // makes the lookup fail.
    for (const XmlNodeC& entry : root.GetChildElements()) {
        const std::optional<uint32_t> entryId = IdOf(entry.GetAttribute("id"));
        if (entry.GetName() != "string" || !entryId) {
            return std::nullopt;
        }
        if (*entryId == id) {
            if (found) {
                return std::nullopt;  // the same id twice: the table is malformed
            }
            found = entry.GetText();
        }
    }
    return found;
}

}  // namespace platform
