/*
 * Holds the single list of a title database's tables and fields and turns it into SQL. tables()
 * builds the list once, and find_table looks a table up by name. create_sql writes a table's
 * CREATE TABLE text, and create_all runs that text for every table on an open SQLite connection.
 * Each field carries its SQL type name, which goes into the statement unchanged.
 */
#include "startup/schema.h"

namespace schema {

namespace {

// Short aliases for the two type names used below; every field in the list is either integer or
// text.
constexpr const char* I = "integer";
constexpr const char* T = "text";

// Menu items: the main menu (codice_menu 0), menus, and ancestor menus of cards.
std::vector<Field> menu_fields() {
    // Twenty-one fields; the x2_ and y2_ group is a second set of roll and menu positions next to
    // the first.
    return {{"codice_menu", I}, {"salto", I},   {"x", I},       {"y", I},       {"l", I},       {"a", I},
            {"tipo_hsp", I},    {"x_roll", I},  {"y_roll", I},  {"l_roll", I},  {"a_roll", I},  {"x_menu", I},
            {"y_menu", I},      {"x2_roll", I}, {"y2_roll", I}, {"l2_roll", I}, {"a2_roll", I}, {"x2_menu", I},
            {"y2_menu", I},     {"x_dida", I},  {"y_dida", I}};
}

// The four hot-spot tables share their fields.
std::vector<Field> hotspot_fields() {
    // Returns a new vector on each call, so each of the four hot-spot tables holds its own copy.
    return {{"codice_menu", I}, {"salto", I}, {"x", I}, {"y", I}, {"l", I}, {"a", I}};
}

}  // namespace

const std::vector<Table>& tables() {
    // Built on the first call and kept for the life of the program, so references and the pointers
    // from find_table stay valid. It lists nineteen tables, in the order create_all creates them.
    // parametri keeps valore as text, which is why its loader reads the leading number of the
    // string.
    static const std::vector<Table> all = {
        {"struttura",
         {{"codice", I},
          {"prefisso", T},
          {"testo", T},
          {"padre", I},
          {"tipo", T},
          {"scorrimento", I},
          {"ord_indice", I}}},
        {"indice",
         {{"contatore", I},
          {"codice_testo", I},
          {"tendina", I},
          {"voce", T},
          {"indent", I},
          {"salto", I},
          {"padre", I},
          {"posizione", I},
          {"figli", I},
          {"immagini", I},
          {"immagine", I}}},
        {"parametri", {{"variabile", T}, {"valore", T}}},
        {"musica",
         {{"ordine", I}, {"codice", I}, {"musica", T}, {"x_dida", I}, {"y_dida", I}, {"x_sfd", I}, {"y_sfd", I}}},
        {"menu", menu_fields()},
        {"menu_icone",
         {{"codice_menu", I}, {"salto", I}, {"x", I}, {"y", I}, {"l", I}, {"a", I}, {"ordine", I}, {"animazione", I}}},
        {"regioni",
         {{"codice_menu", I},
          {"hid", I},
          {"salto", I},
          {"x_roll", I},
          {"y_roll", I},
          {"l_roll", I},
          {"a_roll", I},
          {"x_sfd", I},
          {"y_sfd", I},
          {"x_roll_dida", I},
          {"y_roll_dida", I},
          {"l_roll_dida", I},
          {"a_roll_dida", I},
          {"x_sfd_dida", I},
          {"y_sfd_dida", I}}},
        {"posizioni_didascalie",
         {{"codice_menu", I}, {"codice_salto", I}, {"x_dida", I}, {"y_dida", I}, {"l_dida", I}, {"a_dida", I}}},
        {"hotspot_menu", hotspot_fields()},
        {"hotspot_menu_padre", hotspot_fields()},
        {"hotspot_menu_nonno", hotspot_fields()},
        {"hotspot_menu_bisnonno", hotspot_fields()},
        {"testi_menu", {{"codice", I}, {"x", I}, {"y", I}, {"l", I}, {"a", I}}},
        {"animazione",
         {{"ordine", I},
          {"nome_animazione", T},
          {"x_roll", I},
          {"y_roll", I},
          {"l", I},
          {"a", I},
          {"x_inter", I},
          {"y_inter", I}}},
        {"testi_multipli", {{"codice", I}, {"indice_testo", I}, {"x", I}, {"y", I}, {"l", I}, {"a", I}}},
        {"internet", {{"codice_menu", I}, {"indirizzo", T}}},
        {"immagini_schede", {{"codice_scheda", I}, {"img", T}, {"posizione", I}, {"didascalia", T}, {"album", I}}},
        {"slide",
         {{"codice_slide", I},
          {"tempo", I},
          {"nome_slide", T},
          {"img", T},
          {"effetto", I},
          {"ritardo", I},
          {"grain", I},
          {"x", I},
          {"y", I}}},
        {"video_nilo", {{"frame", I}, {"salto", I}, {"x_hsp", I}, {"y_hsp", I}, {"l_hsp", I}, {"a_hsp", I}}},
    };
    return all;
}

const Table* find_table(const std::string& name) {
    // An exact, case-sensitive match returns the first table with that name; an unknown name gives
    // nullptr.
    for (const Table& t : tables())
        if (name == t.name) return &t;
    return nullptr;
}

std::string create_sql(const Table& t) {
    // Names and types go in unquoted; for example, parametri gives CREATE TABLE parametri
    // (variabile text, valore text).
    std::string sql = "CREATE TABLE " + std::string(t.name) + " (";
    for (size_t i = 0; i < t.fields.size(); ++i) {
        if (i) sql += ", ";
        sql += std::string(t.fields[i].name) + " " + t.fields[i].type;
    }
    return sql + ")";
}

bool create_all(sqlite3* db, std::string& error) {
    for (const Table& t : tables()) {
        char* msg = nullptr;
        // Stops at the first table that fails, and tables created before it stay in the database.
        // The error text names the failing table.
        if (sqlite3_exec(db, create_sql(t).c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
            error = std::string(t.name) + ": " + (msg ? msg : "cannot be created");
            // SQLite allocated the message, so it is released with sqlite3_free, which also
            // accepts the null left when no message was set.
            sqlite3_free(msg);
            return false;
        }
    }
    return true;
}

}  // namespace schema
