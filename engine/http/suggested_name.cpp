/*
 * Extracts the file name from a Content-Disposition value. It finds the filename key, cuts at the
 * first line end or unquoted semicolon, and trims blanks and double quotes from both ends.
 */
#include "engine/http/suggested_name.h"

namespace engine {

std::string ParseSuggestedName(std::string_view contentDisposition) {
    std::string_view key = "filename=";
    size_t at = contentDisposition.find(key);
    if (at == std::string_view::npos) {
        key = "filename =";
        at = contentDisposition.find(key);
    }
    if (at == std::string_view::npos) {
        return {};
    }
    std::string_view rest = contentDisposition.substr(at + key.size());
    bool quoted = false;
    size_t end = 0;
    // Each quote toggles a flag, so a ';' inside a quoted name stays part of it:
    // filename="a;b.txt"; x yields a;b.txt.
    for (; end < rest.size(); ++end) {
        const char c = rest[end];
        if (c == '\r' || c == '\n' || (c == ';' && !quoted)) {
            break;
        }
        if (c == '"') {
            quoted = !quoted;
        }
    }
    rest = rest.substr(0, end);
    const size_t first = rest.find_first_not_of(" \"");
    // A value made only of blanks and quotes gives an empty name.
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = rest.find_last_not_of(" \"");
    return std::string(rest.substr(first, last - first + 1));
}

}  // namespace engine
