#pragma once
#include <sqlite3.h>

#include <string>

namespace demo {

// Runs one statement; on failure `error` holds the statement and SQLite's message.
inline bool exec(sqlite3* db, const std::string& sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
        error = sql + ": " + (msg ? msg : "error");
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// A text as an SQL literal: in single quotes, its own quotes doubled.
inline std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace demo
