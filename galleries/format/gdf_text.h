// The bytes of the lines of the plug-in's hand-written XML files: values escaped for XML and
// turned into the file's bytes (ISO-8859-1, with numeric references for the characters above
// U+00FF) as they are appended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/util/string_list.h"

namespace engine {
class TextBufferC;
}  // namespace engine

namespace galleries {

// A text value as an attribute value, without the quotes.
void AppendAttributeValue(engine::TextBufferC* buffer, const std::string& text);
// "<element>value</element>" and a line feed; the value as it is, not escaped.
void AppendElementLine(engine::TextBufferC* buffer, std::string_view element,
                       std::string_view value);
// The same with a text value, escaped.
void AppendTextLine(engine::TextBufferC* buffer, const char* element, const std::string& text);
void AppendNumberLine(engine::TextBufferC* buffer, const char* element, int32_t value);
// One text line for each text of the list, in list order.
void AppendListLines(engine::TextBufferC* buffer, const char* element,
                     const engine::StringListC& list);

}  // namespace galleries
