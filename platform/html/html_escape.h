// Text made safe to stand in an HTML page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with "&", "<" and ">" written as character references, and '"' too where the text
// goes into a double-quoted attribute value. The result reads back as the same text.
enum class HtmlEscapeContext { kText, kAttribute };
void AppendHtmlEscaped(std::string_view text, HtmlEscapeContext context, std::string* out);

// The text escaped for a double-quoted attribute value; also safe as element content.
std::string EscapeHtml(std::string_view text);

}  // namespace platform
