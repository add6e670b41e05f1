#include "platform/database.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/criterion.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace platform {

namespace {

bool is_identifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// A query that failed, for those who follow the data channel.
bool failed_query(const std::string& source, const std::string& why) {
    log::note(log::Channel::data, "query failed: %s (%s)", source.c_str(), why.c_str());
    return false;
}

}  // namespace

// ---- Query text ----

std::string translate_query(const std::string& source) {
    size_t b = source.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return source;
    size_t e = source.find_last_not_of(" \t\r\n");
    std::string trimmed = source.substr(b, e - b + 1);
    if (is_identifier(trimmed)) return "select * from " + trimmed;

    // "a INNER JOIN b ON ..." keeps the rows of a in their table order when a
    // is the outer loop; SQLite's CROSS JOIN fixes that order.
    std::string out;
    out.reserve(source.size());
    char quote = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        char c = source[i];
        if (quote) {
            out += c;
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        bool word_start = i == 0 || !(std::isalnum(static_cast<unsigned char>(source[i - 1])) || source[i - 1] == '_');
        if (word_start && i + 5 <= source.size() && iequals(source.substr(i, 5), "inner")) {
            size_t j = i + 5;
            size_t k = j;
            while (k < source.size() && std::isspace(static_cast<unsigned char>(source[k]))) ++k;
            if (k > j && k + 4 <= source.size() && iequals(source.substr(k, 4), "join") &&
                (k + 4 == source.size() ||
                 !(std::isalnum(static_cast<unsigned char>(source[k + 4])) || source[k + 4] == '_'))) {
                out += "CROSS JOIN";
                i = k + 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// ---- RecordSet ----

RecordSet::~RecordSet() { Close(); }

bool RecordSet::Open() {
    Close();
    error_.clear();
    std::string path = resolve_path(DatabaseName);
    if (DatabaseName.empty() || !file_readable(path)) {
        error_ = "database file not found: " + DatabaseName;
        return false;
    }
    // Immutable: SQLite takes no lock and makes no journal, -wal or -shm file
    // beside the database, whatever journal mode it was saved in.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(database_uri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        error_ = db ? sqlite3_errmsg(db) : "cannot open the database";
        sqlite3_close(db);
        return false;
    }
    // What a hostile file can make a query cost: no value over 16 MB, views
    // that run no function with side effects, and the query budget below.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_progress_handler(db, kProgressStep, &RecordSet::over_budget, this);
    db_ = db;
    return true;
}

int RecordSet::over_budget(void* self) {
    auto* rs = static_cast<RecordSet*>(self);
    return ++rs->steps_ > rs->max_query_steps / kProgressStep ? 1 : 0;
}

std::string database_uri(const std::string& path) {
    std::string abs = path;
    if (abs.empty() || abs[0] != '/') {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::absolute(path, ec);
        if (!ec) abs = p.string();
    }
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : abs) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "?immutable=1";
}

void RecordSet::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    names_.clear();
    rows_.clear();
    pos_ = reached_ = 0;
    no_match_ = false;
}

bool RecordSet::query(const std::string& source) {
    RecordSource = source;
    return Refresh();
}

bool RecordSet::Refresh() {
    names_.clear();
    rows_.clear();
    pos_ = reached_ = 0;
    no_match_ = false;
    error_.clear();
    if (!db_) {
        error_ = "no database open";
        return failed_query(RecordSource, error_);
    }
    std::string sql = translate_query(RecordSource);
    steps_ = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return failed_query(RecordSource, error_);
    }
    int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(st, i);
        names_.push_back(name ? name : "");
    }
    // A name that two tables of a join share reads as "table.field" (SQLite
    // itself calls the second one "name:1").
    std::vector<std::string> base(names_);
    for (std::string& b : base) {
        size_t colon = b.rfind(':');
        if (colon != std::string::npos && colon + 1 < b.size() &&
            b.find_first_not_of("0123456789", colon + 1) == std::string::npos)
            b.erase(colon);
    }
    for (int i = 0; i < n; ++i) {
        int same = 0;
        for (int j = 0; j < n; ++j)
            if (iequals(base[i], base[j])) ++same;
        if (same < 2) continue;
        const char* table = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (table && origin) names_[i] = std::string(table) + "." + origin;
    }
    int rc;
    size_t bytes = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (bytes > kMaxResultBytes) {
            rc = SQLITE_TOOBIG;
            break;
        }
        std::vector<Value> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    row.push_back(Value::integer(sqlite3_column_int64(st, i)));
                    break;
                case SQLITE_FLOAT:
                    row.push_back(Value::real(sqlite3_column_double(st, i)));
                    break;
                case SQLITE_NULL:
                    row.push_back(Value());
                    break;
                default: {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    int len = sqlite3_column_bytes(st, i);
                    bytes += size_t(len);
                    row.push_back(Value::text(t ? std::string(reinterpret_cast<const char*>(t), len) : ""));
                }
            }
        }
        bytes += sizeof(Value) * size_t(n) + sizeof row;
        rows_.push_back(std::move(row));
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        error_ = rc == SQLITE_TOOBIG ? "the result is too large" : sqlite3_errmsg(db_);
        rows_.clear();
    }
    sqlite3_finalize(st);
    if (!rows_.empty()) reached_ = 1;
    return ok || failed_query(RecordSource, error_);
}

void RecordSet::MoveFirst() {
    pos_ = 0;
    no_match_ = false;
}

void RecordSet::MoveNext() {
    if (pos_ < rows_.size()) ++pos_;
    if (pos_ < rows_.size() && pos_ + 1 > reached_) reached_ = pos_ + 1;
}

void RecordSet::MoveLast() {
    if (rows_.empty()) return;
    pos_ = rows_.size() - 1;
    reached_ = rows_.size();
}

int32_t RecordSet::RecordCount() const { return static_cast<int32_t>(reached_); }

int RecordSet::column_of(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (iequals(names_[i], name)) return static_cast<int>(i);
    return -1;
}

bool RecordSet::has_field(const std::string& name) const { return column_of(name) >= 0; }

Value RecordSet::Fields(const std::string& name) const {
    if (pos_ >= rows_.size()) return Value();
    int c = column_of(name);
    if (c < 0) return Value();
    return rows_[pos_][c];
}

void RecordSet::FindFirst(const std::string& criterion) {
    const Criterion c(criterion);
    const FieldLookup field = [this](const std::string& name) -> std::optional<Value> {
        const int col = column_of(name);
        if (col < 0) return std::nullopt;
        return rows_[pos_][size_t(col)];
    };
    no_match_ = true;
    if (c.readable()) {
        for (size_t r = 0; r < rows_.size(); ++r) {
            pos_ = r;
            bool ok = true;
            auto hit = c.test(field, ok);
            if (!ok) break;
            if (hit && *hit) {
                no_match_ = false;
                if (pos_ + 1 > reached_) reached_ = pos_ + 1;
                return;
            }
        }
    }
    pos_ = rows_.size();
}

}  // namespace platform
