// The description of a gallery, passed around by value.
#pragma once

#include <string>

#include "engine/util/string_list.h"

class GalleryDescriptionC {
public:
    std::string name;  // also the gallery's folder name
    std::string category;
    StringListC keywords;
    std::string comments;
    std::string creator;
};
