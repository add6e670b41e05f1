/*
 * Appends a regional guide of 221 rows to table indice of an already written demo database and
 * writes one text per row. section_rows builds the rows in memory. write_demo_index numbers them
 * after the last existing contatore, inserts them and then reads the whole index back. From that
 * read it writes the tree file utility\indice.tls and the corpus text\vundrel.txt. Both files
 * therefore reflect the old rows and the new section together, which is why they come after the
 * insert.
 */
#include "demo_index.h"

#include <sqlite3.h>

#include <vector>

#include "corpus_writer.h"
#include "demo_database.h"
#include "demo_files.h"
#include "platform/tree_file.h"

namespace demo {

namespace {

// One region with exactly five towns; section_rows reads all five slots, so none may be left null.
struct Region {
    const char* name;
    const char* towns[5];
};
// Twenty regions in index order; section_rows indexes them 0..19 and derives each region's codes
// from that position.
const Region kRegions[] = {
    {"Piemonte", {"Torino", "Asti", "Alba", "Novara", "Cuneo"}},
    {"Valle d'Aosta", {"Aosta", "Courmayeur", "Cogne", "Bard", "Fénis"}},
    {"Lombardia", {"Bergamo", "Brescia", "Mantova", "Como", "Pavia"}},
    {"Trentino-Alto Adige", {"Trento", "Bolzano", "Merano", "Rovereto", "Bressanone"}},
    {"Veneto", {"Verona", "Padova", "Vicenza", "Treviso", "Bassano del Grappa"}},
    {"Friuli-Venezia Giulia", {"Trieste", "Udine", "Aquileia", "Cividale", "Palmanova"}},
    {"Liguria", {"Genova", "Portofino", "Camogli", "Sanremo", "Lerici"}},
    {"Emilia-Romagna", {"Parma", "Modena", "Ferrara", "Ravenna", "Rimini"}},
    {"Toscana", {"Siena", "Pisa", "Lucca", "Arezzo", "San Gimignano"}},
    {"Umbria", {"Perugia", "Assisi", "Orvieto", "Spoleto", "Gubbio"}},
    {"Marche", {"Urbino", "Ancona", "Loreto", "Ascoli Piceno", "Recanati"}},
    {"Lazio", {"Viterbo", "Tivoli", "Anagni", "Gaeta", "Sperlonga"}},
    {"Abruzzo", {"L'Aquila", "Sulmona", "Pescara", "Scanno", "Chieti"}},
    {"Molise", {"Campobasso", "Isernia", "Termoli", "Agnone", "Sepino"}},
    {"Campania", {"Caserta", "Salerno", "Paestum", "Pompei", "Benevento"}},
    {"Puglia", {"Lecce", "Alberobello", "Ostuni", "Otranto", "Trani"}},
    {"Basilicata", {"Matera", "Potenza", "Maratea", "Melfi", "Venosa"}},
    {"Calabria", {"Tropea", "Reggio Calabria", "Cosenza", "Scilla", "Gerace"}},
    {"Sicilia", {"Siracusa", "Taormina", "Agrigento", "Cefalù", "Noto"}},
    {"Sardegna", {"Cagliari", "Alghero", "Nuoro", "Oristano", "Bosa"}},
};
// The cards that the rows of the section open, in turn.
const int32_t kCards[] = {101, 102, 103, 201, 202, 203, 301, 302, 303};

// A row of the new section: code becomes codice_testo and names the text file, indent is the tree
// level, salto the screen the row opens (0 for none), atx the text written for it.
struct NewRow {
    int64_t code;
    int indent;
    int32_t salto;
    std::string voce;
    std::string atx;
};

// Yields 1 + 20 x (1 + 5 x 2) = 221 rows: the heading 59990, then each region followed by each
// town and the town's "Da vedere" row.
std::vector<NewRow> section_rows() {
    std::vector<NewRow> rows;
    rows.push_back({59990, 0, 0, "Guida alle regioni",
                    "<p><b>Guida alle regioni</b></p><p>Venti regioni, cento città e i loro dintorni: apri una "
                    "regione per vedere le sue città, e una città per i suoi luoghi da vedere.</p>"});
    // Counts towns across all regions so the cards to open run 101..303 in turn and wrap every
    // nine towns.
    int card = 0;
    for (int k = 0; k < 20; ++k) {
        const Region& r = kRegions[k];
        // Region k owns codes base..base+51: towns at base+10, +20 .. +50, each sight row one
        // above its town, so regions never overlap. Example: Veneto, k 4, base 60400; Padova, j 1,
        // is 60420 and its sight row 60421.
        const int64_t base = 60000 + 100 * k;
        std::string towns;
        // Joins the five names as "Torino, Asti, Alba, Novara e Cuneo": no separator before the
        // first, " e " before the last.
        for (int j = 0; j < 5; ++j) towns += std::string(j ? (j == 4 ? " e " : ", ") : "") + r.towns[j];
        rows.push_back({base, 1, 0, r.name,
                        "<p><b>" + std::string(r.name) + "</b></p><p>In " + r.name +
                            " la guida propone cinque "
                            "tappe: " +
                            towns + ". Ogni città ha la sua pagina con i luoghi da vedere.</p>"});
        for (int j = 0; j < 5; ++j) {
            // Example: Bolzano is region 3, town 1, so card is 16, 16 % 9 = 7, and both of its
            // rows open kCards[7] = 302.
            const int32_t salto = kCards[card++ % 9];
            const std::string town = r.towns[j];
            rows.push_back({base + 10 * (j + 1), 2, salto, town,
                            "<p><b>" + town + "</b></p><p>" + town + " è una delle città di " + r.name +
                                ": un centro storico da girare a piedi, una piazza principale, un museo civico e una "
                                "cucina di prodotti locali.</p><p>Arrivo in treno o in auto; la visita richiede "
                                "una giornata.</p>"});
            rows.push_back({base + 10 * (j + 1) + 1, 3, salto, "Da vedere a " + town,
                            "<p><b>Da vedere a " + town +
                                "</b></p><p>Il duomo, il palazzo comunale e le "
                                "botteghe del centro; nei dintorni di " +
                                town +
                                ", un itinerario a piedi di mezza "
                                "giornata tra colline, borghi e belvedere.</p>"});
        }
    }
    return rows;
}

// Reads the first column of the first row; a failed prepare or an empty result sets the message
// and returns false.
bool query_int(sqlite3* db, const char* sql, int64_t& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
    if (ok) out = sqlite3_column_int64(st, 0);
    if (!ok) error = std::string("indice: ") + sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

// The tree of table indice in contatore order.
bool read_tree(sqlite3* db, std::vector<platform::TreeFileRow>& rows, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select indent, salto, voce from indice order by contatore", -1, &st, nullptr) !=
        SQLITE_OK) {
        error = std::string("indice: ") + sqlite3_errmsg(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        platform::TreeFileRow r;
        r.level = sqlite3_column_int(st, 0);
        r.data = sqlite3_column_int(st, 1);
        const unsigned char* v = sqlite3_column_text(st, 2);
        r.text = v ? reinterpret_cast<const char*>(v) : "";
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    // A row counts as a leaf when it is the last row or the next is not deeper. Only leaves that
    // open a screen get picture 0. A town row, followed by its sight row at level 3, gets 1, and
    // the sight row with salto 302 gets 0.
    for (size_t i = 0; i < rows.size(); ++i) {
        bool leaf = i + 1 == rows.size() || rows[i + 1].level <= rows[i].level;
        rows[i].picture = leaf && rows[i].data > 0 ? 0 : 1;
    }
    return true;
}

}  // namespace

bool write_demo_index(const std::string& db_path, const std::string& media, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) {
        error = "cannot open " + db_path;
        sqlite3_close(db);
        return false;
    }
    const std::vector<NewRow> section = section_rows();
    int64_t contatore = 0;
    // An empty indice gives 0 here, so the new section starts at contatore 1. A failed query
    // leaves ok false, and nothing is written after it.
    bool ok = query_int(db, "select coalesce(max(contatore), 0) from indice", contatore, error);
    std::vector<Row> rows;
    for (const NewRow& r : section) {
        // Cells in the column order of the insert below: tendina, padre, posizione, figli,
        // immagini and immagine are all 0 for the section.
        rows.push_back({Cell(++contatore), Cell(r.code), Cell(int64_t(0)), Cell(r.voce), Cell(int64_t(r.indent)),
                        Cell(int64_t(r.salto)), Cell(int64_t(0)), Cell(int64_t(0)), Cell(int64_t(0)), Cell(int64_t(0)),
                        Cell(int64_t(0))});
        // Stops writing texts at the first failure; the rows are still built but the insert below
        // is skipped.
        if (ok) ok = write_bytes(media + "/text/" + std::to_string(r.code) + ".atx", r.atx, error);
    }
    ok = ok && insert_rows(db, "indice",
                           {"contatore", "codice_testo", "tendina", "voce", "indent", "salto", "padre", "posizione",
                            "figli", "immagini", "immagine"},
                           rows, error);
    std::vector<platform::TreeFileRow> tree;
    // Reads after the insert so the tree file lists the existing rows followed by the new section.
    ok = ok && read_tree(db, tree, error) &&
         write_bytes(media + "/utility/indice.tls", platform::write_tree_file(tree), error);
    corpus::CorpusReport report;
    ok = ok && corpus::write_corpus(db, media, media + "/text/vundrel.txt", report, error);
    sqlite3_close(db);
    return ok;
}

}  // namespace demo
