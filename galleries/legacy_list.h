// The older text list "gallery.txt" of gallery folders made by an earlier form of the product,
// converted into a gallery description file.
#pragma once

#include <string>

// Converts "gallery.txt" of the gallery folder into the description file named after the
// gallery, leaving the list in place. False, with nothing written, when there is no list or it
// is malformed.
bool ConvertLegacyList(const std::string& location, const std::string& name, const char* policyId);
