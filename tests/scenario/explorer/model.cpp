/*
 * Loads the guide's data folder once into lookup tables and answers the judges' questions about
 * screens from them. The constructor reads the structure rows, the menu and hot-spot tables and
 * the regions, then read_maps, read_lists and read_pages fill in the map areas, the index and
 * album trees, the help page count, the music titles and the video chapters. After that every
 * query is const. padre, tipo and code_at_row give -1 or "" for unknown input. strip, sequence,
 * spots and items combine the screens with the tables by walking the padre chain.
 */
#include "scenario/explorer/model.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "engine/screen_names.h"
#include "platform/tree_file.h"

namespace explore {

namespace {

// A number field of a row of a query; none when the field is missing or empty.
std::optional<double> number_field(const std::map<std::string, std::string>& r, const char* k) {
    // Only a missing key or empty text gives none; any other text goes to std::stod as it is.
    auto it = r.find(k);
    if (it == r.end() || it->second.empty()) return std::nullopt;
    return std::stod(it->second);
}

}  // namespace

Model::Model(const std::string& dir) {
    // i counts every row, repeated codes included, so row_of holds the same row number that
    // row_codes gives the code's first row.
    int i = 0;
    for (const auto& r : harness::query(
             dir, "select codice, padre, tipo, prefisso, scorrimento, ord_indice from struttura order by rowid")) {
        const int32_t code = std::stoi(r.at("codice"));
        row_codes.push_back(code);
        // A code repeated in later rows keeps its first row's fields, while row_codes still lists
        // each repetition, so code_at_row follows the table's own row order.
        if (!screens.count(code)) {
            // An empty padre is taken as 0. scorrimento equal to 1 puts the screen in its card
            // sequence, and ord_indice is its sort key, 0 when missing.
            screens[code] = {r.at("padre").empty() ? 0 : std::stoi(r.at("padre")), r.at("tipo"), r.at("prefisso"),
                             number_field(r, "scorrimento").value_or(0) == 1,
                             number_field(r, "ord_indice").value_or(0)};
            row_of[code] = i;
        }
        ++i;
    }
    for (const char* t :
         {"menu", "menu_icone", "hotspot_menu", "hotspot_menu_padre", "hotspot_menu_nonno", "hotspot_menu_bisnonno"}) {
        auto& table = tables[t];
        for (const auto& r : harness::query(dir, std::string("select * from ") + t)) {
            auto num = [&r](const char* k) { return number_field(r, k); };
            auto cm = num("codice_menu"), salto = num("salto"), x = num("x"), y = num("y"), l = num("l"), a = num("a");
            // The engine skips a row with an empty field, or a screen code past 16 bits; so
            // does the model.
            if (!cm || !salto || !x || !y || !l || !a || *cm > 32767 || *cm < -32768) continue;
            // Items are kept per menu in the query's order, which is the order rows(), spots() and
            // items() hand them on in.
            table[int32_t(*cm)].push_back({int32_t(*salto), *x, *y, *l, *a});
        }
    }
    // A map's regions, by the window each lights (a region's shape is the map's own picture).
    for (const auto& r : harness::query(dir, "select codice_menu, salto, x_sfd, y_sfd, l_roll, a_roll from regioni")) {
        // A region is taken only when all six fields have text; one empty field drops the whole
        // row.
        bool whole = true;
        for (const auto& [k, v] : r) whole = whole && !v.empty();
        if (!whole) continue;
        regions[std::stoi(r.at("codice_menu"))].push_back({std::stoi(r.at("salto")), std::stod(r.at("x_sfd")),
                                                           std::stod(r.at("y_sfd")), std::stod(r.at("l_roll")),
                                                           std::stod(r.at("a_roll"))});
    }
    read_maps(dir);
    read_lists(dir);
    read_pages(dir);
}

void Model::read_pages(const std::string& dir) {
    std::ifstream ini(dir + "/miravo.ini");
    // The 12 characters of the key are skipped before atoi. A later pagine_help line overrides an
    // earlier one, and with no such line help_pages is not assigned here.
    for (std::string line; std::getline(ini, line);)
        if (line.rfind("pagine_help=", 0) == 0) help_pages = std::atoi(line.c_str() + 12);
    for (const auto& r : harness::query(dir, "select ordine, musica from musica"))
        if (const auto k = number_field(r, "ordine")) music_titles[int(*k)] = r.at("musica");
    // Chapters come in frame order; a missing field reads as 0 rather than dropping the chapter.
    for (const auto& r : harness::query(dir, "select * from video_nilo order by frame")) {
        auto num = [&r](const char* k) { return number_field(r, k).value_or(0); };
        chapters.push_back(
            {int32_t(num("frame")), int32_t(num("salto")), num("x_hsp"), num("y_hsp"), num("l_hsp"), num("a_hsp")});
    }
}

std::vector<std::string> Model::strip(int32_t code) const {
    // A card under a "testo+icone+lista" parent shares its parent's strip; any other code is its
    // own group.
    const int32_t group = tipo(padre(code)) == "testo+icone+lista" ? padre(code) : code;
    // Children sort by their index order, with ties broken by code, so the strip's order does not
    // depend on the map's.
    std::vector<std::pair<std::pair<double, int32_t>, int32_t>> children;
    for (const auto& [c, info] : screens)
        if (info.padre == group) children.push_back({{info.order, c}, c});
    std::sort(children.begin(), children.end());
    std::vector<std::string> out;
    auto add = [&](int32_t c) {
        if (auto it = album_pictures.find(c); it != album_pictures.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    };
    add(group);
    for (const auto& c : children) add(c.second);
    // The strip holds 20 pictures at most: with 12 of the group's own and 10 of a child's, the
    // child's last two are cut.
    if (out.size() > 20) out.resize(20);
    return out;
}

std::vector<int32_t> Model::children(int32_t code) const {
    std::vector<int32_t> out;
    for (const auto& [c, info] : screens)
        if (info.padre == code) out.push_back(c);
    return out;
}

void Model::read_maps(const std::string& dir) {
    for (const auto& [code, info] : screens) {
        const bool map = info.tipo == layout::mappa || info.tipo == layout::mappa_rollunico ||
                         info.tipo == layout::mappa_castello_video || info.tipo == layout::slideaudio_mappa ||
                         info.tipo == layout::slideaudio_mappa_rollunico;
        const bool icon_map = info.tipo == layout::Brund_mappamenuicone;
        if (!map && !icon_map) continue;
        // The hot-spot map file is named after the screen's prefix.
        areas[code] = platform::load_hot_spot_map(dir + "/media/mappa/" + info.prefisso + "_sfd.hsp");
        const std::string c = std::to_string(code);
        // The same queries as the guide's, so the rows come in the same order.
        const std::string sql = map ? "select * from regioni where codice_menu=" + c
                                    : "select * from menu_icone INNER JOIN regioni ON (menu_icone.salto = "
                                      "regioni.salto) where menu_icone.codice_menu=" +
                                          c;
        for (const auto& r : harness::query(dir, sql)) {
            const auto hid = number_field(r, "hid"), salto = number_field(r, "salto");
            Region g;
            // A row with no hid gets -1. A row with no salto leaves salto empty, and an icon built
            // from it then jumps to 0.
            g.hid = hid ? int32_t(*hid) : -1;
            if (salto) g.salto = int32_t(*salto);
            if (icon_map) {
                const auto x = number_field(r, "x"), y = number_field(r, "y"), l = number_field(r, "l"),
                           a = number_field(r, "a");
                if (x && y && l && a) g.icon = Item{g.salto.value_or(0), *x, *y, *l, *a};
            }
            map_rows[code].push_back(g);
        }
    }
}

void Model::read_lists(const std::string& dir) {
    std::ifstream in(dir + "/media/utility/indice.tls", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (const platform::TreeFileRow& r : platform::parse_tree_file(bytes, 601).rows)
        index_rows.push_back({r.level, r.data, r.text});
    // The guide stops reading the texts at the first row without one: the rows after it have none.
    for (const auto& r : harness::query(dir, "select codice_testo from indice order by contatore")) {
        if (r.at("codice_testo").empty()) break;
        index_texts.push_back(std::stoi(r.at("codice_testo")));
    }
    // The index entries: rows of the curtain (tendina 1) with a text that is not the guide's own.
    struct Entry {
        int indent = 0, figli = 0, immagini = 0;
        int32_t salto = 0, padre = 0;
        std::string voce;
    };
    std::vector<Entry> entries;
    for (const auto& r : harness::query(dir, "select * from indice")) {
        auto num = [&r](const char* k) { return number_field(r, k); };
        const auto tendina = num("tendina"), code = num("codice_testo");
        // Rows of another curtain, rows lacking either number, and text codes 9999 and 99999 are
        // skipped one by one. A row lacking indent, salto or padre ends the reading for good, as
        // does reaching 601 entries.
        if (!tendina || !code || *tendina != 1 || *code == 9999 || *code == 99999) continue;
        const auto indent = num("indent"), salto = num("salto"), padre = num("padre");
        if (!indent || !salto || !padre || entries.size() >= 601) break;
        entries.push_back({int(*indent), int(num("figli").value_or(0)), int(num("immagini").value_or(0)),
                           int32_t(*salto), int32_t(*padre), r.at("voce")});
        // Only entries with a posizione go on the curtain, at that place.
        if (const auto at = num("posizione"))
            curtain.push_back({int(*indent), int(*at), int32_t(*salto), r.at("voce")});
    }
    // Adds depth first the entries at `level` under `parent` that have children or pictures, so
    // each subtree follows the row it hangs from.
    std::function<void(int32_t, int)> children = [&](int32_t parent, int level) {
        for (const Entry& e : entries) {
            if (album_rows.size() >= 601) return;
            if (e.indent != level || e.padre != parent || (e.figli != 1 && e.immagini != 1)) continue;
            // At level 1 these four jump codes are left out of the tree together with their
            // subtrees.
            if (level == 1 && (e.salto == 25 || e.salto == 33 || e.salto == 34 || e.salto == 35)) continue;
            album_rows.push_back({level, e.salto, e.voce});
            // The descent goes no deeper than level 4, and not under 314 at levels 1 and 2, so
            // those entries appear without their children.
            if (level < 4 && e.figli == 1 && !(e.salto == 314 && level <= 2)) children(e.salto, level + 1);
        }
    };
    for (const Entry& e : entries) {
        // Top rows are the level-0 entries whose immagini is not -1; both this loop and children()
        // stop adding at 601 rows.
        if (e.indent != 0 || e.immagini == -1 || album_rows.size() >= 601) continue;
        album_rows.push_back({0, e.salto, e.voce});
        children(e.salto, 1);
    }
    for (const auto& r : harness::query(dir, "select codice_scheda, img from immagini_schede order by posizione"))
        if (!r.at("codice_scheda").empty()) album_pictures[std::stoi(r.at("codice_scheda"))].push_back(r.at("img"));
}

const std::vector<Item>& Model::rows(const std::string& table, int32_t code) const {
    // The static empty vector lets a missing table or code still be returned by reference.
    static const std::vector<Item> none;
    auto t = tables.find(table);
    if (t == tables.end()) return none;
    auto it = t->second.find(code);
    return it == t->second.end() ? none : it->second;
}

// An unknown code gives -1, which ends the upward walks in ancestor_menu since they need a code
// above 0.
int32_t Model::padre(int32_t code) const {
    auto it = screens.find(code);
    return it == screens.end() ? -1 : it->second.padre;
}

int32_t Model::code_at_row(int32_t index) const {
    return index >= 0 && size_t(index) < row_codes.size() ? row_codes[size_t(index)] : -1;
}

std::string Model::tipo(int32_t code) const {
    auto it = screens.find(code);
    return it == screens.end() ? "" : it->second.tipo;
}

int32_t Model::ungrouped(int32_t code) const {
    if (tipo(code) != "raggruppamento") return code;
    // A grouping code maps to a code built from it: 52 gives 521, and any code whose digits begin
    // with 314 gives 31411.
    return std::to_string(code).rfind("314", 0) == 0 ? 31411 : code * 10 + 1;
}

std::pair<int32_t, std::vector<int32_t>> Model::sequence(int32_t card) const {
    const int32_t parent = padre(card);
    const std::string pt = tipo(parent);
    int32_t group = card;
    // Under a list kind or a grouping, the sequence is taken around the card's parent rather than
    // the card, and parents whose digits begin with 314 all share group 314.
    if (pt == "testo+icone+lista" || pt == "testo+lista" || pt == "testo+lista2" || pt == "raggruppamento")
        group = std::to_string(parent).rfind("314", 0) == 0 ? 314 : parent;
    std::vector<std::pair<std::pair<double, int32_t>, int32_t>> rows;
    // The sequence is every screen with the same padre as the group, the group included, that has
    // scorrimento 1; a group absent from the structure yields none.
    if (screens.count(group))
        for (const auto& [code, info] : screens)
            if (info.padre == padre(group) && info.in_sequence) rows.push_back({{info.order, code}, code});
    std::sort(rows.begin(), rows.end());
    std::vector<int32_t> codes;
    for (const auto& r : rows) codes.push_back(r.second);
    return {group, codes};
}

std::vector<Item> Model::spots(int32_t code) const {
    std::vector<Item> out = rows("hotspot_menu", code);
    // The main menu, code 0, adds no ancestors' spots.
    if (code == 0) return out;
    int32_t c = code;
    // Each step climbs one padre: for code 5 under 3 under 1 under 0, the padre table adds 3's
    // rows, the nonno table 1's, and the bisnonno step reaches 0 and adds nothing.
    for (const char* t : {"hotspot_menu_padre", "hotspot_menu_nonno", "hotspot_menu_bisnonno"}) {
        if (!screens.count(c)) break;
        c = padre(c);
        if (c > 0) {
            const auto& more = rows(t, c);
            out.insert(out.end(), more.begin(), more.end());
        }
        if (!screens.count(c)) break;
    }
    return out;
}

int32_t Model::ancestor_menu(const std::string& kind, int32_t code, const std::string& tipo) const {
    static const std::set<std::string> panorama_keys = {
        "panorama+menu",        "videoaudio+panorama+menu",      "videoaudio+panorama+menupadre",
        "videoaudio+menupadre", "videoaudio+panorama+menunonno", "videoaudio+panorama+menubisnonno"};
    static const std::set<std::string> card_keys = {"testo+menupadre", "testo+menunonno", "testo+menubisnonno"};
    // Only panoramas, video cards and text-image cards show an ancestor's menu, and only for these
    // tipo keys; a video card never does on plain "panorama+menu".
    bool shows = false;
    if (kind == kind::panorama) shows = panorama_keys.count(tipo) > 0;
    if (kind == kind::scheda_video) shows = panorama_keys.count(tipo) > 0 && tipo != "panorama+menu";
    if (kind == kind::scheda_testoimg) shows = card_keys.count(tipo) > 0;
    if (!shows) return -1;
    auto ends = [&](const char* tail) {
        const std::string t(tail);
        return tipo.size() >= t.size() && tipo.compare(tipo.size() - t.size(), t.size(), t) == 0;
    };
    // up counts padre steps: "panorama+menu" climbs 1, a "menupadre" tail 2, "menunonno" 3 and
    // "menubisnonno" 4. For code 40 under 4 under 1, a "menupadre" tail gives 1.
    int up = 1;
    if (ends("menupadre")) up = 2;
    if (ends("menunonno")) up = 3;
    if (ends("menubisnonno")) up = 4;
    int32_t c = code;
    // The walk stops at 0, or at -1 from an unknown code; -1 makes items() return nothing.
    for (int i = 0; i < up && c > 0; ++i) c = padre(c);
    return c;
}

std::vector<Item> Model::items(const std::string& kind, int32_t code) const {
    const std::string t = tipo(code);
    if (kind == kind::mainmenu) return rows("menu", 0);
    // A menu beside a text or a list shows its parent's items (the grandparent's on "menu+lista+testo").
    if (kind == kind::menu) {
        if (t == layout::menudoppio_testo || t == layout::menu_lista) return rows("menu", padre(code));
        if (t == layout::menu_lista_testo) return rows("menu", padre(padre(code)));
        return rows("menu", code);
    }
    if (kind == kind::menu_icone && t != layout::Brund_mappamenuicone) return rows("menu_icone", code);
    // The zoom-roll menu's parent's items over the stage (its own items are on its wide picture).
    if (kind == kind::menu_zoomroll) return rows("menu", padre(code));
    // The menu's own items and its parent's beside them.
    if (kind == kind::menunoroll_menuroll) {
        std::vector<Item> out = rows("menu", code);
        const auto& parents = rows("menu", padre(code));
        out.insert(out.end(), parents.begin(), parents.end());
        return out;
    }
    // Any other kind, or a tipo that shows no ancestor's menu, has no items.
    const int32_t a = ancestor_menu(kind, code, t);
    if (a >= 0) return rows("menu", a);
    return {};
}

}  // namespace explore
