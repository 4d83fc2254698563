/*
 * Copies text while writing "&", "<" and ">" as character references, and a double quote as well
 * only in attribute context. EscapeHtml always uses attribute context, whose output also serves as
 * element content.
 */
#include "platform/html/html_escape.h"

namespace platform {

void AppendHtmlEscaped(std::string_view text, HtmlEscapeContext context, std::string* out) {
    for (const char c : text) {
        switch (c) {
            case '&':
                *out += "&amp;";
                break;
            case '<':
                *out += "&lt;";
                break;
            case '>':
                *out += "&gt;";
                break;
            case '"':
                *out += context == HtmlEscapeContext::kAttribute ? "&quot;" : "\"";
                break;
            default:
                out->push_back(c);
        }
    }
}

std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    // The output is never shorter than the input.
    escaped.reserve(text.size());
    AppendHtmlEscaped(text, HtmlEscapeContext::kAttribute, &escaped);
    return escaped;
}

}  // namespace platform
