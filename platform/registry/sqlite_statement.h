// Small owners of SQLite statements and transactions for the hive store. Parameters are always
// bound, never written into the SQL text.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// One prepared statement. A failure to prepare or to bind is kept and reported by Step.
class SqliteStatementC {
public:
    SqliteStatementC(sqlite3* db, const char* sql);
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
