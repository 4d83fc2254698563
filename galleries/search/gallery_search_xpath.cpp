#include "galleries/search/gallery_search_xpath.h"

#include <cstdint>

#include "galleries/format/xml_escape.h"
#include "platform/base/utf8.h"

namespace galleries {

namespace {

// Latin-1 capitals in UTF-8 are 0xC3 followed by the code minus 0x40.
constexpr unsigned char kLatin1Lead = 0xC3;

bool IsFoldedLatin1Capital(uint32_t code) {
    return (code >= 0xC0 && code <= 0xCF) || (code >= 0xD1 && code <= 0xD6) ||
           (code >= 0xD8 && code <= 0xDD);
}

// The capitals that the search folds, and their small letters (each code plus 0x20).
std::string MakeAlphabet(uint32_t offset) {
    std::string alphabet;
    for (uint32_t code = 'A'; code <= 'Z'; ++code) {
        platform::AppendUtf8Char(code + offset, &alphabet);
    }
    for (uint32_t code = 0xC0; code <= 0xDD; ++code) {
        if (IsFoldedLatin1Capital(code)) {
            platform::AppendUtf8Char(code + offset, &alphabet);
        }
    }
    return alphabet;
}

// One narrowing step: `step` is the node whose text must contain the field's text.
std::string MakeStep(const char* step, const std::string& field) {
    static const std::string translation =
        "translate(.,\"" + MakeAlphabet(0) + "\",\"" + MakeAlphabet(0x20) + "\")";
    return std::string("/descendant-or-self::") + step + "[contains(" + translation + "," +
           MakeXPathLiteral(FoldSearchText(MakeXmlCharacterData(field))) +
           ")]/ancestor-or-self::gdf:gallery";
}

}  // namespace

std::string MakeXPathLiteral(const std::string& text) {
    if (text.find('\'') == std::string::npos) {
        return "'" + text + "'";
    }
    if (text.find('"') == std::string::npos) {
        return "\"" + text + "\"";
    }
    // Both kinds: the pieces between single quotes in single quotes, each single quote in
    // double quotes. The text holds one of each, so there are always two arguments or more.
    std::string literal = "concat(";
    std::string piece;
    bool first = true;
    const auto add = [&](const std::string& argument) {
        literal += (first ? "" : ",") + argument;
        first = false;
    };
    for (const char c : text) {
        if (c == '\'') {
            if (!piece.empty()) {
                add("'" + piece + "'");
                piece.clear();
            }
            add("\"'\"");
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) {
        add("'" + piece + "'");
    }
    return literal + ")";
}

std::string FoldSearchText(const std::string& text) {
    std::string folded = text;
    for (size_t i = 0; i < folded.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c + 0x20);
        } else if (c == kLatin1Lead && i + 1 < folded.size()) {
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            if (next >= 0x80 && next <= 0xBF && IsFoldedLatin1Capital(0xC0 + (next & 0x3F))) {
                folded[i + 1] = static_cast<char>(next + 0x20);
            }
            ++i;
        }
    }
    return folded;
}

std::string MakeGallerySearchXPath(const GalleryDescriptionC& query) {
    std::string xpath = "//gdf:gallery";
    const char* firstKeyword = query.keywords.GetCount() > 0 ? query.keywords.GetAt(0) : "";
    const struct {
        const char* step;
        std::string field;
    } fields[] = {
        {"gdf:gallery/@name", query.name}, {"gdf:category", query.category},
        {"gdf:keyword", firstKeyword},     {"gdf:comments", query.comments},
        {"gdf:creator", query.creator},
    };
    for (const auto& [step, field] : fields) {
        if (!field.empty()) {
            xpath += MakeStep(step, field);
        }
    }
    return xpath;
}

}  // namespace galleries
