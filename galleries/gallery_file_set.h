// The set that holds a gallery's files, tombstones included, in file order.
#pragma once

#include <set>
#include <string_view>

#include "galleries/gallery_file.h"
#include "galleries/gallery_names.h"

// Orders the files of a gallery by name (CompareFileNames); names are looked up directly.
struct FileNameLessC {
    using is_transparent = void;
    bool operator()(const GalleryFileC* a, const GalleryFileC* b) const {
        return CompareFileNames(a->GetName(), b->GetName()) < 0;
    }
    bool operator()(const GalleryFileC* a, std::string_view b) const {
        return CompareFileNames(a->GetName(), b) < 0;
    }
    bool operator()(std::string_view a, const GalleryFileC* b) const {
        return CompareFileNames(a, b->GetName()) < 0;
    }
};
using GalleryFileSetC = std::set<GalleryFileC*, FileNameLessC>;
