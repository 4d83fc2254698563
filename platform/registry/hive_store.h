// One hive of the registry: its SQLite database file, with the keys as a tree of rows and the
// values as rows of their key. Keys are addressed by their row id, which is never used again
// for another key, so an id held by a handle can never reach a key made after its own was
// deleted. Every operation is one transaction under the store's lock; several stores (in one
// or several processes) may share a file.
//
// Results are the registry's codes (registry.h).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/sqlite_statement.h"

namespace platform {

// Who uses a hive. A hive of one user is kept in WAL mode; one that every user reads (the machine
// hives, which only their installer may change) keeps its journal beside it only while a change
// is written, so that users who may only read the file can open it.
enum class HiveSharing {
    kOneUser,
    kAllUsers,
};

class HiveStoreC {
public:
    // The id of the hive's root key.
    static constexpr int64_t kRootKey = 1;

    // Opens (creating when missing) the database file and its folder (mode 0755). A file that
    // exists and that this user may not change, or whose folder this user may not write, is
    // opened for reading only: every change then fails with ERROR_ACCESS_DENIED.
    // busy_timeout_ms bounds each wait for another connection's lock.
    static LSTATUS Open(const std::string& path, HiveSharing sharing, int busy_timeout_ms,
                        std::shared_ptr<HiveStoreC>* store);

    ~HiveStoreC();
    HiveStoreC(const HiveStoreC&) = delete;
    HiveStoreC& operator=(const HiveStoreC&) = delete;

    const std::string& GetPath() const { return path_; }

    // The key reached from base through names (base itself for no names).
    LSTATUS OpenKey(int64_t base, const std::vector<std::string>& names, int64_t* key);
    // created tells whether the key itself was made.
    LSTATUS CreateKey(int64_t base, const std::vector<std::string>& names, int64_t* key,
                      bool* created);
    LSTATUS DeleteKey(int64_t base, const std::vector<std::string>& names);
    LSTATUS DeleteTree(int64_t base, const std::vector<std::string>& names);

    LSTATUS SetValue(int64_t key, const std::string& name, uint32_t type,
                     std::span<const uint8_t> data);
    // type, size and data are each filled when given; without data the block is not read.
    LSTATUS QueryValue(int64_t key, const std::string& name, uint32_t* type, uint32_t* size,
                       std::vector<uint8_t>* data);
    LSTATUS DeleteValue(int64_t key, const std::string& name);

    LSTATUS EnumKey(int64_t key, uint32_t index, std::string* name);
    LSTATUS EnumValue(int64_t key, uint32_t index, std::string* name, uint32_t* type,
                      std::vector<uint8_t>* data);

private:
    HiveStoreC(std::string path, sqlite3* db, bool read_only);

    template <typename Body>
    LSTATUS Transact(bool write, Body body);
    // Switches the file to the journal of its sharing and makes the tables when missing; an
    // SQLite result code.
    int Prepare(HiveSharing sharing);
    // The following run inside an open transaction.
    LSTATUS CheckKey(int64_t key);
    LSTATUS FindChild(int64_t parent, const std::string& name, int64_t* child);
    LSTATUS Walk(int64_t base, const std::vector<std::string>& names, int64_t* key);
    LSTATUS DeleteDescendants(int64_t key);
    LSTATUS Execute(const char* sql, int64_t key);

    std::string path_;
    sqlite3* db_;
    const bool read_only_;
    std::mutex mutex_;
    SqliteStatementCacheC statements_;  // under mutex_
};

}  // namespace platform
