/*
 * Looks up resources in the directory that a module exports. Each FindResource overload hands Find
 * a predicate for a number or for a name. Find scans the entries in order and returns the bytes of
 * the first one whose type and key both match without regard to case.
 */
#include "platform/base/resources.h"

#include <strings.h>

#include "platform/base/resource_directory.h"

namespace platform {

namespace {

bool EqualNoCase(std::string_view a, const char* b) {
    const std::string_view other(b);
    // The sizes are compared first, so strncasecmp only ever compares texts of equal length: "HTM"
    // does not match "HTML". `b` must not be null.
    return a.size() == other.size() && strncasecmp(a.data(), b, a.size()) == 0;
}

// The directory of the module itself (GetProcAddress ignores the modules it depends on); none
// when it has none.
const ResourceDirectoryC* DirectoryOf(ModuleHandle module) {
    return static_cast<const ResourceDirectoryC*>(
        GetProcAddress(module, FM_RESOURCE_DIRECTORY_SYMBOL));
}

template <typename Matches>
std::optional<std::string_view> Find(ModuleHandle module, std::string_view type, Matches matches) {
    const ResourceDirectoryC* directory = DirectoryOf(module);
    if (directory == nullptr) {
        return std::nullopt;
    }
    for (size_t i = 0; i < directory->count; ++i) {
        const ResourceEntryC& entry = directory->entries[i];
        if (EqualNoCase(type, entry.type) && matches(entry)) {
            // The view points into the module's own embedded bytes; nothing is copied.
            return std::string_view(reinterpret_cast<const char*>(entry.data), entry.size);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> FindResource(ModuleHandle module, std::string_view type,
                                             uint32_t id) {
    return Find(module, type, [id](const ResourceEntryC& entry) {
        // A null name marks a numbered entry, so a named entry is never found by its id field.
        return entry.name == nullptr && entry.id == id;
    });
}

std::optional<std::string_view> FindResource(ModuleHandle module, std::string_view type,
                                             std::string_view name) {
    return Find(module, type, [name](const ResourceEntryC& entry) {
        // Checking the name for null first keeps a numbered entry away from EqualNoCase, which
        // needs a text.
        return entry.name != nullptr && EqualNoCase(name, entry.name);
    });
}

}  // namespace platform
