// Finding the web addresses that a page's plain text holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One address found in a text: the text as it stands there, and the "http://" address that
// a link to it goes to.
struct TextUrlC {
    std::string foundText;
    std::string address;
};

// The addresses in the text, in the order they stand. Each address needs one character before
// it that cannot belong to an address, so a text that may start with one must be given with a
// blank in front. Passed over: matches of 511 characters or more, of 4 or fewer, those that
// hold "..", "gopher://" or "ftp://", and those with one dot, no "://" and no "/" after the
// dot (a file name such as readme.txt). Any scheme, "https://" included, becomes "http://".
std::vector<TextUrlC> FindTextUrls(std::string_view text);

}  // namespace engine
