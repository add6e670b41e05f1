// make-corpus: writes the search corpus of a title.
//   make-corpus DATABASE MEDIA_FOLDER [OUTPUT]
// DATABASE is the title's database file, MEDIA_FOLDER the folder that the INI
// key pictures names; OUTPUT defaults to MEDIA_FOLDER/text/vundrel.txt.
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "corpus_writer.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s DATABASE MEDIA_FOLDER [OUTPUT]\n", argv[0]);
        return 2;
    }
    const std::string media = argv[2];
    const std::string out = argc == 4 ? argv[3] : media + "/text/vundrel.txt";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "make-corpus: cannot open %s: %s\n", argv[1], db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 1;
    }
    corpus::CorpusReport report;
    std::string error;
    bool ok = corpus::write_corpus(db, media, out, report, error);
    sqlite3_close(db);
    if (!ok) {
        std::fprintf(stderr, "make-corpus: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& f : report.unreadable) std::fprintf(stderr, "make-corpus: no text: %s\n", f.c_str());
    std::printf("%s: %d records (%zu texts missing, %d rows without a text code)\n", out.c_str(), report.records,
                report.unreadable.size(), report.rows_skipped);
    return 0;
}
