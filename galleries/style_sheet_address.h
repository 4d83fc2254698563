// The two addresses on the maker's web site that description files lead to. Every gallery
// description file names the style sheet; in a browser without the toolbar, the style sheet
// leads to a page that explains what the file is. Where the toolbar is present, the controller
// recognises the navigation to that page and shows the description itself.
#pragma once

#define FM_MAKER_SITE "http://www.tervik.com"

inline constexpr char kGdfStyleSheetAddress[] = FM_MAKER_SITE "/missingtoolbar.xsl";
inline constexpr char kNoToolbarPageAddress[] = FM_MAKER_SITE "/no-toolbar.htm";

#undef FM_MAKER_SITE

inline const char* GetStyleSheetAddress() {
    return kGdfStyleSheetAddress;
}
