// The demo site: a few pages of picture albums and their pictures, all made by this program (the
// pictures are drawn when the site is made). Every address a page links to is in the site.
#pragma once

#include <map>
#include <string>

namespace apps {

struct DemoFileC {
    std::string contentType;
    std::string body;
};

// The site's files by their paths ("/", "/shells.htm", "/pictures/shells-1.bmp", ...).
std::map<std::string, DemoFileC> MakeDemoSite();

}  // namespace apps
