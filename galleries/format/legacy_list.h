// The older text list "gallery.txt" of gallery folders made by an earlier form of the product:
// read into a contents value, written out as a gallery description file, and converted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "galleries/model/gallery_contents.h"

namespace galleries {

class GalleryDiskI;

// The bound of a list that is read: a list of two hundred thousand files, as many as a
// description file holds within its bound, stays well within it, and a "gallery.txt" that a
// server or another program put into a gallery folder cannot take the process's memory.
inline constexpr size_t kMaxLegacyListBytes = size_t{32} << 20;

// Converts "gallery.txt" of the gallery folder into the description file named after the
// gallery through `disk`, leaving the list in place. The addresses, referring pages and start page
// go in without the user information of a login, as every stored address does. False, with nothing
// written, when there is no list, it is malformed, or it is past kMaxLegacyListBytes (logged).
bool ConvertLegacyList(GalleryDiskI& disk, const std::string& location, const std::string& name);

}  // namespace galleries
