#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace demo {

// One cell of a row to insert: Null, a whole number, a real number or a text.
using Cell = std::variant<std::monostate, int64_t, double, std::string>;
using Row = std::vector<Cell>;

// Inserts rows into a table of an open database; each row gives the cells of
// `columns` in that order. False with a message on failure.
bool insert_rows(sqlite3* db, const std::string& table, const std::vector<std::string>& columns,
                 const std::vector<Row>& rows, std::string& error);

// A screen of the demo guide (a row of struttura) with the text of its card.
struct DemoScreen {
    int32_t codice;
    const char* prefisso;
    const char* testo;  // the title
    int32_t padre;      // 0: an item of the main menu
    const char* tipo;   // layout key
    int scorrimento;    // 1: in the next/previous sequence of its siblings
    int ord_indice;     // order among its siblings
    const char* body;   // the card's text ("text\" & codice x 10 + 1 & ".atx"), "" for a menu
};
const std::vector<DemoScreen>& demo_screens();

// A command label of the command bar painted at stage y 460 in every background:
// stem of its parametri names ("x1_" stem, "x2_" stem) and its span in stage pixels.
struct DemoCommand {
    const char* stem;
    int x1, x2;
};
const std::vector<DemoCommand>& demo_commands();

// Writes a fresh demo database at `path` (an existing file is replaced): every
// table of the schema, with the rows of struttura, indice, parametri and musica.
bool write_demo_database(const std::string& path, std::string& error);

}  // namespace demo
