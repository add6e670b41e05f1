#pragma once
// The writer of the search corpus "text\vundrel.txt" of a title: one record
// per row of table indice (in table order) whose text file
// media_root & "text\" & codice_testo & ".atx" can be read:
//   "[" codice_testo "]" LF, the document's plain text, LF.
// The file is written from an empty start (it never appends to an old one)
// and replaced in one step (a temporary file renamed over it).
//
// API:
//   write_corpus(db, media_root, out_path, report, error): the whole job on an
//     open database; false with `error` when the table cannot be read or the
//     file cannot be written. Rows with a Null or negative codice_testo and
//     texts that cannot be opened or parsed give no record; `report` counts
//     them and names the missing files.
//   corpus_text(db, media_root, report, error): the same, returning the bytes.
//   plain_text_of_atx(bytes, text): the plain text a pane shows for an .atx.
#include <sqlite3.h>

#include <string>
#include <vector>

namespace corpus {

struct CorpusReport {
    int records = 0;
    int rows_skipped = 0;                 // Null or negative codice_testo
    std::vector<std::string> unreadable;  // text files that could not be read or parsed
};

bool plain_text_of_atx(const std::string& bytes, std::string& text);
bool corpus_text(sqlite3* db, const std::string& media_root, std::string& out, CorpusReport& report,
                 std::string& error);
bool write_corpus(sqlite3* db, const std::string& media_root, const std::string& out_path, CorpusReport& report,
                  std::string& error);

}  // namespace corpus
