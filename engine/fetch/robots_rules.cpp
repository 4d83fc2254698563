#include "engine/fetch/robots_rules.h"

#include <strings.h>

namespace engine {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SkipBlanks(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) {
        ++start;
    }
    return text.substr(start);
}

// The rest of `line` after `field` when the line starts with it (without regard to case).
bool TakeField(std::string_view line, std::string_view field, std::string_view* rest) {
    if (line.size() < field.size() || ::strncasecmp(line.data(), field.data(), field.size()) != 0) {
        return false;
    }
    *rest = SkipBlanks(line.substr(field.size()));
    return true;
}

}  // namespace

void RobotsRulesC::Parse(std::string_view body) {
    body = body.substr(0, kMaxBodyBytes);
    body = body.substr(0, body.rfind('\n') + 1);  // npos + 1 is 0: nothing without a line feed
    bool applies = false;
    while (!body.empty()) {
        const size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        body.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() >= kMaxLineLength) {
            continue;
        }
        while (!line.empty() && (IsBlank(line.front()) || line.front() == '\r')) {
            line.remove_prefix(1);
        }
        std::string_view rest;
        if (TakeField(line, "user-agent:", &rest)) {
            applies = rest == "*";
        } else if (applies && TakeField(line, "disallow:", &rest) && !rest.empty() &&
                   rest.front() == '/') {
            disallowed_.Add(std::string(rest.substr(1)));
        }
    }
}

bool RobotsRulesC::IsDisallowed(std::string_view path) const {
    for (const std::string& prefix : disallowed_.GetStrings()) {
        if (path.size() < prefix.size() ||
            ::strncasecmp(path.data(), prefix.data(), prefix.size()) != 0) {
            continue;
        }
        // A rule that ends in "/" (the root rule's prefix is empty) covers everything below
        // it; any other rule ends at a "/" or at the end of the path.
        const bool endsInSlash = prefix.empty() || prefix.back() == '/';
        if (endsInSlash || path.size() == prefix.size() || path[prefix.size()] == '/') {
            return true;
        }
    }
    return false;
}

}  // namespace engine
