/*
 * Wraps prepared statements and transactions for the hive store. The cache keeps at most one idle
 * prepared statement per SQL text. A SqliteStatementC takes a statement when it is built and gives
 * it back, reset and unbound, when it is destroyed. A statement records its first SQLite error,
 * and every later bind and step returns that error without running, so a caller can check once
 * after stepping. A transaction rolls back in its destructor unless Commit succeeded.
 */
#include "platform/registry/sqlite_statement.h"

#include <utility>

namespace platform {

SqliteStatementCacheC::~SqliteStatementCacheC() {
    Clear();
}

sqlite3_stmt* SqliteStatementCacheC::Take(const char* sql, int* code) {
    *code = SQLITE_OK;
    const auto found = idle_.find(sql);
    if (found != idle_.end() && found->second != nullptr) {
        // Taking leaves null in the slot, so a second statement of the same text, asked for while
        // the first is out, is prepared afresh.
        return std::exchange(found->second, nullptr);
    }
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return statement;
}

void SqliteStatementCacheC::Give(const char* sql, sqlite3_stmt* statement) {
    if (statement == nullptr) {
        return;
    }
    // Reset and unbound before it is kept, so the next user starts with no pending row and no
    // bindings.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    sqlite3_stmt*& kept = idle_[sql];
    // Only one idle statement per text is kept; any extra one is finalized.
    if (kept != nullptr) {
        sqlite3_finalize(statement);  // a second one of the same text, used while the first was
    } else {
        kept = statement;
    }
}

void SqliteStatementCacheC::Clear() {
    for (auto& [sql, statement] : idle_) {
        sqlite3_finalize(statement);
    }
    idle_.clear();
}

SqliteStatementC::SqliteStatementC(SqliteStatementCacheC& cache, const char* sql)
    : cache_(cache), sql_(sql) {
    int code = SQLITE_OK;
    statement_ = cache_.Take(sql_, &code);
    Keep(code);
}

SqliteStatementC::~SqliteStatementC() {
    cache_.Give(sql_, statement_);
}

void SqliteStatementC::Keep(int code) {
    // Only the first error is kept.
    if (error_ == SQLITE_OK && code != SQLITE_OK) {
        error_ = code;
    }
}

void SqliteStatementC::BindInt(int index, int64_t value) {
    if (error_ == SQLITE_OK) {
        Keep(sqlite3_bind_int64(statement_, index, value));
    }
}

void SqliteStatementC::BindText(int index, const std::string& text) {
    if (error_ == SQLITE_OK) {
        Keep(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8));
    }
}

void SqliteStatementC::BindBlob(int index, std::span<const uint8_t> data) {
    if (error_ != SQLITE_OK) {
        return;
    }
    // An empty block must stay a block: binding a null pointer would store NULL.
    if (data.empty()) {
        Keep(sqlite3_bind_zeroblob(statement_, index, 0));
    } else {
        Keep(sqlite3_bind_blob64(statement_, index, data.data(), data.size(), SQLITE_TRANSIENT));
    }
}

int SqliteStatementC::Step() {
    if (error_ != SQLITE_OK) {
        // After any failure, Step returns the first error without running; for example, a failed
        // prepare makes every Step return the prepare's code.
        return error_;
    }
    const int code = sqlite3_step(statement_);
    // SQLITE_ROW and SQLITE_DONE are not errors; any other code is kept for good.
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        error_ = code;
    }
    return code;
}

int64_t SqliteStatementC::ColumnInt(int column) {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatementC::ColumnText(int column) {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    // A NULL column reads as an empty string.
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

std::vector<uint8_t> SqliteStatementC::ColumnBlob(int column) {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return data == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(data, data + size);
}

SqliteTransactionC::SqliteTransactionC(sqlite3* db, bool write) : db_(db) {
    // BEGIN IMMEDIATE takes the write lock at the start rather than on the first write. open_
    // records whether BEGIN succeeded, and Commit and the destructor act only when it did.
    open_ = sqlite3_exec(db_, write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr) ==
            SQLITE_OK;
}

SqliteTransactionC::~SqliteTransactionC() {
    if (open_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool SqliteTransactionC::Commit() {
    if (!open_) {
        return false;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;  // still open: the destructor rolls back
    }
    open_ = false;
    return true;
}

}  // namespace platform
