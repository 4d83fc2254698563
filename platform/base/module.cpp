#include "platform/base/module.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// The dynamic linker's record of the module that contains the address; null when none does.
link_map* LinkMapOf(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
        return nullptr;
    }
    return map;
}

// The link map of the module; the program's for the null handle.
link_map* LinkMapOfModule(ModuleHandle module) {
    if (module != nullptr) {
        return LinkMapOf(module);
    }
    void* program = dlopen(nullptr, RTLD_LAZY);
    if (program == nullptr) {
        return nullptr;
    }
    link_map* map = nullptr;
    dlinfo(program, RTLD_DI_LINKMAP, &map);
    dlclose(program);
    return map;
}

bool IsProgram(const link_map* map) {
    return map->l_name == nullptr || map->l_name[0] == '\0';
}

// A dlopen handle of a loaded module (one more use, to be given back with dlclose).
void* OpenLoaded(const link_map* map) {
    return dlopen(IsProgram(map) ? nullptr : map->l_name, RTLD_LAZY | RTLD_NOLOAD);
}

// The handle of the module that a link map describes: its dynamic section lies inside it.
ModuleHandle ModuleOf(const link_map* map) {
    Dl_info info{};
    return dladdr(map->l_ld, &info) != 0 ? info.dli_fbase : nullptr;
}

}  // namespace

ModuleHandle GetModuleHandleFromAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0) {
        return nullptr;
    }
    return info.dli_fbase;
}

std::string GetModuleFileName(ModuleHandle module) {
    link_map* map = LinkMapOfModule(module);
    if (map == nullptr) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path path = IsProgram(map)
                                           ? std::filesystem::read_symlink("/proc/self/exe", error)
                                           : std::filesystem::absolute(map->l_name, error);
    return error ? std::string() : path.lexically_normal().string();
}

namespace {

// The system libraries that the platform library itself provides, by their platform names.
bool IsPlatformSystemLibrary(const std::string& name) {
    for (const char* system : {"MSHTML.DLL", "KERNEL32.DLL", "USER32.DLL"}) {
        if (strcasecmp(name.c_str(), system) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

ModuleHandle LoadLibrary(const std::string& path) {
    const std::string file = IsPlatformSystemLibrary(path)
                                 ? GetModuleFileName(GetModuleHandleFromAddress(
                                       reinterpret_cast<const void*>(&LoadLibrary)))
                                 : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        dlclose(handle);
        return nullptr;
    }
    return ModuleOf(map);
}

void* GetProcAddress(ModuleHandle module, const char* name) {
    link_map* map = LinkMapOfModule(module);
    void* handle = map != nullptr ? OpenLoaded(map) : nullptr;
    if (handle == nullptr) {
        return nullptr;
    }
    // dlsym also searches the module's dependencies: only the module's own symbol counts.
    void* symbol = dlsym(handle, name);
    dlclose(handle);
    if (symbol == nullptr || GetModuleHandleFromAddress(symbol) != ModuleOf(map)) {
        return nullptr;
    }
    return symbol;
}

bool FreeLibrary(ModuleHandle module) {
    link_map* map = module != nullptr ? LinkMapOf(module) : nullptr;
    if (map == nullptr || IsProgram(map)) {
        return false;
    }
    void* handle = OpenLoaded(map);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);  // the use taken by OpenLoaded
    return dlclose(handle) == 0;
}

}  // namespace platform
