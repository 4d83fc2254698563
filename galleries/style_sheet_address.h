// The style sheet that every gallery description file names. It lies on the maker's web site
// and leads browsers without the toolbar to a page that explains what the file is.
#pragma once

inline constexpr char kGdfStyleSheetAddress[] = "http://www.tervik.com/missingtoolbar.xsl";

inline const char* GetStyleSheetAddress() {
    return kGdfStyleSheetAddress;
}
