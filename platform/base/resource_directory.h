// The table of resources that the build embeds into a module (fm_embed_resources in
// cmake/fetchmere.cmake generates its definition). Every module that has resources exports one
// directory under the same name; a lookup reads the directory of the one module it is given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct ResourceEntryC {
    const char* type;  // "BINARY", "HTML", "PNG", "XML", ...
    const char* name;  // null for a resource known by its number
    uint32_t id;       // the number when `name` is null
    const unsigned char* data;
    size_t size;
};

struct ResourceDirectoryC {
    const ResourceEntryC* entries;
    size_t count;
};

}  // namespace platform

// The symbol under which each module exports its directory. It is protected: every module has
// one of its own under that name, and a module's own references never go to another module's
// (a program that links a library with resources would otherwise take the place of its
// directory).
#define FM_RESOURCE_DIRECTORY_SYMBOL "fm_resource_directory"

extern "C" __attribute__((visibility("protected")))
const platform::ResourceDirectoryC fm_resource_directory;
