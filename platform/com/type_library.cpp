/*
 * Reads a module's "TYPELIB" XML resource into a library id, version, help text and list of
 * interfaces, then writes or deletes the matching keys under HKEY_CLASSES_ROOT.
 * RegisterTypeLibrary and UnregisterTypeLibrary both parse the resource first. If it does not
 * parse, they return TYPE_E_CANTLOADLIBRARY before touching the registry. Registering stops at the
 * first failed write and leaves the keys already written in place. Unregistering attempts every
 * deletion and reports the first failure.
 */
#include "platform/com/type_library.h"

#include <tuple>
#include <vector>

#include "platform/base/resources.h"
#include "platform/com/guid.h"
#include "platform/com/registrar.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "platform/xml/xml_document.h"

namespace platform {

namespace {

struct TypeLibraryInterfaceC {
    std::string id;
    std::string name;
};

struct TypeLibraryC {
    std::string id;
    std::string version;
    std::string help;
    std::vector<TypeLibraryInterfaceC> interfaces;
};

// The id in its canonical form; false when it is no id.
bool CanonicalId(const std::string& text, std::string* id) {
    GuidC guid;
    if (!ParseGuid(text, &guid)) {
        return false;
    }
    *id = FormatGuid(guid);
    return true;
}

// Returns false when the resource is missing, is not XML, has a top element other than "typelib",
// has an id that is no GUID or an empty version, or has an "interface" child whose id does not
// parse. Children other than "interface", such as "import" and "coclass", are skipped. On false,
// `library` may be partly filled.
bool ReadTypeLibrary(ModuleHandle module, uint32_t resourceId, TypeLibraryC* library) {
    const auto text = FindResource(module, "TYPELIB", resourceId);
    const XmlDocumentC document = XmlDocumentC::Create();
    if (!text || !document.LoadXml(std::string(*text))) {
        return false;
    }
    const XmlNodeC top = document.GetDocumentElement();
    if (!top || top.GetName() != "typelib" || !CanonicalId(top.GetAttribute("id"), &library->id)) {
        return false;
    }
    library->version = top.GetAttribute("version");
    library->help = top.GetAttribute("help");
    if (library->version.empty()) {
        return false;
    }
    for (const XmlNodeC& element : top.GetChildElements()) {
        if (element.GetName() != "interface") {
            continue;
        }
        TypeLibraryInterfaceC& entry = library->interfaces.emplace_back();
        entry.name = element.GetAttribute("name");
        if (!CanonicalId(element.GetAttribute("id"), &entry.id)) {
            return false;
        }
    }
    return true;
}

LSTATUS SetString(HKEY key, const std::string& path, const std::string& name,
                  const std::string& text) {
    ScopedKeyC opened;
    LSTATUS status = RegCreateKey(key, path, opened.Out());
    if (status != ERROR_SUCCESS) {
        return status;
    }
    // The REG_SZ data includes its terminating NUL, so "0" is stored as two bytes.
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return RegSetValue(opened.Get(), name, REG_SZ, data);
}

// Everything before the last '/': "a/b/m.dll" gives "a/b", and a path without '/' gives an empty
// folder. Backslashes are not treated as separators.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

HRESULT RegisterTypeLibrary(ModuleHandle module, uint32_t id) {
    TypeLibraryC library;
    if (!ReadTypeLibrary(module, id, &library)) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    const std::string path = GetModuleFileName(module);
    // For example, version "1.0" gives "TypeLib\<canonical id>\1.0", the root of every key below.
    const std::string versionKey = "TypeLib\\" + library.id + "\\" + library.version;
    const struct {
        std::string key;
        std::string name;
        std::string text;
    } entries[] = {
        {versionKey, "", library.help},
        {versionKey + "\\0\\win32", "", path},
        {versionKey + "\\FLAGS", "", "0"},
        {versionKey + "\\HELPDIR", "", FolderOf(path)},
    };
    for (const auto& entry : entries) {
        const LSTATUS status = SetString(HKEY_CLASSES_ROOT, entry.key, entry.name, entry.text);
        if (status != ERROR_SUCCESS) {
            return HResultFromRegistryError(status);
        }
    }
    // Each interface key gets a TypeLib subkey that is written twice: its default value is the
    // library id and its "Version" value is the library version.
    for (const TypeLibraryInterfaceC& entry : library.interfaces) {
        const std::string key = "Interface\\" + entry.id;
        for (const auto& [keyPath, name, text] :
             {std::tuple<std::string, std::string, std::string>{key, "", entry.name},
              {key + "\\ProxyStubClsid32", "", kAutomationMarshalerClassId},
              {key + "\\ProxyStubClsid", "", kAutomationMarshalerClassId},
              {key + "\\TypeLib", "", library.id},
              {key + "\\TypeLib", "Version", library.version}}) {
            const LSTATUS status = SetString(HKEY_CLASSES_ROOT, keyPath, name, text);
            if (status != ERROR_SUCCESS) {
                return HResultFromRegistryError(status);
            }
        }
    }
    return S_OK;
}

HRESULT UnregisterTypeLibrary(ModuleHandle module, uint32_t id) {
    TypeLibraryC library;
    if (!ReadTypeLibrary(module, id, &library)) {
        return TYPE_E_CANTLOADLIBRARY;
    }
    const std::string libraryKey = "TypeLib\\" + library.id;
    // This status becomes the result; a later failure replaces it only while it is still
    // ERROR_SUCCESS.
    LSTATUS first = RegDeleteTree(HKEY_CLASSES_ROOT, libraryKey + "\\" + library.version);
    ScopedKeyC remaining;
    std::string name;
    // The library key is removed only when it opens and has no subkey at index 0, that is, when no
    // other version is left. Reset closes the handle before the delete.
    if (RegOpenKey(HKEY_CLASSES_ROOT, libraryKey, remaining.Out()) == ERROR_SUCCESS &&
        RegEnumKey(remaining.Get(), 0, &name) == ERROR_NO_MORE_ITEMS) {
        remaining.Reset();
        const LSTATUS parent = RegDeleteKey(HKEY_CLASSES_ROOT, libraryKey);
        if (first == ERROR_SUCCESS) {
            first = parent;
        }
    }
    // Every interface tree is deleted even after an earlier failure, so as much of the
    // registration as possible goes.
    for (const TypeLibraryInterfaceC& entry : library.interfaces) {
        const LSTATUS status = RegDeleteTree(HKEY_CLASSES_ROOT, "Interface\\" + entry.id);
        if (first == ERROR_SUCCESS) {
            first = status;
        }
    }
    return HResultFromRegistryError(first);
}

}  // namespace platform
