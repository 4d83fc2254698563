#include "galleries/format/gdf_text.h"

#include <charconv>

#include "engine/util/text_buffer.h"
#include "galleries/format/xml_escape.h"
#include "platform/xml/latin1_xml_text.h"

using engine::StringListC;
using engine::TextBufferC;

namespace galleries {

namespace {

// Printable ASCII without a character that XML escapes: the same bytes in the buffer and in the
// file, so it is appended as it is.
bool IsPlainAscii(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || c == '&' || c == '<' || c == '>' || c == '"' ||
            c == '\'') {
            return false;
        }
    }
    return true;
}

// A text value escaped for XML (for an attribute value or an element text) in the bytes of the
// file: the text itself when it is plain ASCII, else made in `scratch`.
std::string_view ValueBytes(const std::string& text, bool attribute, std::string* scratch) {
    if (IsPlainAscii(text)) {
        return text;
    }
    *scratch =
        platform::EncodeLatin1XmlText(attribute ? XmlEscapeAttribute(text) : XmlEscape(text));
    return *scratch;
}

}  // namespace

void AppendAttributeValue(TextBufferC* buffer, const std::string& text) {
    std::string scratch;
    buffer->Append(ValueBytes(text, true, &scratch));
}

void AppendElementLine(TextBufferC* buffer, std::string_view element, std::string_view value) {
    buffer->Append("<");
    buffer->Append(element);
    buffer->Append(">");
    buffer->Append(value);
    buffer->Append("</");
    buffer->Append(element);
    buffer->Append(">\n");
}

void AppendTextLine(TextBufferC* buffer, const char* element, const std::string& text) {
    std::string scratch;
    AppendElementLine(buffer, element, ValueBytes(text, false, &scratch));
}

void AppendNumberLine(TextBufferC* buffer, const char* element, int32_t value) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
    AppendElementLine(buffer, element, std::string_view(digits, end - digits));
}

void AppendListLines(TextBufferC* buffer, const char* element, const StringListC& list) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        AppendTextLine(buffer, element, list.GetAt(i));
    }
}

}  // namespace galleries
