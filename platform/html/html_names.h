// Small rules of HTML shared by the document model: ASCII case of names, white space and
// UTF-8 of texts, and the elements that hold no content.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// The text with every run of white space made one blank and none at either end.
std::string CollapseHtmlWhiteSpace(std::string_view text);

// Folds case for comparisons without regard to case: the full Unicode mapping of the C.UTF-8
// locale, or ASCII only where that locale is missing.
char32_t FoldCase(char32_t c);

// Reads the character of UTF-8 text at `*at` and moves `*at` past it; a byte that starts no
// complete UTF-8 sequence is read as the character of its own value.
char32_t ReadUtf8Char(std::string_view text, size_t* at);
void AppendUtf8Char(char32_t c, std::string* out);

// Elements that never hold content and have no end tag (img, br, input, ...); the name in
// lower case.
bool IsVoidHtmlElement(std::string_view name);

}  // namespace platform
