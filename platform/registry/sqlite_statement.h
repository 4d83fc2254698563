// Small owners of SQLite statements and transactions for the hive store. Parameters are always
// bound, never written into the SQL text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// The statements of one connection kept prepared between uses, by their SQL text, so that a
// statement run again is not compiled again. Used by one thread at a time (the caller's lock);
// it must go before its connection is closed.
class SqliteStatementCacheC {
public:
    explicit SqliteStatementCacheC(sqlite3* db) : db_(db) {}
    ~SqliteStatementCacheC();
    SqliteStatementCacheC(const SqliteStatementCacheC&) = delete;
    SqliteStatementCacheC& operator=(const SqliteStatementCacheC&) = delete;

    // A statement of that text for the caller alone until it is given back: the one kept when
    // there is one, else one prepared now (with the result code in `code`; null on failure).
    sqlite3_stmt* Take(const char* sql, int* code);
    // Resets the statement and keeps it for the next use of its text.
    void Give(const char* sql, sqlite3_stmt* statement);
    // Finalises every statement kept.
    void Clear();

private:
    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> idle_;
};

// One prepared statement, taken from the connection's cache and given back when it goes. A
// failure to prepare or to bind is kept and reported by Step.
class SqliteStatementC {
public:
    SqliteStatementC(SqliteStatementCacheC& cache, const char* sql);
    ~SqliteStatementC();
    SqliteStatementC(const SqliteStatementC&) = delete;
    SqliteStatementC& operator=(const SqliteStatementC&) = delete;

    // Parameters are numbered from 1.
    void BindInt(int index, int64_t value);
    void BindText(int index, const std::string& text);
    void BindBlob(int index, std::span<const uint8_t> data);

    // SQLITE_ROW, SQLITE_DONE or the error code of the preparation, a binding or the step.
    int Step();

    // Columns of the current row, numbered from 0.
    int64_t ColumnInt(int column);
    std::string ColumnText(int column);
    std::vector<uint8_t> ColumnBlob(int column);

private:
    void Keep(int code);

    SqliteStatementCacheC& cache_;
    const char* sql_;
    sqlite3_stmt* statement_ = nullptr;
    int error_ = SQLITE_OK;
};

// A transaction that is rolled back unless it is committed. A writing transaction takes the
// database's write lock at once (BEGIN IMMEDIATE), waiting up to the busy time-out.
class SqliteTransactionC {
public:
    SqliteTransactionC(sqlite3* db, bool write);
    ~SqliteTransactionC();
    SqliteTransactionC(const SqliteTransactionC&) = delete;
    SqliteTransactionC& operator=(const SqliteTransactionC&) = delete;

    bool IsOpen() const { return open_; }
    bool Commit();

private:
    sqlite3* db_;
    bool open_ = false;
};

}  // namespace platform
