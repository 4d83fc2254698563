/*
 * Splits a stored command line into words and quotes a word so that splitting gives it back.
 */
#include "platform/shell/command_line.h"

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            break;
        }
        std::string word;
        bool quoted = false;
        // A double quote only switches quoting and is dropped, so a "b c"d gives the words a and b
        // cd, and "" gives one empty word; an unclosed quote runs to the end of the line.
        for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
            if (line[at] == '"') {
                quoted = !quoted;
            } else {
                word += line[at];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<std::string> QuoteCommandLineWord(const std::string& word) {
    if (word.find('"') != std::string::npos) {
        return std::nullopt;
    }
    return "\"" + word + "\"";
}

}  // namespace platform
