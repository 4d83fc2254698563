// The XPath through which the gallery search selects the galleries of an index that match a
// query. Each field of the query that is not empty must be contained, without regard to the
// case of ASCII letters and of the accented Latin-1 letters, in the gallery's name, category,
// first keyword... (see MakeGallerySearchXPath); a query without fields selects every gallery.
#pragma once

#include <string>

#include "galleries/model/gallery_description.h"

namespace galleries {

// "//gdf:gallery" narrowed by each field of the query that is not empty, in the order name,
// category, first keyword, comments, creator: the field's elements (or the name attribute)
// whose case-folded text contains the case-folded field text. The query's texts enter the
// expression only as string literals (MakeXPathLiteral), read as the index reads names
// (MakeXmlCharacterData).
std::string MakeGallerySearchXPath(const GalleryDescriptionC& query);

// An XPath 1.0 string literal whose value is exactly `text`: in single quotes, else (the text
// holds a single quote) in double quotes, else (it holds both) concat() of quoted pieces.
std::string MakeXPathLiteral(const std::string& text);

// The UTF-8 text with the letters A to Z and the Latin-1 capitals U+00C0-U+00CF, U+00D1-U+00D6
// and U+00D8-U+00DD turned into their small letters, as the search's XPath folds the texts it
// compares.
std::string FoldSearchText(const std::string& text);

}  // namespace galleries
