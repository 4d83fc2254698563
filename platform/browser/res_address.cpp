/*
 * Resolves a res: address to bytes inside a loaded module. The address is cracked, its host part
 * is matched against the file paths of the modules loaded in the process, and the page name is
 * looked up in the resource directory that module exports. The returned view points into the
 * module's own memory, and the installed XML loader copies it into the caller's buffer. Module
 * matching walks the loader's module list twice, first comparing paths exactly and then ignoring
 * case.
 */
#include "platform/browser/res_address.h"

#include <link.h>
#include <strings.h>

#include <mutex>

#include "platform/base/module.h"
#include "platform/base/resource_directory.h"
#include "platform/inet/url_crack.h"
#include "platform/xml/xml_address_loader.h"

namespace platform {

namespace {

// State handed through dl_iterate_phdr to VisitModule; matched tells a found program, whose handle
// is null, apart from no match at all.
struct ModuleSearchC {
    const std::string* path;
    bool ignoreCase;
    ModuleHandle found = nullptr;
    bool matched = false;
};

// Lengths are compared first, so strncasecmp over a.size() bytes covers both strings whole;
// "/a/B.so" and "/a/b.so" match only when ignoreCase is set.
bool SamePath(const std::string& a, const std::string& b, bool ignoreCase) {
    return a.size() == b.size() &&
           (ignoreCase ? strncasecmp(a.data(), b.data(), a.size()) == 0 : a == b);
}

int VisitModule(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<ModuleSearchC*>(data);
    // An address inside the module: the start of its first loaded segment.
    const void* inside = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            inside = reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            break;
        }
    }
    if (inside == nullptr) {
        return 0;
    }
    const ModuleHandle module = GetModuleHandleFromAddress(inside);
    // The program is listed with an empty name; its file name is asked for with a null handle, and
    // null is the handle reported for it.
    const bool isProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
    const std::string file = GetModuleFileName(isProgram ? nullptr : module);
    if (file.empty() || !SamePath(file, *search->path, search->ignoreCase)) {
        return 0;
    }
    search->found = isProgram ? nullptr : module;
    search->matched = true;
    return 1;
}

// The loaded module whose file has the path; false when there is none.
bool FindLoadedModule(const std::string& path, ModuleHandle* module) {
    // The exact pass runs over every module before the case-blind pass, so an exact match wins
    // even over a case-only match listed earlier.
    for (const bool ignoreCase : {false, true}) {
        ModuleSearchC search{&path, ignoreCase};
        dl_iterate_phdr(VisitModule, &search);
        if (search.matched) {
            *module = search.found;
            return true;
        }
    }
    return false;
}

std::optional<std::string_view> FindResourceByName(ModuleHandle module, const std::string& name) {
    const auto* directory = static_cast<const ResourceDirectoryC*>(
        GetProcAddress(module, FM_RESOURCE_DIRECTORY_SYMBOL));
    if (directory == nullptr) {
        return std::nullopt;
    }
    for (size_t i = 0; i < directory->count; ++i) {
        const ResourceEntryC& entry = directory->entries[i];
        if (entry.name != nullptr && SamePath(entry.name, name, true)) {
            return std::string_view(reinterpret_cast<const char*>(entry.data), entry.size);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> FindResAddressResource(const std::string& address) {
    UrlPartsC parts;
    if (!CrackUrl(address, UrlEscapes::kDecode, {}, &parts) || parts.kind != UrlScheme::kRes ||
        parts.host.empty() || parts.path.size() < 2) {
        return std::nullopt;
    }
    ModuleHandle module = nullptr;
    if (!FindLoadedModule(parts.host, &module)) {
        return std::nullopt;
    }
    return FindResourceByName(module, parts.path.substr(1));
}

void InstallResXmlLoader() {
    static std::once_flag installed;
    // call_once makes repeated calls, from any thread, register the loader only once.
    std::call_once(installed, [] {
        SetXmlAddressLoader("res", [](const std::string& address, std::string* bytes) {
            const std::optional<std::string_view> resource = FindResAddressResource(address);
            if (!resource) {
                return false;
            }
            bytes->assign(*resource);
            return true;
        });
    });
}

}  // namespace platform
