/*
 * Blocks writes to one registry hive by working directly on its SQLite file. The constructor has
 * the database generate BEFORE INSERT, UPDATE and DELETE triggers for each user table and runs
 * them. The destructor generates and runs a DROP TRIGGER for every trigger whose name starts with
 * "refuse_". Both go through RunGenerated, which opens the file again each time.
 */
#include "tests/support/registry_refusal.h"

#include <sqlite3.h>

#include <string>

namespace test_support {

namespace {

// Triggers that abort every insert, update and delete on each table of the hive.
constexpr char kRefuse[] =
    "SELECT 'CREATE TRIGGER refuse_insert_' || name || ' BEFORE INSERT ON ' || name ||"
    " ' BEGIN SELECT RAISE(ABORT, ''refused''); END;' ||"
    " 'CREATE TRIGGER refuse_update_' || name || ' BEFORE UPDATE ON ' || name ||"
    " ' BEGIN SELECT RAISE(ABORT, ''refused''); END;' ||"
    " 'CREATE TRIGGER refuse_delete_' || name || ' BEFORE DELETE ON ' || name ||"
    " ' BEGIN SELECT RAISE(ABORT, ''refused''); END;'"
    " FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'";

constexpr char kAllow[] =
    "SELECT 'DROP TRIGGER ' || name || ';' FROM sqlite_master"
    " WHERE type = 'trigger' AND name LIKE 'refuse_%'";

}  // namespace

RegistryRefusalC::RegistryRefusalC(platform::RegHive hive) : hive_(hive) {
    active_ = RunGenerated(kRefuse);
}

RegistryRefusalC::~RegistryRefusalC() {
    RunGenerated(kAllow);
}

bool RegistryRefusalC::RunGenerated(const char* query) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(platform::GetHiveFilePath(hive_).c_str(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    std::string statements;
    // Appends the first column of each result row; each generated statement ends in ";", so the
    // joined text runs as one script.
    const auto collect = [](void* out, int, char** columns, char**) {
        *static_cast<std::string*>(out) += columns[0];
        return 0;
    };
    // An empty script counts as failure, so a hive with no tables leaves active_ false.
    const bool ran = sqlite3_exec(db, query, collect, &statements, nullptr) == SQLITE_OK &&
                     !statements.empty() &&
                     sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ran;
}

}  // namespace test_support
