/*
 * Keeps a registry hive in an SQLite database. Keys form a tree of rows linked by parent id, and
 * the schema seeds row 1 as the root. Values are rows tied to a key id. Open makes the folders,
 * chooses read-only or read-write from file permissions, and runs Prepare to set the journal mode
 * and create the tables. Each public operation runs its body through Transact, under the store's
 * mutex and inside one transaction, and the helpers CheckKey, FindChild and Walk are called only
 * from such bodies. Names are compared in their FoldName form, so lookups ignore ASCII case.
 */
#include "platform/registry/hive_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/registry/sqlite_statement.h"

namespace platform {
namespace {

// Keys hold their parent's id (none for the root); the folded name makes lookups
// case-insensitive and orders the enumeration. AUTOINCREMENT keeps ids from being used twice.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS keys_by_parent ON keys (parent, fold);"
    "CREATE TABLE IF NOT EXISTS vals ("
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE (key, fold));"
    "INSERT OR IGNORE INTO keys (id, parent, name, fold) VALUES (1, NULL, '', '');";

// Deleting the subkeys of ?1 at every depth: their values first, then the keys.
constexpr char kDeleteSubtreeValues[] =
    "WITH RECURSIVE tree (id) AS (SELECT id FROM keys WHERE parent = ?1 UNION ALL"
    " SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
    " DELETE FROM vals WHERE key IN (SELECT id FROM tree)";
// Must run after kDeleteSubtreeValues: the values query finds its keys through the parent links,
// which this deletion removes. Key ?1 itself is in neither set, so callers delete its own rows
// separately.
constexpr char kDeleteSubtreeKeys[] =
    "WITH RECURSIVE tree (id) AS (SELECT id FROM keys WHERE parent = ?1 UNION ALL"
    " SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
    " DELETE FROM keys WHERE id IN (SELECT id FROM tree)";

// The form under which names are compared: ASCII letters upper-cased, all else unchanged.
std::string FoldName(const std::string& name) {
    // For example, "Run" and "RUN" both fold to "RUN". The bytes of UTF-8 characters pass
    // unchanged, so non-ASCII names compare case-sensitively.
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

// Makes the folder and those above it that are missing, with the mode 0755 whatever the umask
// allows beyond it: a hive's folder is never writable by others.
void MakeFolders(const std::string& folder) {
    // An existing folder, or the empty parent of a relative path, ends the recursion.
    if (folder.empty() || access(folder.c_str(), F_OK) == 0) {
        return;
    }
    // Parents are made first so that each mkdir finds its parent. A failing mkdir is not reported
    // here.
    MakeFolders(std::filesystem::path(folder).parent_path().string());
    mkdir(folder.c_str(), 0755);
}

}  // namespace

LSTATUS HiveStoreC::Open(const std::string& path, HiveSharing sharing, int busy_timeout_ms,
                         std::shared_ptr<HiveStoreC>* store) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    MakeFolders(folder);  // a folder that cannot be made shows in the open below
    // A hive that exists but that this user may not change (its file or its folder, where the
    // journal goes) is opened for reading only; every change to it is refused.
    const bool read_only = access(path.c_str(), F_OK) == 0 &&
                           (access(path.c_str(), W_OK) != 0 || access(folder.c_str(), W_OK) != 0);
    sqlite3* db = nullptr;
    const int flags =
        (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_FULLMUTEX;
    // A failed open may still hand back a handle, so it is closed. sqlite3_close does nothing for
    // a null handle.
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return ERROR_REGISTRY_IO_FAILED;
    }
    std::shared_ptr<HiveStoreC> opened(new HiveStoreC(path, db, read_only));
    // Set before Prepare so that the set-up statements wait on locks that other connections hold.
    sqlite3_busy_timeout(db, busy_timeout_ms);
    // A read-only store skips Prepare: it neither changes the journal mode nor creates tables, and
    // it uses the file's existing contents as they are.
    if (read_only) {
        *store = std::move(opened);
        return ERROR_SUCCESS;
    }
    // Connections that meet on a new file may be refused at once while another one switches
    // its journal; the busy handler does not cover that, so the set-up is tried again.
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(busy_timeout_ms);
    int code = opened->Prepare(sharing);
    // The low byte is the primary result code, so extended busy codes retry too. Retries come
    // every 5 ms until busy_timeout_ms has passed since the first attempt.
    while ((code & 0xFF) == SQLITE_BUSY && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        code = opened->Prepare(sharing);
    }
    // A store whose set-up failed is dropped here, and its destructor closes the connection.
    if (code != SQLITE_OK) {
        return ERROR_REGISTRY_IO_FAILED;
    }
    *store = std::move(opened);
    return ERROR_SUCCESS;
}

HiveStoreC::HiveStoreC(std::string path, sqlite3* db, bool read_only)
    : path_(std::move(path)), db_(db), read_only_(read_only), statements_(db) {}

HiveStoreC::~HiveStoreC() {
    // Cached statements are finalized first, because sqlite3_close refuses a connection that still
    // has unfinalized statements.
    statements_.Clear();
    sqlite3_close(db_);
}

// Runs body inside one transaction under the store's lock; commits when it succeeds.
template <typename Body>
LSTATUS HiveStoreC::Transact(bool write, Body body) {
    // Checked before locking, so a read-only store refuses changes without touching the database.
    if (write && read_only_) {
        return ERROR_ACCESS_DENIED;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    SqliteTransactionC transaction(db_, write);
    if (!transaction.IsOpen()) {
        return ERROR_REGISTRY_IO_FAILED;
    }
    // The body runs while the mutex is held, so its use of the shared statement cache is
    // serialised with every other Transact call.
    const LSTATUS result = body();
    // A failed body returns without Commit, leaving the transaction uncommitted.
    if (result != ERROR_SUCCESS) {
        return result;
    }
    return transaction.Commit() ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

int HiveStoreC::Prepare(HiveSharing sharing) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The journal mode is set before any transaction begins, since SQLite cannot switch to or from
    // WAL inside one.
    int code = sqlite3_exec(db_,
                            sharing == HiveSharing::kOneUser ? "PRAGMA journal_mode = WAL"
                                                             : "PRAGMA journal_mode = DELETE",
                            nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) {
        // IMMEDIATE takes the write lock at once, so connections creating the schema on a new file
        // take turns. A busy result here goes back to Open's retry loop.
        code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) {
            // IF NOT EXISTS and INSERT OR IGNORE make the script harmless on every opening, and
            // the root row is added only once.
            code = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
            if (code == SQLITE_OK) {
                code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            }
            // The rollback ends the failed transaction so that a retry can BEGIN again. The code
            // of the failing step is still returned.
            if (code != SQLITE_OK) {
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
    }
    return code;
}

// A key row that is gone yields ERROR_KEY_DELETED, which sets a stale key id apart from a missing
// name.
LSTATUS HiveStoreC::CheckKey(int64_t key) {
    SqliteStatementC select(statements_, "SELECT 1 FROM keys WHERE id = ?1");
    select.BindInt(1, key);
    switch (select.Step()) {
        case SQLITE_ROW:
            return ERROR_SUCCESS;
        case SQLITE_DONE:
            return ERROR_KEY_DELETED;
        default:
            return ERROR_REGISTRY_IO_FAILED;
    }
}

// The unique index on (parent, fold) allows at most one row, so one Step decides the result.
LSTATUS HiveStoreC::FindChild(int64_t parent, const std::string& name, int64_t* child) {
    SqliteStatementC select(statements_, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
    select.BindInt(1, parent);
    select.BindText(2, FoldName(name));
    switch (select.Step()) {
        case SQLITE_ROW:
            *child = select.ColumnInt(0);
            return ERROR_SUCCESS;
        case SQLITE_DONE:
            return ERROR_FILE_NOT_FOUND;
        default:
            return ERROR_REGISTRY_IO_FAILED;
    }
}

// With empty `names` the result is `base` itself once CheckKey passes. For {"A", "B"} with "A"
// missing, the loop stops with ERROR_FILE_NOT_FOUND and *key is left unchanged.
LSTATUS HiveStoreC::Walk(int64_t base, const std::vector<std::string>& names, int64_t* key) {
    LSTATUS result = CheckKey(base);
    int64_t current = base;
    for (size_t i = 0; result == ERROR_SUCCESS && i < names.size(); ++i) {
        // FindChild writes `current` only when it finds a row, so the same variable safely serves
        // as input and output.
        result = FindChild(current, names[i], &current);
    }
    if (result == ERROR_SUCCESS) {
        *key = current;
    }
    return result;
}

// Binds the key as ?1 and expects the statement to finish without returning rows.
LSTATUS HiveStoreC::Execute(const char* sql, int64_t key) {
    SqliteStatementC statement(statements_, sql);
    statement.BindInt(1, key);
    return statement.Step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

LSTATUS HiveStoreC::DeleteDescendants(int64_t key) {
    // Values go first, while the parent links that the recursive query follows still exist.
    const LSTATUS result = Execute(kDeleteSubtreeValues, key);
    return result == ERROR_SUCCESS ? Execute(kDeleteSubtreeKeys, key) : result;
}

LSTATUS HiveStoreC::OpenKey(int64_t base, const std::vector<std::string>& names, int64_t* key) {
    // A read transaction, so the walk sees one consistent snapshot.
    return Transact(false, [&] { return Walk(base, names, key); });
}

LSTATUS HiveStoreC::CreateKey(int64_t base, const std::vector<std::string>& names, int64_t* key,
                              bool* created) {
    // Once a name is missing, each later name is missing too under the freshly inserted key, so
    // the rest of the path is created. For example, with "A" present and {"A", "B"}, "A" is found
    // and "B" is inserted, and `created` is true.
    return Transact(true, [&] {
        LSTATUS result = CheckKey(base);
        int64_t current = base;
        bool made = false;
        for (size_t i = 0; result == ERROR_SUCCESS && i < names.size(); ++i) {
            result = FindChild(current, names[i], &current);
            // Reset on every name, so *created tells only whether the last key was new. With empty
            // `names` it is false and *key is `base`.
            made = result == ERROR_FILE_NOT_FOUND;
            if (made) {
                SqliteStatementC insert(
                    statements_, "INSERT INTO keys (parent, name, fold) VALUES (?1, ?2, ?3)");
                // Still the parent, because FindChild leaves `current` unchanged when the name is
                // not found.
                insert.BindInt(1, current);
                insert.BindText(2, names[i]);
                insert.BindText(3, FoldName(names[i]));
                result = insert.Step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
                current = sqlite3_last_insert_rowid(db_);
            }
        }
        if (result == ERROR_SUCCESS) {
            *key = current;
            *created = made;
        }
        return result;
    });
}

LSTATUS HiveStoreC::DeleteKey(int64_t base, const std::vector<std::string>& names) {
    return Transact(true, [&] {
        int64_t target = 0;
        LSTATUS result = Walk(base, names, &target);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        // The root row cannot be deleted.
        if (target == kRootKey) {
            return ERROR_ACCESS_DENIED;
        }
        // Only existence matters, so one row is enough. A key with subkeys is refused.
        SqliteStatementC children(statements_, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
        children.BindInt(1, target);
        switch (children.Step()) {
            case SQLITE_ROW:
                return ERROR_ACCESS_DENIED;
            case SQLITE_DONE:
                break;
            default:
                return ERROR_REGISTRY_IO_FAILED;
        }
        // Values are removed before the key row that they refer to.
        result = Execute("DELETE FROM vals WHERE key = ?1", target);
        return result == ERROR_SUCCESS ? Execute("DELETE FROM keys WHERE id = ?1", target) : result;
    });
}

// Deletes the whole subtree under the walked key and then its own values.
LSTATUS HiveStoreC::DeleteTree(int64_t base, const std::vector<std::string>& names) {
    return Transact(true, [&] {
        int64_t target = 0;
        LSTATUS result = Walk(base, names, &target);
        if (result == ERROR_SUCCESS) {
            result = DeleteDescendants(target);
        }
        if (result == ERROR_SUCCESS) {
            result = Execute("DELETE FROM vals WHERE key = ?1", target);
        }
        // With empty `names` the target is `base` itself: its row stays, so the key, even the
        // root, remains usable while emptied.
        if (result == ERROR_SUCCESS && !names.empty()) {
            result = Execute("DELETE FROM keys WHERE id = ?1", target);
        }
        return result;
    });
}

LSTATUS HiveStoreC::SetValue(int64_t key, const std::string& name, uint32_t type,
                             std::span<const uint8_t> data) {
    return Transact(true, [&] {
        const LSTATUS result = CheckKey(key);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        // An existing value keeps its row, and with it its place and the case of its name.
        SqliteStatementC upsert(statements_,
                                "INSERT INTO vals (key, name, fold, type, data)"
                                " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (key, fold)"
                                " DO UPDATE SET type = excluded.type, data = excluded.data");
        // For example, setting "Path" when "PATH" exists updates the type and data of the "PATH"
        // row and keeps its name and rowid, so EnumValue's order is unchanged.
        upsert.BindInt(1, key);
        upsert.BindText(2, name);
        upsert.BindText(3, FoldName(name));
        upsert.BindInt(4, type);
        upsert.BindBlob(5, data);
        return upsert.Step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
    });
}

LSTATUS HiveStoreC::QueryValue(int64_t key, const std::string& name, uint32_t* type, uint32_t* size,
                               std::vector<uint8_t>* data) {
    return Transact(false, [&] {
        const LSTATUS result = CheckKey(key);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        // The blob column is selected only when the caller wants the data. length(data) gives the
        // byte count of the blob.
        SqliteStatementC select(statements_, data != nullptr
                                                 ? "SELECT type, length(data), data FROM vals"
                                                   " WHERE key = ?1 AND fold = ?2"
                                                 : "SELECT type, length(data) FROM vals"
                                                   " WHERE key = ?1 AND fold = ?2");
        select.BindInt(1, key);
        select.BindText(2, FoldName(name));
        switch (select.Step()) {
            case SQLITE_ROW:
                break;
            case SQLITE_DONE:
                return ERROR_FILE_NOT_FOUND;
            default:
                return ERROR_REGISTRY_IO_FAILED;
        }
        // Every output pointer may be null, and only the requested ones are written.
        if (type != nullptr) {
            *type = static_cast<uint32_t>(select.ColumnInt(0));
        }
        if (size != nullptr) {
            *size = static_cast<uint32_t>(select.ColumnInt(1));
        }
        if (data != nullptr) {
            *data = select.ColumnBlob(2);
        }
        return ERROR_SUCCESS;
    });
}

LSTATUS HiveStoreC::DeleteValue(int64_t key, const std::string& name) {
    return Transact(true, [&] {
        const LSTATUS result = CheckKey(key);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        SqliteStatementC remove(statements_, "DELETE FROM vals WHERE key = ?1 AND fold = ?2");
        remove.BindInt(1, key);
        remove.BindText(2, FoldName(name));
        if (remove.Step() != SQLITE_DONE) {
            return ERROR_REGISTRY_IO_FAILED;
        }
        // sqlite3_changes counts the rows deleted by the last statement, so 0 means no value of
        // that name existed.
        return sqlite3_changes(db_) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    });
}

LSTATUS HiveStoreC::EnumKey(int64_t key, uint32_t index, std::string* name) {
    return Transact(false, [&] {
        const LSTATUS result = CheckKey(key);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        // Each call reruns the query with the index as OFFSET over subkeys sorted by folded name.
        // Creating or deleting subkeys between calls shifts later indices, and an index past the
        // end gives ERROR_NO_MORE_ITEMS.
        SqliteStatementC select(
            statements_, "SELECT name FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
        select.BindInt(1, key);
        select.BindInt(2, index);
        switch (select.Step()) {
            case SQLITE_ROW:
                *name = select.ColumnText(0);
                return ERROR_SUCCESS;
            case SQLITE_DONE:
                return ERROR_NO_MORE_ITEMS;
            default:
                return ERROR_REGISTRY_IO_FAILED;
        }
    });
}

LSTATUS HiveStoreC::EnumValue(int64_t key, uint32_t index, std::string* name, uint32_t* type,
                              std::vector<uint8_t>* data) {
    return Transact(false, [&] {
        const LSTATUS result = CheckKey(key);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        // Ordered by rowid, which SetValue's upsert keeps when a value is set again, so rewriting
        // a value does not move it.
        SqliteStatementC select(statements_,
                                "SELECT name, type, data FROM vals WHERE key = ?1"
                                " ORDER BY rowid LIMIT 1 OFFSET ?2");
        select.BindInt(1, key);
        select.BindInt(2, index);
        switch (select.Step()) {
            case SQLITE_ROW:
                break;
            case SQLITE_DONE:
                return ERROR_NO_MORE_ITEMS;
            default:
                return ERROR_REGISTRY_IO_FAILED;
        }
        if (name != nullptr) {
            *name = select.ColumnText(0);
        }
        if (type != nullptr) {
            *type = static_cast<uint32_t>(select.ColumnInt(1));
        }
        if (data != nullptr) {
            *data = select.ColumnBlob(2);
        }
        return ERROR_SUCCESS;
    });
}

}  // namespace platform
