/*
 * Keeps the view's four pages in a folder in step with the module's "BINARY" resources. Each page
 * on disk is read back and compared with its resource, and only a missing or differing page is
 * extracted again.
 */
#include "galleries/view/view_pages.h"

#include <memory>
#include <optional>
#include <string_view>

#include "engine/util/binary_resource.h"
#include "engine/util/temp_file.h"
#include "platform/base/resources.h"

using engine::ExtractBinaryResource;
using engine::ReadWholeFile;

namespace galleries {

namespace {

struct ViewPageC {
    const char* name;
    uint32_t resource;
};

constexpr ViewPageC kViewPages[] = {{kViewPageName, kViewPageResource},
                                    {kInfoPageName, kInfoPageResource},
                                    {kMainPageName, kMainPageResource},
                                    {kRunPictureName, kRunPictureResource}};

// A file that cannot be read counts as differing, so it is written again.
bool HasContent(const std::string& path, std::string_view content) {
    size_t size = 0;
    const std::unique_ptr<char[]> bytes = ReadWholeFile(path.c_str(), &size);
    return bytes != nullptr && std::string_view(bytes.get(), size) == content;
}

}  // namespace

bool WriteViewPages(platform::ModuleHandle module, const std::string& folder) {
    bool allRight = true;
    for (const ViewPageC& page : kViewPages) {
        const std::optional<std::string_view> content =
            platform::FindResource(module, "BINARY", page.resource);
        // A missing resource makes the result false but does not stop the other pages from being
        // checked.
        if (!content) {
            allRight = false;
            continue;
        }
        const std::string path = folder + "/" + page.name;
        if (!HasContent(path, *content) && !ExtractBinaryResource(module, page.resource, path)) {
            allRight = false;
        }
    }
    return allRight;
}

}  // namespace galleries
