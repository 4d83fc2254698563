// What the index and search tests share: a registry of their own, and galleries with
// descriptions and files made on disk in a gallery location.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "galleries/gallery/gallery.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace index_test {

inline constexpr char kIndexSubkey[] =
    "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer\\Index";
inline constexpr char kDefaultSample[] = "res:///opt/fetchmere/download.so/run100.gif";

// What a gallery made for a test holds.
struct GallerySpecC {
    std::string name;
    std::string category = {};
    std::vector<std::string> keywords = {};
    std::string comments = {};
    std::vector<std::string> files = {};  // relative names, from addresses "http://h/<name>"
};

// Points the registry at a folder of the test's own for as long as it lives.
class OwnRegistryC {
public:
    OwnRegistryC() : userDir_("FETCHMERE_USER_DIR", scratch_.File("user")) {}

private:
    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC userDir_;
};

// Makes the gallery in the place's location with its description and files written.
inline void MakeGallery(gallery_test::GalleryPlaceC* place, const GallerySpecC& spec) {
    auto gallery = place->Create(spec.name);
    galleries::GalleryDescriptionC description = gallery->GetDescription();
    description.category = spec.category;
    for (const std::string& keyword : spec.keywords) {
        description.keywords.Add(keyword);
    }
    description.comments = spec.comments;
    ASSERT_TRUE(gallery->SetDescription(description, false)) << spec.name;
    for (const std::string& file : spec.files) {
        ASSERT_NE(place->Store(gallery.get(), "http://h/" + file), nullptr) << file;
    }
    // As at the end of a download, the stored files go into the description file.
    ASSERT_TRUE(gallery->FoldJournal());
}

// The description file of a gallery made by MakeGallery.
inline std::string DescriptionPath(const gallery_test::GalleryPlaceC& place,
                                   const std::string& name) {
    return place.FolderOf(name) + "/" + name + ".xml";
}

}  // namespace index_test
