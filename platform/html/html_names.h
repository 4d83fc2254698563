// Small rules of HTML shared by the document model: ASCII case of names, white space, case
// folding, and the elements that hold no content.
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

// Elements that never hold content and have no end tag (img, br, input, ...); the name in
// lower case.
bool IsVoidHtmlElement(std::string_view name);

}  // namespace platform
