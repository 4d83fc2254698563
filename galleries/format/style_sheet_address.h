// The two addresses on the maker's web site that description files lead to. Every gallery
// description file names the style sheet; in a browser without the toolbar, the style sheet
// leads to a page that explains what the file is. Where the toolbar is present, the controller
// recognises the navigation to that page and shows the description itself.
#pragma once

namespace galleries {

// Both lie on the same host.
inline constexpr char kGdfStyleSheetAddress[] = "http://www.tervik.com/missingtoolbar.xsl";
inline constexpr char kNoToolbarPageAddress[] = "http://www.tervik.com/no-toolbar.htm";

inline const char* GetStyleSheetAddress() {
    return kGdfStyleSheetAddress;
}

}  // namespace galleries
