/*
 * Runs read-only queries on a title's SQLite database and holds their rows for a record-by-record
 * walk. Open() gets a checked descriptor from open_title_file, and open_descriptor() hands it to
 * SQLite through a private VFS whose only file is a copy of that descriptor, so SQLite never opens
 * a file by name. The connection is capped in memory, value length and VM steps. Refresh()
 * rewrites the query with translate_query, reads every row into rows_ within a byte budget and
 * names clashing join columns "table.field". The Move*, FindFirst and Fields methods then work on
 * pos_ and reached_ over those rows, so a query must run before the walk means anything.
 */
#include "platform/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/criterion.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/title_file.h"

namespace platform {

namespace {

// A bare table name: letters, digits and '_', not starting with a digit. "struttura" passes; "2x",
// "a b" and the empty string do not.
bool is_identifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// A query that failed, for those who follow the data channel.
bool failed_query(const std::string& source, const std::string& why) {
    log::note(log::Channel::data, "query failed: %s (%s)", source.c_str(), why.c_str());
    // Always false, so a caller can finish with "return failed_query(...)".
    return false;
}

// ---- The file SQLite reads ----
//
// SQLite reads the title's database through these callbacks, from a
// descriptor that the title-file opener has checked (a regular file inside
// the title). It never opens a file by name: a link or a FIFO swapped in after
// the check is never reached, and no journal or temporary file is made.

constexpr const char* kDescriptorVfs = "guida-descriptor";

// SQLite allocates szOsFile bytes (sizeof DescriptorFile) for each open file, and base comes first
// so the sqlite3_file* it passes back can be cast to DescriptorFile*.
struct DescriptorFile {
    sqlite3_file base;
    int fd;
};

int descriptor_of(sqlite3_file* f) { return reinterpret_cast<DescriptorFile*>(f)->fd; }

// Closes the duplicate that vfs_open made. The caller's own descriptor is not touched.
int file_close(sqlite3_file* f) {
    ::close(descriptor_of(f));
    return SQLITE_OK;
}

// pread at absolute offsets leaves the descriptor's file position alone. The loop retries on EINTR
// and stops at end of file. For example, asking for 4096 bytes when only 1000 remain gives 1000
// bytes, zeroes the other 3096 and returns SQLITE_IOERR_SHORT_READ.
int file_read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    auto* out = static_cast<char*>(buffer);
    int done = 0;
    while (done < amount) {
        const ssize_t n = ::pread(descriptor_of(f), out + done, size_t(amount - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return SQLITE_IOERR_READ;
        if (n == 0) break;
        done += int(n);
    }
    if (done == amount) return SQLITE_OK;
    std::memset(out + done, 0, size_t(amount - done));  // SQLite asks for the rest as zeros
    return SQLITE_IOERR_SHORT_READ;
}

// Writes and truncation are refused. Sync succeeds because nothing is ever written.
int file_write(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int file_truncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int file_sync(sqlite3_file*, int) { return SQLITE_OK; }

// The size comes from fstat on the descriptor, not from a path.
int file_size(sqlite3_file* f, sqlite3_int64* size) {
    struct stat st {};
    if (::fstat(descriptor_of(f), &st) != 0) return SQLITE_IOERR_FSTAT;
    *size = st.st_size;
    return SQLITE_OK;
}

// The file is immutable: nothing to lock.
int file_lock(sqlite3_file*, int) { return SQLITE_OK; }
// No reserved lock is ever held.
int file_check_lock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
// No file-control opcode is handled; SQLITE_NOTFOUND makes SQLite use its defaults.
int file_control(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int file_sector_size(sqlite3_file*) { return 4096; }
// SQLITE_IOCAP_IMMUTABLE tells SQLite the content never changes while open.
int file_characteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

// Version 1 of the io methods: file_lock serves as both xLock and xUnlock. The trailing nulls are
// the shared-memory and fetch slots, which version 1 does not use.
const sqlite3_io_methods kDescriptorMethods = {
    1,         file_close,      file_read,    file_write,       file_truncate,        file_sync, file_size, file_lock,
    file_lock, file_check_lock, file_control, file_sector_size, file_characteristics, nullptr,   nullptr,   nullptr,
    nullptr,   nullptr,         nullptr,
};

// Opens only the main database, on a copy of the descriptor its name carries
// ("fd=N"); anything else SQLite would open (a journal, a temporary file) is refused.
int vfs_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    // pMethods stays null on every failure path, so SQLite has no methods to call on a file that
    // never opened.
    file->pMethods = nullptr;
    // The descriptor number is the URI's "fd" parameter, or -1 when it or the name is missing.
    const sqlite3_int64 fd = name ? sqlite3_uri_int64(name, "fd", -1) : -1;
    if (!(flags & SQLITE_OPEN_MAIN_DB) || fd < 0 || fd > INT_MAX) return SQLITE_CANTOPEN;
    // The connection owns a close-on-exec duplicate, so Open() can close its own descriptor
    // straight after.
    const int own = ::fcntl(int(fd), F_DUPFD_CLOEXEC, 0);
    if (own < 0) return SQLITE_CANTOPEN;
    reinterpret_cast<DescriptorFile*>(file)->fd = own;
    file->pMethods = &kDescriptorMethods;
    // The file is reported as read-only whatever flags were asked for.
    if (out_flags) *out_flags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

// Deleting is refused.
int vfs_delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }

// No journal or -wal file lies beside the database as far as SQLite is concerned.
int vfs_access(sqlite3_vfs*, const char*, int, int* result) {
    *result = 0;
    return SQLITE_OK;
}

// The name is a label: it is never opened.
int vfs_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
    // The name is copied as it is. It fails when the name and its terminator do not fit: with size
    // 10, a 10-character name needs 11 bytes and gets SQLITE_CANTOPEN.
    const size_t n = std::strlen(name);
    if (n >= size_t(size)) return SQLITE_CANTOPEN;
    std::memcpy(out, name, n + 1);
    return SQLITE_OK;
}

// Extension loading is disabled: open yields null, the error text is "no extensions", and symbol
// lookup yields null.
void* vfs_dl_open(sqlite3_vfs*, const char*) { return nullptr; }
void vfs_dl_error(sqlite3_vfs*, int size, char* out) {
    if (size > 0) std::snprintf(out, size_t(size), "no extensions");
}
void (*vfs_dl_sym(sqlite3_vfs*, void*, const char*))(void) { return nullptr; }
void vfs_dl_close(sqlite3_vfs*, void*) {}

// Randomness, time and errors are the system's, through SQLite's own default.
sqlite3_vfs* system_vfs(sqlite3_vfs* self) { return static_cast<sqlite3_vfs*>(self->pAppData); }
// These forward to the default VFS that registration stored in pAppData.
int vfs_randomness(sqlite3_vfs* self, int n, char* out) {
    return system_vfs(self)->xRandomness(system_vfs(self), n, out);
}
int vfs_sleep(sqlite3_vfs* self, int us) { return system_vfs(self)->xSleep(system_vfs(self), us); }
int vfs_current_time(sqlite3_vfs* self, double* t) { return system_vfs(self)->xCurrentTime(system_vfs(self), t); }
int vfs_last_error(sqlite3_vfs* self, int n, char* out) {
    return system_vfs(self)->xGetLastError(system_vfs(self), n, out);
}
// When the default VFS has no 64-bit clock, its Julian-day double is turned into milliseconds:
// 2460000.5 days × 86,400,000 gives 212,544,043,200,000.
int vfs_current_time64(sqlite3_vfs* self, sqlite3_int64* t) {
    sqlite3_vfs* os = system_vfs(self);
    if (os->iVersion >= 2 && os->xCurrentTimeInt64) return os->xCurrentTimeInt64(os, t);
    double days = 0;
    const int rc = os->xCurrentTime(os, &days);
    *t = sqlite3_int64(days * 86400000.0);
    return rc;
}

// Registers once per process and not as the default (second argument 0), so only opens that name
// kDescriptorVfs use it. The static struct outlives every connection.
void register_descriptor_vfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        // In order: version 2, the per-file size, PATH_MAX as the longest name, no next link, the
        // name, pAppData set to the default VFS found now, then the callbacks. The three version-3
        // system-call hooks are left null.
        static sqlite3_vfs vfs = {
            2,
            int(sizeof(DescriptorFile)),
            PATH_MAX,
            nullptr,
            kDescriptorVfs,
            sqlite3_vfs_find(nullptr),
            vfs_open,
            vfs_delete,
            vfs_access,
            vfs_full_pathname,
            vfs_dl_open,
            vfs_dl_error,
            vfs_dl_sym,
            vfs_dl_close,
            vfs_randomness,
            vfs_sleep,
            vfs_current_time,
            vfs_last_error,
            vfs_current_time64,
            nullptr,
            nullptr,
            nullptr,
        };
        sqlite3_vfs_register(&vfs, 0);
    });
}

}  // namespace

// ---- Query text ----

std::string translate_query(const std::string& source) {
    // An empty or all-whitespace source comes back unchanged.
    size_t b = source.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return source;
    size_t e = source.find_last_not_of(" \t\r\n");
    std::string trimmed = source.substr(b, e - b + 1);
    // " struttura " trims to an identifier and becomes "select * from struttura".
    if (is_identifier(trimmed)) return "select * from " + trimmed;

    // "a INNER JOIN b ON ..." keeps the rows of a in their table order when a
    // is the outer loop; SQLite's CROSS JOIN fixes that order.
    std::string out;
    out.reserve(source.size());
    // Inside quotes every character is copied until the same quote character appears. A doubled
    // quote closes and reopens at once, so it is still copied whole.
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
        // "inner" must not follow an identifier character, so "winner join" is left alone.
        bool word_start = i == 0 || !(std::isalnum(static_cast<unsigned char>(source[i - 1])) || source[i - 1] == '_');
        if (word_start && i + 5 <= source.size() && iequals(source.substr(i, 5), "inner")) {
            size_t j = i + 5;
            size_t k = j;
            while (k < source.size() && std::isspace(static_cast<unsigned char>(source[k]))) ++k;
            // At least one whitespace character must separate the words, and "join" must not run
            // on into an identifier. In "a Inner  Join b", k skips both spaces to 'J', "CROSS
            // JOIN" is written, and i = k+3 plus the loop's ++i resumes after "Join". "innerjoin"
            // stays as it is because k == j.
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

// Close() drops any earlier connection first. An empty name is reported the same way as a file
// that open_title_file refused.
bool RecordSet::Open() {
    Close();
    error_.clear();
    const int fd = DatabaseName.empty() ? -1 : open_title_file(DatabaseName);
    if (fd < 0) {
        error_ = "database file not found: " + DatabaseName;
        return false;
    }
    // open_descriptor takes its own copy of the descriptor, so this one is closed whether the open
    // worked or not; the resolved path only labels the connection.
    const bool ok = open_descriptor(fd, resolve_path(DatabaseName));
    ::close(fd);
    return ok;
}

// The VFS must be registered before sqlite3_open_v2 names it.
bool RecordSet::open_descriptor(int fd, const std::string& name) {
    Close();
    error_.clear();
    register_descriptor_vfs();
    // What SQLite itself may hold, for every connection of the program: a
    // query past it fails as out of memory.
    sqlite3_hard_heap_limit64(kMaxSqliteHeapBytes);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(database_uri(name, fd).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, kDescriptorVfs);
    // SQLite may hand back a handle even when the open fails. It is closed here, and sqlite3_close
    // accepts null.
    if (rc != SQLITE_OK) {
        error_ = db ? sqlite3_errmsg(db) : "cannot open the database";
        sqlite3_close(db);
        return false;
    }
    // What a hostile file can make a query cost: no value over kMaxValueBytes,
    // views that run no function with side effects, sorts and temporary tables
    // kept in memory (within the heap limit above) and the query budget below.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kMaxValueBytes);
    // Untrusted schema keeps views and triggers from calling functions with side effects, and
    // defensive mode blocks writes to the schema.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    // SQLite calls over_budget every kProgressStep VM instructions with this as its argument. The
    // object is not copyable, which keeps that pointer valid while the connection is open.
    sqlite3_progress_handler(db, kProgressStep, &RecordSet::over_budget, this);
    db_ = db;
    return true;
}

// A nonzero return interrupts the running statement. With the defaults, 100,000,000 / 10,000
// allows 10,000 calls, and the 10,001st stops the query. Refresh resets steps_ for each query.
int RecordSet::over_budget(void* self) {
    auto* rs = static_cast<RecordSet*>(self);
    return ++rs->steps_ > rs->max_query_steps / kProgressStep ? 1 : 0;
}

// For example, "/t/my db" on descriptor 5 gives "file:/t/my%20db?immutable=1&fd=5".
std::string database_uri(const std::string& path, int fd) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "?immutable=1&fd=" + std::to_string(fd);
}

// Keeps error_ and RecordSource, and can be called again safely when already closed.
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

// The old result is cleared first, so a failure leaves an empty result. steps_ is reset so each
// query gets the whole budget.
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
    // Strips SQLite's ":N" suffix for the clash count: "id:1" becomes "id", while "a:b" and "x:"
    // stay as they are.
    for (std::string& b : base) {
        size_t colon = b.rfind(':');
        if (colon != std::string::npos && colon + 1 < b.size() &&
            b.find_first_not_of("0123456789", colon + 1) == std::string::npos)
            b.erase(colon);
    }
    // A column is renamed only when its base name is shared case-insensitively and SQLite reports
    // the table and column it came from; expressions keep their names. In a join of a and b that
    // both have "id", "id" and "id:1" become "a.id" and "b.id".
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
        // The budget is checked before each new row against the rows already held, so the last row
        // kept may carry the total past kMaxResultBytes.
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
                // Text and blob columns are both read as text, and their bytes count towards the
                // budget. The text is fetched before its length.
                default: {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    int len = sqlite3_column_bytes(st, i);
                    bytes += size_t(len);
                    row.push_back(Value::text(t ? std::string(reinterpret_cast<const char*>(t), len) : ""));
                }
            }
        }
        // Adds an estimate of each row's fixed cost as well.
        bytes += sizeof(Value) * size_t(n) + sizeof row;
        rows_.push_back(std::move(row));
    }
    // Any end other than SQLITE_DONE (an SQL error, an interrupt from over_budget, or
    // SQLITE_TOOBIG) discards every row.
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        error_ = rc == SQLITE_TOOBIG ? "the result is too large" : sqlite3_errmsg(db_);
        rows_.clear();
    }
    sqlite3_finalize(st);
    // RecordCount() reads 1 right after a query that has rows and grows as the walk goes on.
    if (!rows_.empty()) reached_ = 1;
    return ok || failed_query(RecordSource, error_);
}

// reached_ is left unchanged, so the count never drops.
void RecordSet::MoveFirst() {
    pos_ = 0;
    no_match_ = false;
}

// With 3 rows, reached_ starts at 1; two MoveNext calls make it 2 and then 3. A third call moves
// pos_ to 3 (Eof) and reached_ stays 3.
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

// The first case-insensitive match wins; -1 when no name matches.
int RecordSet::column_of(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (iequals(names_[i], name)) return static_cast<int>(i);
    return -1;
}

bool RecordSet::has_field(const std::string& name) const { return column_of(name) >= 0; }

// A copy of the value; Null past the end or for an unknown name.
Value RecordSet::Fields(const std::string& name) const {
    if (pos_ >= rows_.size()) return Value();
    int c = column_of(name);
    if (c < 0) return Value();
    return rows_[pos_][c];
}

// The search always starts at the first row, not the current one. The lookup reads rows_[pos_],
// which the loop sets before each test. An evaluation error (ok false) ends the search as a miss,
// and a Null result counts as no match.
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
    // On a miss no row is current: Eof() is true and fields read as Null.
    pos_ = rows_.size();
}

}  // namespace platform
