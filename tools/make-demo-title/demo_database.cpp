#include "demo_database.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "demo_menu_kinds.h"
#include "demo_panorama_screens.h"
#include "demo_shows.h"
#include "engine/screen_names.h"
#include "startup/schema.h"

namespace demo {

namespace {

// ---- The guide: screens, index, colours and command positions, music ----

// The main menu (code 0) has no row; its items are the screens whose padre is 0.
const std::vector<DemoScreen> kScreens = {
    {100, "citta", "Città d'arte", 0, layout::menurighe, 0, 1, ""},
    {101, "roma", "Roma", 100, layout::testo_img, 1, 1,
     "Roma, la città eterna, conserva in pochi chilometri quadrati ventotto secoli di storia: il Colosseo e i "
     "Fori Imperiali, il Pantheon, le basiliche e le piazze barocche di Bernini e Borromini."},
    {102, "firenze", "Firenze", 100, layout::testo_img, 1, 2,
     "Culla del Rinascimento, Firenze si raccoglie intorno alla cupola del Brunelleschi. Gli Uffizi, Ponte "
     "Vecchio e Palazzo Pitti raccontano la città dei Medici."},
    {103, "venezia", "Venezia", 100, layout::testo_img, 1, 3,
     "Costruita su centodiciotto isole della laguna, Venezia si visita a piedi e in vaporetto: piazza San "
     "Marco, il Canal Grande, Rialto e le isole di Murano e Burano."},
    {200, "sud", "Il Sud e le isole", 0, layout::menuroll, 0, 2, ""},
    {201, "napoli", "Napoli", 200, layout::testo_img, 1, 1,
     "Napoli guarda il Vesuvio dal suo golfo. Spaccanapoli, il Museo Archeologico e la pizza nata nei suoi "
     "vicoli ne fanno una città unica."},
    {202, "amalfi", "Costiera amalfitana", 200, layout::testo_img, 1, 2,
     "Da Positano a Vietri sul Mare la strada corre a picco sul mare tra limoni, terrazze e borghi colorati: "
     "Amalfi, Ravello, Praiano."},
    {203, "sicilia", "Sicilia", 200, layout::testo_img, 1, 3,
     "La più grande isola del Mediterraneo unisce i templi greci di Agrigento, i mosaici di Monreale, l'Etna "
     "e il barocco di Noto."},
    {300, "italia", "Carta d'Italia", 0, layout::mappa, 0, 3, ""},
    {301, "milano", "Milano", 300, layout::testo_img, 1, 1,
     "Milano, capitale della moda e del design, custodisce il Duomo gotico, la Scala e il Cenacolo di "
     "Leonardo."},
    {302, "bologna", "Bologna", 300, layout::testo_img, 1, 2,
     "Bologna la dotta, la grassa, la rossa: i portici, le due torri e la più antica università d'Europa."},
    {303, "bari", "Bari", 300, layout::testo_img, 1, 3,
     "Bari vecchia si stringe intorno alla basilica di San Nicola, sul mare Adriatico della Puglia."},
};

// Rows of indice in contatore order: the two special texts 9999 and 99999 are in
// the index list but not in the curtain menus; a menu's text is codice x 10, a
// card's codice x 10 + 1.
struct IndexRow {
    int contatore, codice_testo, tendina;
    const char* voce;
    int indent, salto, padre, posizione, figli, immagini, immagine;
};
const std::vector<IndexRow> kIndex = {
    {1, 9999, 1, "Presentazione della guida", 0, 0, 0, 0, 0, 0, 0},
    {2, 1000, 1, "Città d'arte", 0, 100, 0, 0, 1, 0, 0},
    {3, 1011, 1, "Roma", 1, 101, 100, 0, 0, 1, 1},
    {4, 1021, 1, "Firenze", 1, 102, 100, 1, 0, 1, 1},
    {5, 1031, 1, "Venezia", 1, 103, 100, 2, 0, 1, 1},
    {6, 2000, 1, "Il Sud e le isole", 0, 200, 0, 1, 1, 0, 0},
    {7, 2011, 1, "Napoli", 1, 201, 200, 0, 0, 1, 1},
    {8, 2021, 1, "Costiera amalfitana", 1, 202, 200, 1, 0, 1, 0},
    {9, 2031, 1, "Sicilia", 1, 203, 200, 2, 0, 1, 1},
    {10, 3000, 1, "Carta d'Italia", 0, 300, 0, 2, 1, 0, 0},
    {11, 3011, 1, "Milano", 1, 301, 300, 0, 0, 1, 0},
    {12, 3021, 1, "Bologna", 1, 302, 300, 1, 0, 1, 0},
    {13, 3031, 1, "Bari", 1, 303, 300, 2, 0, 1, 0},
    {14, 99999, 1, "Crediti", 0, 0, 0, 0, 0, 0, 0},
};

// The thirteen colours (r, g, b) by their parametri name. The links' two colours are read on the
// cards' cream pages and on the index's dark text page alike: mid tones that stand out on both.
// The card title's colour is also that of the arrows and of the selected row of the cards' lists,
// on the light band the list draws over its panel: a red dark enough to read there at 5:1.
struct ColourRow {
    const char* name;
    int r, g, b;
};
const std::vector<ColourRow> kColours = {
    {"tendina_attiva", 255, 214, 120}, {"tendina_disattiva", 255, 255, 255}, {"indice_attivo", 190, 30, 30},
    {"indice_disattivo", 40, 40, 40},  {"novisto", 128, 128, 128},           {"testo_visto", 120, 96, 72},
    {"testo_indice", 110, 60, 20},     {"icona_novista", 122, 46, 26},       {"regione_novista", 122, 46, 26},
    {"regione_vista", 120, 96, 72},    {"tit_scheda", 100, 16, 16},          {"ipervisto", 165, 95, 210},
    {"ipernovisto", 50, 125, 225},
};

// The commands stand side by side at the right end of the bar. The left end, x 28..370, is the
// picture cards' own: the engine puts their picture arrows at x 35 and 357 and the picture counter
// at x 200..260, under the picture's caption, so that nothing of the commands comes between them.
const std::vector<DemoCommand> kCommands = {
    {"aiuto", 372, 400},  {"indietro", 401, 439}, {"mainmenu", 440, 468}, {"indice", 469, 500},
    {"musica", 501, 536}, {"copia", 537, 567},    {"stampa", 568, 604},   {"uscita", 605, 636},
};

struct TrackRow {
    int ordine, codice;
    const char* musica;
};
const std::vector<TrackRow> kTracks = {
    {1, 1, "Tarantella napoletana"},
    {2, 2, "Barcarola veneziana"},
    {3, 3, "Stornello romano"},
    {4, 4, "Canto siciliano"},
    {5, 5, "Saltarello"},
    {6, 6, "Serenata fiorentina"},
    {7, 7, "Tammurriata"},
    {8, 8, "Notturno sul Canal Grande"},
};

Cell text(const char* s) { return Cell(std::string(s)); }
Cell num(int64_t n) { return Cell(n); }

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "SQL error";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

}  // namespace

const std::vector<DemoScreen>& demo_screens() {
    static const std::vector<DemoScreen> all = [] {
        std::vector<DemoScreen> v = with_show_screens(kScreens);  // the shows' rows appended
        v.insert(v.end(), demo_menu_kind_screens().begin(), demo_menu_kind_screens().end());
        v.insert(v.end(), demo_panorama_screens().begin(), demo_panorama_screens().end());
        return v;
    }();
    return all;
}
const std::vector<DemoCommand>& demo_commands() { return kCommands; }

bool insert_rows(sqlite3* db, const std::string& table, const std::vector<std::string>& columns,
                 const std::vector<Row>& rows, std::string& error) {
    std::string sql = "INSERT INTO " + table + " (";
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + columns[i];
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error = table + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return false;
    }
    for (const Row& row : rows) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        for (size_t i = 0; i < row.size() && i < columns.size(); ++i) {
            int k = static_cast<int>(i) + 1;
            const Cell& c = row[i];
            if (auto* n = std::get_if<int64_t>(&c))
                sqlite3_bind_int64(st, k, *n);
            else if (auto* d = std::get_if<double>(&c))
                sqlite3_bind_double(st, k, *d);
            else if (auto* s = std::get_if<std::string>(&c))
                sqlite3_bind_text(st, k, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, k);
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            error = table + ": " + sqlite3_errmsg(db);
            sqlite3_finalize(st);
            return false;
        }
    }
    sqlite3_finalize(st);
    return true;
}

bool write_demo_database(const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        error = "cannot create " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }

    std::vector<Row> screens, index, params, tracks;
    for (const DemoScreen& s : demo_screens())
        screens.push_back({num(s.codice), text(s.prefisso), text(s.testo), num(s.padre), text(s.tipo),
                           num(s.scorrimento), num(s.ord_indice)});
    for (const IndexRow& r : kIndex)
        index.push_back({num(r.contatore), num(r.codice_testo), num(r.tendina), text(r.voce), num(r.indent),
                         num(r.salto), num(r.padre), num(r.posizione), num(r.figli), num(r.immagini), num(r.immagine)});
    for (const ColourRow& c : kColours) {
        params.push_back({Cell("r_" + std::string(c.name)), Cell(std::to_string(c.r))});
        params.push_back({Cell("g_" + std::string(c.name)), Cell(std::to_string(c.g))});
        params.push_back({Cell("b_" + std::string(c.name)), Cell(std::to_string(c.b))});
    }
    for (const DemoCommand& c : kCommands) {
        params.push_back({Cell("x1_" + std::string(c.stem)), Cell(std::to_string(c.x1))});
        params.push_back({Cell("x2_" + std::string(c.stem)), Cell(std::to_string(c.x2))});
    }
    // The music-choice screen: a column of labels with their roll-over marker on the left.
    for (const TrackRow& t : kTracks) {
        int y = 130 + 32 * (t.ordine - 1);
        tracks.push_back({num(t.ordine), num(t.codice), text(t.musica), num(90), num(y), num(60), num(y)});
    }

    bool ok =
        exec(db, "BEGIN", error) && schema::create_all(db, error) &&
        insert_rows(db, "struttura", {"codice", "prefisso", "testo", "padre", "tipo", "scorrimento", "ord_indice"},
                    screens, error) &&
        insert_rows(db, "indice",
                    {"contatore", "codice_testo", "tendina", "voce", "indent", "salto", "padre", "posizione", "figli",
                     "immagini", "immagine"},
                    index, error) &&
        insert_rows(db, "parametri", {"variabile", "valore"}, params, error) &&
        insert_rows(db, "musica", {"ordine", "codice", "musica", "x_dida", "y_dida", "x_sfd", "y_sfd"}, tracks,
                    error) &&
        exec(db, "COMMIT", error);
    sqlite3_close(db);
    if (!ok) error = path + ": " + error;
    return ok;
}

}  // namespace demo
