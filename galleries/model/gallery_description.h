// The description of a gallery, passed around by value.
#pragma once

#include <string>

#include "engine/util/string_list.h"

namespace galleries {

class GalleryDescriptionC {
public:
    std::string name;  // also the gallery's folder name
    std::string category;
    engine::StringListC keywords;
    std::string comments;
    std::string creator;
};

}  // namespace galleries
