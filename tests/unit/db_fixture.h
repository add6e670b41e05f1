#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "startup/schema.h"

// A fresh folder under the temp directory, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static std::atomic<int> n{0};
        path = std::filesystem::temp_directory_path() /
               ("guida-test-" + std::to_string(getpid()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// A database with every table of the schema, filled by the given SQL.
inline bool make_fixture_db(const std::string& file, const std::string& sql, bool with_schema = true) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
    std::string error;
    bool ok = !with_schema || schema::create_all(db, error);
    ok = ok && sqlite3_exec(db, ("BEGIN;" + sql + ";COMMIT;").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Opens a guide's two record sets, Data1 and Data2, on a database file.
template <class GuideT>
void open_record_sets(GuideT& g, const std::string& file) {
    for (auto* rs : {&g.Data1, &g.Data2}) {
        rs->DatabaseName = file;
        ASSERT_TRUE(rs->Open());
    }
}
