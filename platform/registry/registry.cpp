/*
 * Implements the registry functions over hive stores. Every call resolves its handle to a store
 * and a key id, splits the path into names, and passes them to the store, which does the work in
 * one transaction. The predefined roots are static objects that carry only their hive; their store
 * is fetched at each use from a per-hive cache, which reopens the store when the hive's file path
 * changes. Other handles are heap objects recorded in a global set under its own mutex, so a
 * pointer not in the set is refused with ERROR_INVALID_HANDLE. A handle holds its store through a
 * shared pointer and so keeps using the file it was opened in.
 */
#include "platform/registry/registry.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "platform/registry/hive_location.h"
#include "platform/registry/hive_store.h"

namespace platform {

// A handle: the key's id in the hive file it was opened in. The predefined roots have no store
// of their own; theirs is looked up at every use, from the hive's current location.
class RegKeyC {
public:
    // The predefined roots take this form: store stays null and id stays the root key.
    constexpr explicit RegKeyC(RegHive predefined_hive) : hive(predefined_hive) {}
    RegKeyC(std::shared_ptr<HiveStoreC> key_store, int64_t key_id)
        : store(std::move(key_store)), id(key_id) {}

    // Read only for the predefined roots; handles made by AddHandle keep this default.
    RegHive hive = RegHive::kCurrentUser;
    std::shared_ptr<HiveStoreC> store;
    int64_t id = HiveStoreC::kRootKey;
};

namespace {

// Waits for another connection's lock end with ERROR_REGISTRY_IO_FAILED after this long.
constexpr int kBusyTimeoutMs = 10000;

RegKeyC classes_root(RegHive::kClassesRoot);
RegKeyC current_user(RegHive::kCurrentUser);
RegKeyC local_machine(RegHive::kLocalMachine);

// The handles given out and not closed yet.
struct OpenHandlesC {
    std::mutex mutex;
    // A handle's fields are read only after it is found here, and it is removed from here before
    // it is deleted.
    std::unordered_set<RegKeyC*> handles;
};

OpenHandlesC& GetOpenHandles() {
    static OpenHandlesC open;
    return open;
}

// The store of each hive at its current location.
struct CurrentStoresC {
    std::mutex mutex;
    // Indexed by the RegHive value cast to int, so the hive values must lie in 0..2.
    std::shared_ptr<HiveStoreC> stores[3];
};

LSTATUS GetCurrentStore(RegHive hive, std::shared_ptr<HiveStoreC>* store) {
    static CurrentStoresC current;
    std::lock_guard<std::mutex> lock(current.mutex);
    // The path is looked up under the lock on every call, so a moved hive is noticed on the next
    // use. An empty path means the hive's location cannot be found.
    const std::string path = GetHiveFilePath(hive);
    if (path.empty()) {
        return ERROR_REGISTRY_IO_FAILED;
    }
    std::shared_ptr<HiveStoreC>& slot = current.stores[static_cast<int>(hive)];
    // A store is reused only while its path matches. Otherwise a new store replaces the slot, and
    // handles that hold the old one keep it alive through their shared pointers.
    if (slot == nullptr || slot->GetPath() != path) {
        // Only the current user's hive belongs to one user; the classes root and local machine
        // hives are opened for all users.
        const HiveSharing sharing =
            hive == RegHive::kCurrentUser ? HiveSharing::kOneUser : HiveSharing::kAllUsers;
        const LSTATUS result = HiveStoreC::Open(path, sharing, kBusyTimeoutMs, &slot);
        if (result != ERROR_SUCCESS) {
            return result;
        }
    }
    *store = slot;
    return ERROR_SUCCESS;
}

bool IsPredefined(HKEY key) {
    // Compared by address: the three roots are static objects and never in the open set, so they
    // are recognised without taking its lock.
    return key == &classes_root || key == &current_user || key == &local_machine;
}

// The store and key id that a handle stands for.
LSTATUS ResolveHandle(HKEY key, std::shared_ptr<HiveStoreC>* store, int64_t* id) {
    if (IsPredefined(key)) {
        *id = HiveStoreC::kRootKey;
        return GetCurrentStore(key->hive, store);
    }
    OpenHandlesC& open = GetOpenHandles();
    std::lock_guard<std::mutex> lock(open.mutex);
    // The pointer is dereferenced only after it is found in the set, so a null, closed or foreign
    // pointer is refused without being read.
    if (open.handles.count(key) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    *store = key->store;
    *id = key->id;
    return ERROR_SUCCESS;
}

HKEY AddHandle(std::shared_ptr<HiveStoreC> store, int64_t id) {
    // Registered under the lock after it is built. The caller holds the handle until RegCloseKey
    // removes and deletes it.
    auto* key = new RegKeyC(std::move(store), id);
    OpenHandlesC& open = GetOpenHandles();
    std::lock_guard<std::mutex> lock(open.mutex);
    open.handles.insert(key);
    return key;
}

// The names of a key path (none for an empty path).
LSTATUS SplitKeyPath(const std::string& path, std::vector<std::string>* names) {
    names->clear();
    if (path.empty()) {
        return ERROR_SUCCESS;
    }
    std::string_view rest(path);
    // Only one trailing separator is dropped. "A\B\" gives {A, B}. "A\B\\" leaves "A\B\", whose
    // last name is empty, so it gives ERROR_BAD_PATHNAME. "\A" fails on its first, empty name.
    if (rest.back() == '\\') {
        rest.remove_suffix(1);
    }
    while (true) {
        const size_t end = rest.find('\\');
        const std::string_view name = rest.substr(0, end);
        if (name.empty()) {
            return ERROR_BAD_PATHNAME;
        }
        names->emplace_back(name);
        // With npos as the length, substr took the whole rest, so this was the last name.
        if (end == std::string_view::npos) {
            return ERROR_SUCCESS;
        }
        rest.remove_prefix(end + 1);
    }
}

// Resolves the handle and the path, then runs operation (store, key id, names).
template <typename Operation>
LSTATUS OnKeyPath(HKEY key, const std::string& path, Operation operation) {
    std::shared_ptr<HiveStoreC> store;
    int64_t id = 0;
    std::vector<std::string> names;
    LSTATUS result = ResolveHandle(key, &store, &id);
    if (result == ERROR_SUCCESS) {
        result = SplitKeyPath(path, &names);
    }
    // The operation runs only when both the handle and the path were accepted; the first failure
    // is returned unchanged.
    return result == ERROR_SUCCESS ? operation(store, id, names) : result;
}

// Resolves the handle, then runs operation (store, key id).
template <typename Operation>
LSTATUS OnKey(HKEY key, Operation operation) {
    std::shared_ptr<HiveStoreC> store;
    int64_t id = 0;
    const LSTATUS result = ResolveHandle(key, &store, &id);
    return result == ERROR_SUCCESS ? operation(*store, id) : result;
}

}  // namespace

RegKeyC* const HKEY_CLASSES_ROOT = &classes_root;
RegKeyC* const HKEY_CURRENT_USER = &current_user;
RegKeyC* const HKEY_LOCAL_MACHINE = &local_machine;

LSTATUS RegOpenKey(HKEY key, const std::string& path, HKEY* result) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    return OnKeyPath(key, path,
                     [&](const std::shared_ptr<HiveStoreC>& store, int64_t id,
                         const std::vector<std::string>& names) {
                         int64_t opened = 0;
                         const LSTATUS status = store->OpenKey(id, names, &opened);
                         // A handle is made only after the store found the key. It shares the
                         // store that was resolved for the base handle.
                         if (status == ERROR_SUCCESS) {
                             *result = AddHandle(store, opened);
                         }
                         return status;
                     });
}

LSTATUS RegCreateKey(HKEY key, const std::string& path, HKEY* result, bool* created) {
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    return OnKeyPath(key, path,
                     [&](const std::shared_ptr<HiveStoreC>& store, int64_t id,
                         const std::vector<std::string>& names) {
                         int64_t opened = 0;
                         bool made = false;
                         const LSTATUS status = store->CreateKey(id, names, &opened, &made);
                         if (status == ERROR_SUCCESS) {
                             *result = AddHandle(store, opened);
                             // On failure created is left untouched.
                             if (created != nullptr) {
                                 *created = made;
                             }
                         }
                         return status;
                     });
}

LSTATUS RegCloseKey(HKEY key) {
    // The predefined roots are never in the set and are never freed.
    if (IsPredefined(key)) {
        return ERROR_SUCCESS;
    }
    OpenHandlesC& open = GetOpenHandles();
    {
        std::lock_guard<std::mutex> lock(open.mutex);
        // Erased under the lock and deleted outside it; a pointer not in the set gets
        // ERROR_INVALID_HANDLE.
        if (open.handles.erase(key) == 0) {
            return ERROR_INVALID_HANDLE;
        }
    }
    delete key;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteKey(HKEY key, const std::string& path) {
    return OnKeyPath(
        key, path,
        [](const std::shared_ptr<HiveStoreC>& store, int64_t id,
           const std::vector<std::string>& names) { return store->DeleteKey(id, names); });
}

LSTATUS RegDeleteTree(HKEY key, const std::string& path) {
    return OnKeyPath(
        key, path,
        [](const std::shared_ptr<HiveStoreC>& store, int64_t id,
           const std::vector<std::string>& names) { return store->DeleteTree(id, names); });
}

LSTATUS RegSetValue(HKEY key, const std::string& name, uint32_t type,
                    std::span<const uint8_t> data) {
    return OnKey(
        key, [&](HiveStoreC& store, int64_t id) { return store.SetValue(id, name, type, data); });
}

LSTATUS RegQueryValue(HKEY key, const std::string& name, uint32_t* type, uint8_t* data,
                      uint32_t* size) {
    // Without a buffer, only the type and size are asked of the store, which then does not read
    // the block.
    if (data == nullptr) {
        return OnKey(key, [&](HiveStoreC& store, int64_t id) {
            return store.QueryValue(id, name, type, size, nullptr);
        });
    }
    if (size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::vector<uint8_t> block;
    // Reads the whole block through the vector overload, then copies it only when it fits.
    const LSTATUS result = RegQueryValue(key, name, type, &block);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    // For example, with a capacity of 2 and a 4-byte REG_DWORD, *size becomes 4, the buffer is
    // untouched and the result is ERROR_MORE_DATA.
    const uint32_t capacity = *size;
    *size = static_cast<uint32_t>(block.size());
    if (block.size() > capacity) {
        return ERROR_MORE_DATA;
    }
    // The copy is skipped for an empty block, whose data() may be null.
    if (!block.empty()) {
        std::memcpy(data, block.data(), block.size());
    }
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValue(HKEY key, const std::string& name, uint32_t* type,
                      std::vector<uint8_t>* data) {
    if (data == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return OnKey(key, [&](HiveStoreC& store, int64_t id) {
        return store.QueryValue(id, name, type, nullptr, data);
    });
}

LSTATUS RegDeleteValue(HKEY key, const std::string& name) {
    return OnKey(key, [&](HiveStoreC& store, int64_t id) { return store.DeleteValue(id, name); });
}

LSTATUS RegEnumKey(HKEY key, uint32_t index, std::string* name) {
    if (name == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return OnKey(key,
                 [&](HiveStoreC& store, int64_t id) { return store.EnumKey(id, index, name); });
}

LSTATUS RegEnumValue(HKEY key, uint32_t index, std::string* name, uint32_t* type,
                     std::vector<uint8_t>* data) {
    if (name == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return OnKey(key, [&](HiveStoreC& store, int64_t id) {
        return store.EnumValue(id, index, name, type, data);
    });
}

}  // namespace platform
