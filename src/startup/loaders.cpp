/*
 * Fills the Guide's start-up tables from the title's database. open_database points Data1 and
 * Data2 at the same .mdb file, and each loader runs one or two queries through Data1, walks the
 * records with Eof and MoveNext, and stores them in the Guide's fixed arrays. Every row passes
 * through shared checks: has_fields on the first record, need for numbers that must be present,
 * and optional_num for numbers that may be Null. A failed check logs one warning on the data
 * channel and returns from the whole loader, so whatever was stored before it stays.
 * load_colours_and_toolbar first gathers parametri into a map, and it applies colours and label
 * positions only once the whole table has been read.
 */
#include "startup/loaders.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/screen_opener.h"
#include "guide/guide.h"
#include "platform/color.h"
#include "platform/log.h"
#include "startup/ini_settings.h"

namespace {

using platform::RecordSet;
using platform::Value;

// Used when the query itself fails; the loader then returns at once and stores nothing from that
// table.
void report_unreadable(const char* table, const RecordSet& d) {
    platform::log::warn(platform::log::Channel::data, "table %s cannot be read (%s); skipped", table,
                        d.error().c_str());
}

// Row numbers count from 1 over the records the query returns, so the 602nd record of struttura is
// reported as row 602.
void report_row(const char* table, size_t row, const std::string& why) {
    platform::log::warn(platform::log::Channel::data, "table %s, row %zu: %s; the rest of the table is skipped", table,
                        row, why.c_str());
}

// A field that the table must have; false when the query has no such field.
bool has_fields(const char* table, size_t row, const RecordSet& d, std::initializer_list<const char*> names) {
    // Only the first missing name is reported. The loaders call this on their first record only,
    // so an empty table never reaches it and passes without a message.
    for (const char* n : names) {
        if (!d.has_field(n)) {
            report_row(table, row, std::string("no field ") + n);
            return false;
        }
    }
    return true;
}

// Reads a number field that must not be Null; false (reported) otherwise.
template <typename T>
bool need(const char* table, size_t row, const RecordSet& d, const char* field, T& out) {
    Value v = d.Fields(field);
    std::optional<T> n;
    // A two-byte target takes the 16-bit reading and any other size takes the 32-bit one, so the
    // type of the member passed in sets the accepted range. On failure, out keeps its old value.
    if constexpr (sizeof(T) == 2)
        n = v.try_int16();
    else
        n = v.try_int32();
    if (!n) {
        report_row(table, row, std::string(field) + (v.is_null() ? " is Null" : " is not a number that fits"));
        return false;
    }
    out = *n;
    return true;
}

// A number field where Null gives 0 (or leaves the value as it is).
template <typename T>
bool optional_num(const char* table, size_t row, const RecordSet& d, const char* field, T& out, bool null_is_zero) {
    Value v = d.Fields(field);
    // With null_is_zero false, a Null leaves whatever the field already held.
    if (v.is_null()) {
        if (null_is_zero) out = 0;
        return true;
    }
    return need(table, row, d, field, out);
}

// The colour parameters: name in parametri and the variable it sets.
struct ColourName {
    const char* name;
    platform::Color Guide::*var;
};
// Thirteen colours; each name is looked up three times in parametri, with r_, g_ and b_ in front,
// for example r_novisto.
const ColourName kColours[] = {
    {"tendina_attiva", &Guide::colour_curtain_hover},
    {"tendina_disattiva", &Guide::colour_curtain},
    {"indice_attivo", &Guide::colour_index_hover},
    {"indice_disattivo", &Guide::colour_index},
    {"novisto", &Guide::colour_not_seen},
    {"testo_visto", &Guide::colour_caption_visited},
    {"testo_indice", &Guide::colour_index_text},
    {"icona_novista", &Guide::colour_caption_unvisited},
    {"regione_novista", &Guide::colour_region_unvisited},
    {"regione_vista", &Guide::colour_region_visited},
    {"tit_scheda", &Guide::colour_card_title},
    {"ipervisto", &Guide::colour_link_visited},
    {"ipernovisto", &Guide::colour_link_unvisited},
};

// The command labels and the stem of their two position names ("x1_" stem, "x2_" stem).
struct LabelName {
    const char* stem;
    platform::Label forms::MainForm::*label;
};
// Eight labels; the stem aiuto reads x1_aiuto and x2_aiuto, and the stem musica places
// lbl_sceltamusica.
const LabelName kLabels[] = {
    {"aiuto", &forms::MainForm::lbl_aiuto},       {"copia", &forms::MainForm::lbl_copia},
    {"indice", &forms::MainForm::lbl_indice},     {"indietro", &forms::MainForm::lbl_indietro},
    {"mainmenu", &forms::MainForm::lbl_mainmenu}, {"musica", &forms::MainForm::lbl_sceltamusica},
    {"stampa", &forms::MainForm::lbl_stampa},     {"uscita", &forms::MainForm::lbl_uscita},
};

// Accepts exactly the 55 names built from the two lists (13 colours times 3 components, plus 8
// labels times 2 positions).
bool is_parameter_name(const std::string& n) {
    for (const ColourName& c : kColours)
        for (const char* p : {"r_", "g_", "b_"})
            if (n == std::string(p) + c.name) return true;
    for (const LabelName& l : kLabels)
        if (n == std::string("x1_") + l.stem || n == std::string("x2_") + l.stem) return true;
    return false;
}

}  // namespace

void open_database(Guide& g) {
    // The name is appended to data_folder with no separator added.
    std::string path = g.data_folder + g.database_name + ".mdb";
    bool reported = false;
    // Both controls get the same path, and the second is opened even when the first fails; only
    // the first failure is logged.
    for (RecordSet* d : {&g.Data1, &g.Data2}) {
        d->DatabaseName = path;
        if (!d->Open() && !reported) {
            platform::log::warn(platform::log::Channel::data, "the database %s cannot be opened (%s)", path.c_str(),
                                d->error().c_str());
            reported = true;
        }
    }
}

void load_screen_table(Guide& g) {
    RecordSet& d = g.Data1;
    // Returning here, or at any stop in the loop below, also skips the indice query, so
    // index_text_codes is not filled.
    if (!d.query("struttura")) return report_unreadable("struttura", d);
    size_t slot = 0;
    for (; !d.Eof(); d.MoveNext(), ++slot) {
        size_t row = slot + 1;
        // Slots 0..600 take rows 1..601; row 602 is the first one reported.
        if (slot >= static_cast<size_t>(kScreenRows))
            return report_row("struttura", row, "beyond the 601 rows of the screen table");
        if (slot == 0 && !has_fields("struttura", row, d, {"codice", "prefisso", "testo", "padre", "tipo"})) return;
        ScreenRow& r = g.screen_table[slot];
        if (!need("struttura", row, d, "codice", r.codice)) return;
        Value v = d.Fields("prefisso");
        // A Null text leaves the slot's string as it was, which is empty on the first load.
        if (!v.is_null()) r.prefisso = v.str();
        v = d.Fields("testo");
        if (!v.is_null()) r.testo = v.str();
        if (!optional_num("struttura", row, d, "padre", r.padre, false)) return;
        v = d.Fields("tipo");
        if (!v.is_null()) r.tipo = v.str();
        // visited is cleared only for slots that receive a row.
        r.visited = 0;
    }

    // Ordered by contatore, so slot k holds the codice_testo of the (k+1)th counter value.
    if (!d.query("select * from indice order by contatore")) return report_unreadable("indice", d);
    for (size_t slot2 = 0; !d.Eof(); d.MoveNext(), ++slot2) {
        size_t row = slot2 + 1;
        if (slot2 >= static_cast<size_t>(kIndexRows))
            return report_row("indice", row, "beyond the 601 index text codes");
        if (!need("indice", row, d, "codice_testo", g.index_text_codes[slot2])) return;
    }
}

void load_index_entries(Guide& g) {
    RecordSet& d = g.Data1;
    // No order is given here, so entries come in the order the query returns them.
    if (!d.query("select * from indice")) return report_unreadable("indice", d);
    size_t kept = 0;
    for (size_t row = 1; !d.Eof(); d.MoveNext(), ++row) {
        if (row == 1 && !has_fields("indice", row, d,
                                    {"tendina", "codice_testo", "voce", "indent", "immagine", "salto", "padre",
                                     "posizione", "figli", "immagini"}))
            return;
        Value tendina = d.Fields("tendina"), code = d.Fields("codice_testo");
        // A row whose tendina or codice_testo is Null is passed over without a message and stores
        // nothing.
        if (tendina.is_null() || code.is_null()) continue;
        auto t = tendina.number();
        auto c = code.number();
        if (!t || !c) return report_row("indice", row, "tendina or codice_testo is not a number");
        // Only tendina 1 rows are kept. For example, a row with tendina 1 and codice_testo 9999 is
        // skipped silently.
        if (*t != 1 || *c == 9999 || *c == 99999) continue;
        // The limit counts kept entries, not rows, so skipped rows do not use it up.
        if (kept >= static_cast<size_t>(kIndexRows)) return report_row("indice", row, "beyond the 601 index entries");
        IndexEntry& e = g.index_entries[kept];
        Value voce = d.Fields("voce");
        if (voce.is_null()) return report_row("indice", row, "voce is Null");
        e.voce = voce.str();
        if (!need("indice", row, d, "indent", e.indent)) return;
        // Set only when the field reads exactly 1; Null, text or any other number leaves the slot
        // as it was.
        if (d.Fields("immagine").number() == 1.0) e.immagine = 1;
        // A stop here comes after voce and indent were written, so it leaves that slot partly
        // filled. kept was not raised, though, so index_entry_last leaves that slot out.
        if (!need("indice", row, d, "salto", e.salto) || !need("indice", row, d, "padre", e.padre) ||
            !need("indice", row, d, "posizione", e.posizione) ||
            !optional_num("indice", row, d, "figli", e.figli, true) ||
            !optional_num("indice", row, d, "immagini", e.immagini, true))
            return;
        ++kept;
        // Kept current after every row, so that a stop leaves the count of the entries stored.
        g.index_entry_last = static_cast<int16_t>(kept - 1);
    }
    // With no kept rows, kept is 0, and the cast to int before subtracting gives -1 instead of
    // wrapping around. Three kept rows give 2.
    g.index_entry_last = static_cast<int16_t>(static_cast<int>(kept) - 1);
}

void load_colours_and_toolbar(Guide& g) {
    RecordSet& d = g.Data1;
    if (!d.query("parametri")) return report_unreadable("parametri", d);
    std::map<std::string, int16_t> values;  // a name missing from the table reads 0
    for (size_t row = 1; !d.Eof(); d.MoveNext(), ++row) {
        if (row == 1 && !has_fields("parametri", row, d, {"variabile", "valore"})) return;
        Value name = d.Fields("variabile");
        // Null or unknown names are skipped, so parametri may hold other variables.
        if (name.is_null() || !is_parameter_name(name.str())) continue;
        Value v = d.Fields("valore");
        // This return, and the one at the range check, skip everything below as well. No colour is
        // set, no label is placed and Line2 is not moved, even for names read before the bad row.
        if (v.is_null()) return report_row("parametri", row, name.str() + ": valore is Null");
        // Reads the leading number with the &H and &O prefixes turned off, then rounds halves to
        // the even neighbour: "12.5" gives 12, "13.5" gives 14, "200px" gives 200 and "abc" gives
        // 0.
        double n = platform::round_half_even(ini::leading_number(v.str(), false));
        if (n < -32768 || n > 32767) return report_row("parametri", row, name.str() + ": valore does not fit 16 bits");
        values[name.str()] = static_cast<int16_t>(n);  // a later row with the same name wins
    }
    auto get = [&](const std::string& n) {
        auto it = values.find(n);
        return it == values.end() ? 0 : it->second;
    };
    // A component outside 0..255 is held at the nearer end.
    auto component = [](int v) { return std::clamp(v, 0, 255); };
    for (const ColourName& c : kColours) {
        // For example, 300 becomes 255, -5 becomes 0, and a missing name gives 0.
        int r = component(get(std::string("r_") + c.name));
        int gg = component(get(std::string("g_") + c.name));
        int b = component(get(std::string("b_") + c.name));
        g.*(c.var) = platform::rgb(r, gg, b);
    }
    for (const LabelName& l : kLabels) {
        int16_t x1 = get(std::string("x1_") + l.stem), x2 = get(std::string("x2_") + l.stem);
        // A span that runs backwards gives the label no click zone; the other
        // labels and the underline are placed all the same.
        int width = x2 - x1;
        // x1 and x2 are 16-bit, so their int difference runs from -65535 to 65535. An x1 of 100
        // with an x2 of 60 gives -40, which is held at 0. An x1 of -32768 with an x2 of 32767
        // gives 65535, which is held at 32767.
        if (width < 0 || width > 32767) {
            platform::log::warn(platform::log::Channel::data,
                                "table parametri: x2_%s is left of x1_%s or too far from it; the label's width is "
                                "held at %d",
                                l.stem, l.stem, width < 0 ? 0 : 32767);
            width = std::clamp(width, 0, 32767);
        }
        // Each label goes at left x1, top 460, height 12.
        place_on_stage(g, g.main.*(l.label), x1, 460, static_cast<int16_t>(width), 12);
    }
    // Both ends get the same Y: row 476 times twips_per_pixel_y, plus stage_top. With 15 and 600
    // that is 7740. Both values must be set before this loader runs.
    g.main.Line2.Y1 = g.main.Line2.Y2 = 476 * g.twips_per_pixel_y + g.stage_top;
}

void load_music_playlist(Guide& g) {
    // Set before the query, so the length stays 8 even when musica cannot be read.
    g.playlist_length = 8;
    g.music_track_count = 8;
    RecordSet& d = g.Data1;
    if (!d.query("musica")) return report_unreadable("musica", d);
    for (size_t row = 1; !d.Eof(); d.MoveNext(), ++row) {
        int16_t ordine = 0, codice = 0;
        // No field check runs on the first row here. ordine and codice must both be non-Null
        // 16-bit numbers.
        if (!need("musica", row, d, "ordine", ordine) || !need("musica", row, d, "codice", codice)) return;
        // playlist has 13 slots, so ordine 0..12 is accepted, and a later row with the same ordine
        // overwrites an earlier one.
        if (ordine < 0 || ordine >= static_cast<int16_t>(g.playlist.size()))
            return report_row("musica", row, "ordine outside 0..12");
        g.playlist[ordine] = codice;
    }
}
