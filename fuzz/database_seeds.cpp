// Writes the seeds of fuzz_database: small databases in every shape the
// start-up loaders read (their four tables alone and together, values of
// every type and out of range, more rows than the loaders take, columns in
// another order, views, a table without rowid, an index, long values on
// overflow pages, free pages, pointer-map pages) and the damaged forms a
// title may come in: saved in WAL mode with changes still in the log, left
// in the middle of a transaction (the hot journal beside it), 64 KB pages,
// cut short.
//   seeds_database FOLDER
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "make-demo-title/demo_database.h"
#include "startup/schema.h"

namespace fs = std::filesystem;

namespace {

const char* const kLoaderTables[] = {"struttura", "indice", "parametri", "musica"};

bool exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    std::fprintf(stderr, "seeds_database: %s\n  in: %.200s\n", message ? message : "?", sql.c_str());
    sqlite3_free(message);
    return false;
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return bool(out.write(bytes.data(), std::streamsize(bytes.size())));
}

// The demo's rows of one loader table, in its schema.
std::string copy_table(const std::string& table) {
    return schema::create_sql(*schema::find_table(table)) + "; INSERT INTO " + table + " SELECT * FROM demo." + table +
           ";";
}
std::string copy_loader_tables() {
    std::string sql;
    for (const char* t : kLoaderTables) sql += copy_table(t);
    return sql;
}

class Seeds {
public:
    Seeds(fs::path folder, fs::path demo) : folder_(std::move(folder)), demo_(std::move(demo)) {}

    // A database made by `sql` (the demo's database attached as "demo"),
    // in pages of `page_size` bytes. `before_close` runs on the open
    // connection and may copy the file as it stands then.
    bool make(const std::string& name, const std::string& sql, int page_size = 512,
              const std::function<bool(sqlite3*, const fs::path&)>& before_close = {}) {
        const fs::path path = folder_ / name;
        fs::remove(path);
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  exec(db, "PRAGMA page_size=" + std::to_string(page_size) + "; ATTACH DATABASE '" + demo_.string() +
                               "' AS demo;") &&
                  exec(db, sql) && exec(db, "DETACH DATABASE demo;");
        if (ok && before_close) ok = before_close(db, path);
        sqlite3_close(db);
        for (const char* companion : {"-journal", "-wal", "-shm"}) fs::remove(path.string() + companion);
        if (!ok) std::fprintf(stderr, "seeds_database: %s not written\n", name.c_str());
        failed_ += !ok;
        return ok;
    }
    int failed() const { return failed_; }

private:
    fs::path folder_, demo_;
    int failed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_database FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path demo = folder / "demo-database.tmp";
    std::string error;
    if (!demo::write_demo_database(demo.string(), error)) {
        std::fprintf(stderr, "seeds_database: %s\n", error.c_str());
        return 1;
    }
    Seeds s(folder, demo);

    // The loaders' tables with the demo's rows, together and each alone (the
    // others then missing).
    s.make("loader-tables.mdb", copy_loader_tables());
    for (const char* t : kLoaderTables) s.make(std::string("only-") + t + ".mdb", copy_table(t));

    // Values of every type where the loaders want numbers and texts, out of
    // their ranges, Null, repeated names; columns missing.
    s.make("odd-values.mdb", copy_loader_tables() + R"(
        INSERT INTO struttura (codice, prefisso, testo, padre, tipo) VALUES
          (NULL, NULL, NULL, NULL, NULL), ('x', 1, 2.5, 'p', 7), (70000, X'00FF', 'è', -40000, 'menu'),
          (1e300, '', '', 2.5, '');
        INSERT INTO indice (tendina, codice_testo, voce, indent, immagine, salto, padre, posizione, figli, immagini)
          VALUES (1, 9999, 'x', 0, 0, 0, 0, 0, 0, 0), (1, 'a', NULL, 'b', 1, 1, 1, 1, NULL, NULL),
          ('1', 5, 'v', 99999, 2, -1, -1, -1, 'n', 1.5), (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
        INSERT INTO parametri (variabile, valore) VALUES ('r_sfondo', '99999'), ('x1_menu', 'abc'),
          ('x2_menu', NULL), ('g_sfondo', '-5'), ('b_sfondo', '1e9'), ('x1_menu', '12.5'), (NULL, NULL);
        INSERT INTO musica (ordine, codice) VALUES (-1, 1), (13, 2), ('a', 'b'), (NULL, NULL), (12, 70000);)");
    s.make("missing-columns.mdb", R"(
        CREATE TABLE struttura (codice, testo); INSERT INTO struttura VALUES (1, 'a');
        CREATE TABLE indice (codice_testo); INSERT INTO indice VALUES (1);
        CREATE TABLE parametri (valore); INSERT INTO parametri VALUES ('1');
        CREATE TABLE musica (ordine); INSERT INTO musica VALUES (1);)");

    // More rows than the loaders take (interior b-tree pages), a long text
    // (overflow pages), free pages left by a dropped table, pointer-map pages.
    s.make("many-rows.mdb", "PRAGMA auto_vacuum=FULL;" + copy_loader_tables() + R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700)
          INSERT INTO struttura (codice, prefisso, testo, padre, tipo) SELECT 10000 + i, 'p', 'Schermo ' || i, 0, 'menu' FROM n;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700)
          INSERT INTO indice (contatore, tendina, codice_testo, voce, indent, immagine, salto, padre, posizione, figli, immagini)
          SELECT 10000 + i, 1, 10000 + i, 'Voce ' || i, 0, 0, 0, 0, i, 0, 0 FROM n;
        UPDATE struttura SET testo = replace(hex(zeroblob(3000)), '0', 'lungo ') WHERE rowid = 1;
        CREATE TABLE dropped (x); INSERT INTO dropped SELECT hex(zeroblob(2000)) FROM struttura LIMIT 20;
        DROP TABLE dropped;)");

    // The same rows in other shapes: columns in another order and with other
    // declared types, a view, a table without rowid, an index for the order.
    s.make("other-shapes.mdb", R"(
        CREATE TABLE struttura (tipo text, padre real, testo, codice text, prefisso blob, extra);
        INSERT INTO struttura (tipo, padre, testo, codice, prefisso) SELECT tipo, padre, testo, codice, prefisso FROM demo.struttura;
        CREATE TABLE indice_dati AS SELECT * FROM demo.indice;
        CREATE VIEW indice AS SELECT * FROM indice_dati WHERE voce IS NOT NULL;
        CREATE TABLE parametri (variabile text PRIMARY KEY, valore) WITHOUT ROWID;
        INSERT OR REPLACE INTO parametri SELECT variabile, valore FROM demo.parametri;
        CREATE TABLE musica (codice integer, ordine integer);
        CREATE INDEX musica_ordine ON musica (ordine);
        INSERT INTO musica (ordine, codice) SELECT ordine, codice FROM demo.musica;)");

    // Damaged forms. Saved in WAL mode, the last changes still in the log
    // (which the guide, reading the file as it is, never sees).
    s.make("wal-mode.mdb", "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;" + copy_loader_tables(), 512,
           [](sqlite3* db, const fs::path& path) {
               if (!exec(db,
                         "PRAGMA wal_checkpoint(TRUNCATE); DELETE FROM struttura WHERE rowid % 2 = 0; UPDATE musica "
                         "SET codice = codice + 1;"))
                   return false;
               return write_bytes(path.string() + ".copy", bytes_of(path)) &&
                      (fs::rename(path.string() + ".copy", path), true);
           });
    // Left in the middle of a transaction: pages already written over, the
    // journal that would undo them beside the file.
    s.make("hot-journal.mdb", copy_loader_tables(), 512, [](sqlite3* db, const fs::path& path) {
        if (!exec(db,
                  "PRAGMA cache_size=2; BEGIN; DELETE FROM indice; UPDATE struttura SET testo = testo || testo;"
                  "INSERT INTO parametri SELECT * FROM parametri;"))
            return false;
        const std::string midway = bytes_of(path);
        exec(db, "ROLLBACK;");
        return write_bytes(path.string() + ".copy", midway) && (fs::rename(path.string() + ".copy", path), true);
    });
    // The largest pages SQLite writes.
    s.make("pages-64k.mdb", copy_loader_tables(), 65536);
    // Cut short: part way into a page, and before the schema's end.
    if (s.make("cut.tmp", copy_loader_tables())) {
        const std::string whole = bytes_of(folder / "cut.tmp");
        write_bytes(folder / "truncated-midway.mdb", whole.substr(0, whole.size() / 2 + 100));
        write_bytes(folder / "truncated-first-page.mdb", whole.substr(0, 300));
        fs::remove(folder / "cut.tmp");
    }
    fs::remove(demo);
    return s.failed() ? 1 : 0;
}
