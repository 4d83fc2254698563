/*
 * Finds a name's extension as the text after its last dot, pointing into the name itself.
 */
#include "engine/util/file_extension.h"

#include <cstring>

namespace engine {

const char* GetFileExtension(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    const char* dot = std::strrchr(name, '.');
    return dot == nullptr ? nullptr : dot + 1;
}

}  // namespace engine
