#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/value.h"

struct sqlite3;

namespace platform {

// A data control: a read-only connection to the title's database and the rows
// of its last query. A query is given as a table name ("struttura") or a
// SELECT text in RecordSource and run with Refresh(); the rows are read whole,
// the first one current. Fields are read by name, case-insensitively; in the
// rows of a join, a name that both tables carry reads as "table.field".
class RecordSet {
public:
    RecordSet() = default;
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // The database file; Open() opens it read-only through the title-file
    // opener (the path goes through resolve_path; only a regular file inside
    // the title opens) and hands SQLite the file it checked.
    std::string DatabaseName;
    bool Open();
    // Opens the database in the file open on `fd` (the caller keeps its
    // descriptor): SQLite reads a copy of it and never opens a file by name.
    // `name` only labels the connection.
    bool open_descriptor(int fd, const std::string& name);
    void Close();
    bool is_open() const { return db_ != nullptr; }

    // The query: a table name or a SELECT text.
    std::string RecordSource;
    // Runs RecordSource. On failure (no database, a missing table or field,
    // bad SQL) the result is empty, error() tells why, and false is returned.
    bool Refresh();
    // RecordSource := source, then Refresh().
    bool query(const std::string& source);
    const std::string& error() const { return error_; }

    // The walk. Eof() is true past the last row and for an empty result.
    bool Eof() const { return pos_ >= rows_.size(); }
    bool Bof() const { return rows_.empty(); }
    void MoveFirst();
    void MoveNext();  // stays past the end once there
    void MoveLast();  // nothing on an empty result
    // Rows reached so far: after a walk to the end (or MoveLast) the number of
    // rows; right after a query 0 exactly when there are no rows.
    int32_t RecordCount() const;
    // Index of the current row (== row_count() past the end).
    size_t position() const { return pos_; }
    size_t row_count() const { return rows_.size(); }

    // Makes the first row that satisfies the criterion current ("salto= 12",
    // "frame= 300", with =, <>, <, >, <=, >=, AND, OR, NOT and parentheses).
    // On a miss (or a criterion that cannot be read) NoMatch() is true and no
    // row is current: the fields read as Null and Eof() is true.
    void FindFirst(const std::string& criterion);
    bool NoMatch() const { return no_match_; }

    // A field of the current row by name; Null past the end and for an unknown name.
    Value Fields(const std::string& name) const;
    bool has_field(const std::string& name) const;
    const std::vector<std::string>& field_names() const { return names_; }

    // What one query may take: its rows held (fields and texts), one value
    // (the titles' fields are short texts and numbers), and the steps SQLite
    // runs for it (a few seconds); what SQLite may hold for all connections
    // (its page caches, sorts and temporary tables). A query past any fails.
    static constexpr size_t kMaxResultBytes = 32u * 1024 * 1024;
    static constexpr int kMaxValueBytes = 1024 * 1024;
    static constexpr int64_t kMaxSqliteHeapBytes = 64 * 1024 * 1024;
    static constexpr int64_t kMaxQuerySteps = 100'000'000;
    int64_t max_query_steps = kMaxQuerySteps;

private:
    static constexpr int kProgressStep = 10000;
    static int over_budget(void* self);
    int column_of(const std::string& name) const;

    sqlite3* db_ = nullptr;
    int64_t steps_ = 0;
    std::string error_;
    std::vector<std::string> names_;
    std::vector<std::vector<Value>> rows_;
    size_t pos_ = 0;
    size_t reached_ = 0;  // rows reached by the walk
    bool no_match_ = false;
};

// The SQLite text of a query given as a table name or in the SQL of the titles:
// a bare table name becomes "select * from <name>", and INNER JOIN is run as a
// join that keeps the natural order of the left table.
std::string translate_query(const std::string& source);

// The SQLite URI that opens the database on descriptor `fd`, immutable: the
// path (a label), every byte but letters, digits and "/-._~" percent-escaped.
std::string database_uri(const std::string& path, int fd);

}  // namespace platform
