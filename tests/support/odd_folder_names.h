// Folder names that an address has to escape to name what is inside them: "#" and "?" would
// start a fragment or a query, "%41" would read as "A", "%20" as a blank; a blank and a quote.
#pragma once

namespace test_support {

inline constexpr const char* kOddFolderNames[] = {"a#b", "q?x", "p%41", "x%20y", "s p", "quo\"te"};

}  // namespace test_support
