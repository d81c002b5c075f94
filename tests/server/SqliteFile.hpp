#pragma once
// A SQLite file asked directly, by SQLite itself, as the store's tests check what a kill left.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace storetests {

// One text answer of a fixed statement run on the file.
inline std::string askFile(const std::filesystem::path& file, const char* statement) {
    sqlite3* db = nullptr;
    std::string answer = "(cannot open)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        answer = "(no answer)";
        if (sqlite3_prepare_v2(db, statement, -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0))
            answer = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return answer;
}

}  // namespace storetests
