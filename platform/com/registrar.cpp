/*
 * Parses a registry script into a tree of roots, keys and values, then walks that tree to write or
 * delete. All replacements are applied and every value is converted to its registry bytes before
 * the walk starts. Registering stops at the first registry failure and returns it, so keys written
 * before it stay. Unregistering visits every key and collects the first failure, and whether
 * anything was found, in a RemovalC. The script is strict: an unknown element, root name or value
 * type, or an unresolved replacement, rejects the whole script.
 */
#include "platform/com/registrar.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/base/resources.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "platform/xml/xml_document.h"

namespace platform {

namespace {

// One value to write: its name, its registry type, and its data already as the bytes the registry
// stores.
struct ScriptValueC {
    std::string name;
    uint32_t type = REG_SZ;
    std::vector<uint8_t> data;
};

// A key as read from the script. ReadKey makes sure that onlyIfOwn comes with a default value and
// without keep.
struct ScriptKeyC {
    std::string name;
    std::optional<std::string> defaultValue;
    bool keep = false;
    bool removeFirst = false;
    bool onlyIfOwn = false;
    std::vector<ScriptValueC> values;
    std::vector<ScriptKeyC> keys;
};

struct ScriptRootC {
    HKEY root;
    std::vector<ScriptKeyC> keys;
};

// Copies the text and replaces each %NAME% with its replacement. With MODULE given as "/lib/a.so",
// "%MODULE%,1" becomes "/lib/a.so,1", and "100%%" becomes "100%". A % with no closing %, or a name
// with no replacement, fails.
bool Replace(const std::string& text, const RegistrarReplacements& replacements, std::string* out) {
    out->clear();
    for (size_t at = 0; at < text.size();) {
        if (text[at] != '%') {
            out->push_back(text[at++]);
            continue;
        }
        const size_t end = text.find('%', at + 1);
        if (end == std::string::npos) {
            return false;
        }
        const std::string name = text.substr(at + 1, end - at - 1);
        if (name.empty()) {
            out->push_back('%');
        } else {
            const auto found = replacements.find(name);
            if (found == replacements.end()) {
                return false;
            }
            out->append(found->second);
        }
        at = end + 1;
    }
    return true;
}

std::vector<uint8_t> StringData(const std::string& text) {
    // The string's bytes plus a terminating null, so "ab" becomes 'a', 'b', 0. HoldsOwnDefault
    // compares stored defaults in this same form.
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return data;
}

bool HexData(const std::string& text, std::vector<uint8_t>* data) {
    if (text.size() % 2 != 0) {
        return false;
    }
    for (size_t at = 0; at < text.size(); at += 2) {
        const std::string pair = text.substr(at, 2);
        char* end = nullptr;
        const unsigned long byte = std::strtoul(pair.c_str(), &end, 16);
        // strtoul also accepts a leading sign or space, as in "+1", and still stops two characters
        // on, so the first character is also checked as a digit. A bad second character stops
        // strtoul early and fails the end check. "0A1f" gives 0x0A and 0x1F, and empty text gives
        // no bytes.
        if (end != pair.c_str() + 2 || !std::isxdigit(static_cast<unsigned char>(pair[0]))) {
            return false;
        }
        data->push_back(static_cast<uint8_t>(byte));
    }
    return true;
}

bool DwordData(const std::string& text, std::vector<uint8_t>* data) {
    char* end = nullptr;
    const unsigned long long number = std::strtoull(text.c_str(), &end, 10);
    // strtoull accepts a minus sign and wraps the number, so a leading '-' is refused explicitly.
    // Empty text would parse as 0, so it is refused too.
    if (text.empty() || *end != '\0' || number > 0xFFFFFFFFull || text[0] == '-') {
        return false;
    }
    // Written least significant byte first: 258 becomes 0x02, 0x01, 0x00, 0x00.
    for (int shift = 0; shift < 32; shift += 8) {
        data->push_back(static_cast<uint8_t>(number >> shift));
    }
    return true;
}

bool ReadValue(const XmlNodeC& element, const RegistrarReplacements& replacements,
               ScriptValueC* value) {
    if (!Replace(element.GetAttribute("name"), replacements, &value->name)) {
        return false;
    }
    // The type is matched as written, with no replacements. Any type other than the three fails
    // the script.
    const std::string type = element.GetAttribute("type");
    std::string data;
    if (!Replace(element.GetAttribute("data"), replacements, &data)) {
        return false;
    }
    if (type == "string") {
        value->type = REG_SZ;
        value->data = StringData(data);
        return true;
    }
    if (type == "binary") {
        value->type = REG_BINARY;
        return HexData(data, &value->data);
    }
    if (type == "dword") {
        value->type = REG_DWORD;
        return DwordData(data, &value->data);
    }
    return false;
}

bool ReadKey(const XmlNodeC& element, const RegistrarReplacements& replacements, ScriptKeyC* key) {
    // An empty name fails, including one that a replacement made empty.
    if (!Replace(element.GetAttribute("name"), replacements, &key->name) || key->name.empty()) {
        return false;
    }
    if (element.HasAttribute("default")) {
        std::string text;
        if (!Replace(element.GetAttribute("default"), replacements, &text)) {
            return false;
        }
        key->defaultValue = text;
    }
    key->keep = element.GetAttribute("keep") == "true";
    key->removeFirst = element.GetAttribute("removeFirst") == "true";
    key->onlyIfOwn = element.GetAttribute("onlyIfOwn") == "true";
    if (key->onlyIfOwn && (!key->defaultValue || key->keep)) {
        return false;  // its default value is what tells whose it is
    }
    // Children may only be value and key elements. Each entry is appended before it is read, and a
    // failure rejects the whole script, so a half-read entry is never applied.
    for (const XmlNodeC& child : element.GetChildElements()) {
        if (child.GetName() == "value") {
            if (!ReadValue(child, replacements, &key->values.emplace_back())) {
                return false;
            }
        } else if (child.GetName() != "key" ||
                   !ReadKey(child, replacements, &key->keys.emplace_back())) {
            return false;
        }
    }
    return true;
}

HKEY RootOf(const std::string& name) {
    if (name == "HKCR") {
        return HKEY_CLASSES_ROOT;
    }
    if (name == "HKCU") {
        return HKEY_CURRENT_USER;
    }
    if (name == "HKLM") {
        return HKEY_LOCAL_MACHINE;
    }
    // Any other root name, including a missing one, gives null, and ReadScript rejects it.
    return nullptr;
}

bool ReadScript(const std::string& text, const RegistrarReplacements& replacements,
                std::vector<ScriptRootC>* roots) {
    const XmlDocumentC document = XmlDocumentC::Create();
    if (!document.LoadXml(text)) {
        return false;
    }
    const XmlNodeC top = document.GetDocumentElement();
    // A document whose top element is missing or not "registry" is rejected before any root is
    // read.
    if (!top || top.GetName() != "registry") {
        return false;
    }
    for (const XmlNodeC& element : top.GetChildElements()) {
        const HKEY root = RootOf(element.GetAttribute("name"));
        if (element.GetName() != "root" || root == nullptr) {
            return false;
        }
        ScriptRootC& scriptRoot = roots->emplace_back(ScriptRootC{root, {}});
        for (const XmlNodeC& child : element.GetChildElements()) {
            if (child.GetName() != "key" ||
                !ReadKey(child, replacements, &scriptRoot.keys.emplace_back())) {
                return false;
            }
        }
    }
    return true;
}

// What an unregistration met: the first failure, and whether anything of the script was there.
struct RemovalC {
    LSTATUS failure = ERROR_SUCCESS;
    bool found = false;
};

// A key or value that is already gone counts as removed.
void Note(LSTATUS status, RemovalC* removal) {
    // ERROR_FILE_NOT_FOUND changes neither field: a missing key or value counts neither as found
    // nor as a failure.
    if (status == ERROR_SUCCESS) {
        removal->found = true;
    } else if (status != ERROR_FILE_NOT_FOUND && removal->failure == ERROR_SUCCESS) {
        removal->failure = status;
    }
}

LSTATUS RegisterKey(HKEY parent, const ScriptKeyC& key) {
    // A missing tree is no problem here. Any other failure stops before the key is created.
    if (key.removeFirst) {
        const LSTATUS removed = RegDeleteTree(parent, key.name);
        if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND) {
            return removed;
        }
    }
    ScopedKeyC opened;
    LSTATUS status = RegCreateKey(parent, key.name, opened.Out());
    if (status != ERROR_SUCCESS) {
        return status;
    }
    if (key.defaultValue) {
        const std::vector<uint8_t> data = StringData(*key.defaultValue);
        status = RegSetValue(opened.Get(), "", REG_SZ, data);
    }
    // After the first failing step, the remaining values and subkeys are skipped and that status
    // is returned.
    for (const ScriptValueC& value : key.values) {
        if (status == ERROR_SUCCESS) {
            status = RegSetValue(opened.Get(), value.name, value.type, value.data);
        }
    }
    for (const ScriptKeyC& child : key.keys) {
        if (status == ERROR_SUCCESS) {
            status = RegisterKey(opened.Get(), child);
        }
    }
    return status;
}

// Whether the key's default value is the one the script gives it: false when another
// registration wrote it, or when it cannot be read (it is then left as it is).
bool HoldsOwnDefault(HKEY parent, const ScriptKeyC& key, LSTATUS* status) {
    ScopedKeyC opened;
    *status = RegOpenKey(parent, key.name, opened.Out());
    if (*status != ERROR_SUCCESS) {
        return false;
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    *status = RegQueryValue(opened.Get(), "", &type, &data);
    if (*status == ERROR_FILE_NOT_FOUND) {
        *status = ERROR_SUCCESS;  // the key is there, without the value: not the script's
    }
    // The stored value must be a string whose bytes match the script's default, including the
    // terminating null that StringData adds.
    return *status == ERROR_SUCCESS && type == REG_SZ && data == StringData(*key.defaultValue);
}

void UnregisterKey(HKEY parent, const ScriptKeyC& key, RemovalC* removal) {
    if (key.onlyIfOwn) {
        LSTATUS status = ERROR_SUCCESS;
        if (!HoldsOwnDefault(parent, key, &status)) {
            // Another registration's key is none of this one's: it stays, as a missing key.
            Note(status == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : status, removal);
            return;
        }
    }
    // An onlyIfOwn key can never be kept, so one that still holds the script's default always
    // reaches this deletion. A key that is not kept is deleted with its whole subtree, so its
    // children are not visited one by one.
    if (!key.keep) {
        Note(RegDeleteTree(parent, key.name), removal);
        return;
    }
    ScopedKeyC opened;
    const LSTATUS status = RegOpenKey(parent, key.name, opened.Out());
    if (status != ERROR_SUCCESS) {
        Note(status, removal);  // a kept key that is missing holds nothing of the script
        return;
    }
    for (const ScriptValueC& value : key.values) {
        Note(RegDeleteValue(opened.Get(), value.name), removal);
    }
    // Each child of a kept key follows its own flags: kept children are searched further, and the
    // others are deleted whole.
    for (const ScriptKeyC& child : key.keys) {
        UnregisterKey(opened.Get(), child, removal);
    }
}

}  // namespace

HRESULT UpdateRegistryFromScript(const std::string& script, bool doRegister,
                                 const RegistrarReplacements& replacements) {
    std::vector<ScriptRootC> roots;
    // The whole script is read before anything is written, so a malformed script changes nothing.
    if (!ReadScript(script, replacements, &roots)) {
        return DISP_E_EXCEPTION;
    }
    RemovalC removal;
    for (const ScriptRootC& root : roots) {
        for (const ScriptKeyC& key : root.keys) {
            if (doRegister) {
                const LSTATUS status = RegisterKey(root.root, key);
                if (status != ERROR_SUCCESS) {
                    // Registration stops here, and the roots and keys handled before this one stay
                    // written.
                    return HResultFromRegistryError(status);
                }
            } else {
                UnregisterKey(root.root, key, &removal);
            }
        }
    }
    // A real failure is returned even when other parts of the script were found and removed.
    if (removal.failure != ERROR_SUCCESS) {
        return HResultFromRegistryError(removal.failure);
    }
    // Nothing of it was there: the script was not registered.
    return doRegister || removal.found ? S_OK : HResultFromRegistryError(ERROR_FILE_NOT_FOUND);
}

HRESULT UpdateRegistryFromResource(ModuleHandle module, uint32_t id, bool doRegister,
                                   const RegistrarReplacements& replacements) {
    // The resource is looked up by the type name REGISTRY and the given id. If there is none,
    // E_FAIL is returned before any script is read.
    const auto script = FindResource(module, "REGISTRY", id);
    if (!script) {
        return E_FAIL;
    }
    return UpdateRegistryFromScript(std::string(*script), doRegister, replacements);
}

}  // namespace platform
