#include "scenario/route_explorer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>

#include "engine/screen_names.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "harness/scenario.h"
#include "make-demo-title/demo_cards.h"
#include "make-demo-title/demo_panorama_screens.h"
#include "make-demo-title/demo_pictures.h"
#include "make-demo-title/demo_video_screens.h"
#include "platform/hot_spot_map.h"
#include "platform/panorama.h"
#include "platform/picture.h"
#include "platform/shapes.h"
#include "platform/tree_file.h"

namespace explore {

// ---------------------------------------------------------------- routes

std::string to_text(const Step& s) {
    std::ostringstream o;
    o << char(s.kind);
    switch (s.kind) {
        case Step::slow_move:
        case Step::jump:
        case Step::jump_back:
        case Step::drag:
            o << ' ' << s.x << ' ' << s.y;
            break;
        case Step::type:
            o << ' ' << s.name;
            break;
        case Step::later:
            o << ' ' << s.secs << ' ' << s.name;
            if (s.name == "click") o << ' ' << s.x << ' ' << s.y;
            break;
        case Step::click:
        case Step::double_click:
            break;
        case Step::command:
            o << ' ' << s.name;
            break;
        case Step::hold:
            o << ' ' << s.name << ' ' << s.n << ' ' << s.secs;
            break;
        case Step::thumb:
            o << ' ' << s.n << ' ' << s.y;
            break;
        case Step::open:
            o << ' ' << s.n;
            break;
        case Step::wait:
            if (s.secs < 0)
                o << " idle";
            else
                o << ' ' << s.secs;
            break;
    }
    return o.str();
}

std::string to_text(const Route& r) {
    std::string out;
    for (const Step& s : r) out += (out.empty() ? "" : "; ") + to_text(s);
    return out;
}

bool parse_route(const std::string& text, Route& out) {
    out.clear();
    std::istringstream all(text);
    std::string item;
    while (std::getline(all, item, ';')) {
        std::istringstream in(item);
        char k = 0;
        if (!(in >> k)) continue;  // an empty step
        Step s;
        s.kind = Step::Kind(k);
        switch (k) {
            case 'S':
            case 'J':
            case 'B':
            case 'G':
                if (!(in >> s.x >> s.y)) return false;
                break;
            case 'Y':
                if (!(in >> s.name)) return false;
                break;
            case 'L':
                if (!(in >> s.secs >> s.name)) return false;
                if (s.name == "click" && !(in >> s.x >> s.y)) return false;
                break;
            case 'C':
            case 'D':
                break;
            case 'K':
                if (!(in >> s.name)) return false;
                break;
            case 'H':
                if (!(in >> s.name >> s.n >> s.secs)) return false;
                break;
            case 'T':
                if (!(in >> s.n >> s.y)) return false;
                break;
            case 'O':
                if (!(in >> s.n)) return false;
                break;
            case 'W': {
                std::string v;
                if (!(in >> v)) return false;
                s.secs = v == "idle" ? -1 : std::stod(v);
                break;
            }
            default:
                return false;
        }
        out.push_back(s);
    }
    return true;
}

// ---------------------------------------------------------------- the title's tables

namespace {

// A number field of a row of a query; none when the field is missing or empty.
std::optional<double> number_field(const std::map<std::string, std::string>& r, const char* k) {
    auto it = r.find(k);
    if (it == r.end() || it->second.empty()) return std::nullopt;
    return std::stod(it->second);
}

// A rectangle of a table row: hit when x < px < x + l and y < py < y + a.
struct Item {
    int32_t salto = 0;
    double x = 0, y = 0, l = 0, a = 0;
    bool hit(int px, int py) const { return x < px && px < x + l && y < py && py < y + a; }
    harness::Point centre() const { return {int(x + l / 2), int(y + a / 2)}; }
};

struct ScreenInfo {
    int32_t padre = 0;
    std::string tipo;
    std::string prefisso;
    bool in_sequence = false;  // scorrimento 1: the row takes part in the cards' next and previous
    double order = 0;          // ord_indice
};

// A region of a map, or a row of the icon map (an icon joined to the region of its target).
struct Region {
    int32_t hid = 0;
    std::optional<int32_t> salto;
    std::optional<Item> icon;  // the icon's rectangle, on the icon map
};

// A row of the index or of the album: the card it opens (the album: whose pictures it shows).
struct ListRow {
    int level = 0;
    int32_t data = 0;
    std::string text;
};

// What the explorer knows of a title: read from its database, never from the engine.
struct Model {
    std::map<int32_t, ScreenInfo> screens;
    std::map<int32_t, int> row_of;  // code -> index of its first row in struttura
    // table -> codice_menu -> rows in the order the database returns them
    std::map<std::string, std::map<int32_t, std::vector<Item>>> tables;

    explicit Model(const std::string& dir) {
        int i = 0;
        for (const auto& r : harness::query(
                 dir, "select codice, padre, tipo, prefisso, scorrimento, ord_indice from struttura order by rowid")) {
            const int32_t code = std::stoi(r.at("codice"));
            if (!screens.count(code)) {
                screens[code] = {r.at("padre").empty() ? 0 : std::stoi(r.at("padre")), r.at("tipo"), r.at("prefisso"),
                                 number_field(r, "scorrimento").value_or(0) == 1,
                                 number_field(r, "ord_indice").value_or(0)};
                row_of[code] = i;
            }
            ++i;
        }
        for (const char* t : {"menu", "menu_icone", "hotspot_menu", "hotspot_menu_padre", "hotspot_menu_nonno",
                              "hotspot_menu_bisnonno"}) {
            auto& table = tables[t];
            for (const auto& r : harness::query(dir, std::string("select * from ") + t)) {
                auto num = [&r](const char* k) { return number_field(r, k); };
                auto cm = num("codice_menu"), salto = num("salto"), x = num("x"), y = num("y"), l = num("l"),
                     a = num("a");
                // The engine skips a row with an empty field, or a screen code past 16 bits; so
                // does the model.
                if (!cm || !salto || !x || !y || !l || !a || *cm > 32767 || *cm < -32768) continue;
                table[int32_t(*cm)].push_back({int32_t(*salto), *x, *y, *l, *a});
            }
        }
        // A map's regions, by the window each lights (a region's shape is the map's own picture).
        for (const auto& r :
             harness::query(dir, "select codice_menu, salto, x_sfd, y_sfd, l_roll, a_roll from regioni")) {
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
    // The help pages (the INI's pagine_help); each card's pictures by their place; the music
    // choice's track titles by their order; the chapters of the interactive video in frame order.
    int help_pages = 0;
    std::map<int, std::string> music_titles;
    struct Chapter {
        int32_t frame = 0, salto = 0;
        double x = 0, y = 0, l = 0, a = 0;
        bool hit(int px, int py) const { return x < px && px < x + l && y < py && py < y + a; }
    };
    std::vector<Chapter> chapters;
    // The curtain's items: the index entries, by level (indent), slot (posizione) and label.
    struct CurtainItem {
        int indent = 0, posizione = 0;
        int32_t salto = 0;
        std::string voce;
    };
    std::vector<CurtainItem> curtain;

    void read_pages(const std::string& dir) {
        std::ifstream ini(dir + "/miravo.ini");
        for (std::string line; std::getline(ini, line);)
            if (line.rfind("pagine_help=", 0) == 0) help_pages = std::atoi(line.c_str() + 12);
        for (const auto& r : harness::query(dir, "select ordine, musica from musica"))
            if (const auto k = number_field(r, "ordine")) music_titles[int(*k)] = r.at("musica");
        for (const auto& r : harness::query(dir, "select * from video_nilo order by frame")) {
            auto num = [&r](const char* k) { return number_field(r, k).value_or(0); };
            chapters.push_back(
                {int32_t(num("frame")), int32_t(num("salto")), num("x_hsp"), num("y_hsp"), num("l_hsp"), num("a_hsp")});
        }
    }
    // The pictures of a card's icon strip: its group's (the parent when it is a card of the same
    // layout, else the card), then those of each child of the group by ord_indice; twenty at most.
    std::vector<std::string> strip(int32_t code) const {
        const int32_t group = tipo(padre(code)) == "testo+icone+lista" ? padre(code) : code;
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
        if (out.size() > 20) out.resize(20);
        return out;
    }
    // The child cards of a card, as its icons list them (by code).
    std::vector<int32_t> children(int32_t code) const {
        std::vector<int32_t> out;
        for (const auto& [c, info] : screens)
            if (info.padre == code) out.push_back(c);
        return out;
    }
    std::map<int32_t, std::vector<Item>> regions;
    // The areas of each map's picture, and the rows that name them (the icon map's: its icons
    // joined to the regions of their targets), in the order the guide reads them.
    std::map<int32_t, platform::HotSpotMap> areas;
    std::map<int32_t, std::vector<Region>> map_rows;
    // The index's rows (its tree file) and the text of each (indice by contatore); the album's
    // rows, made from the index entries as the guide makes them, and each entry's pictures.
    std::vector<ListRow> index_rows;
    std::vector<int32_t> index_texts;
    std::vector<ListRow> album_rows;
    std::map<int32_t, std::vector<std::string>> album_pictures;

    void read_maps(const std::string& dir) {
        for (const auto& [code, info] : screens) {
            const bool map = info.tipo == layout::mappa || info.tipo == layout::mappa_rollunico ||
                             info.tipo == layout::mappa_castello_video || info.tipo == layout::slideaudio_mappa ||
                             info.tipo == layout::slideaudio_mappa_rollunico;
            const bool icon_map = info.tipo == layout::Brund_mappamenuicone;
            if (!map && !icon_map) continue;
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

    void read_lists(const std::string& dir) {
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
            if (!tendina || !code || *tendina != 1 || *code == 9999 || *code == 99999) continue;
            const auto indent = num("indent"), salto = num("salto"), padre = num("padre");
            if (!indent || !salto || !padre || entries.size() >= 601) break;
            entries.push_back({int(*indent), int(num("figli").value_or(0)), int(num("immagini").value_or(0)),
                               int32_t(*salto), int32_t(*padre), r.at("voce")});
            if (const auto at = num("posizione"))
                curtain.push_back({int(*indent), int(*at), int32_t(*salto), r.at("voce")});
        }
        std::function<void(int32_t, int)> children = [&](int32_t parent, int level) {
            for (const Entry& e : entries) {
                if (album_rows.size() >= 601) return;
                if (e.indent != level || e.padre != parent || (e.figli != 1 && e.immagini != 1)) continue;
                if (level == 1 && (e.salto == 25 || e.salto == 33 || e.salto == 34 || e.salto == 35)) continue;
                album_rows.push_back({level, e.salto, e.voce});
                if (level < 4 && e.figli == 1 && !(e.salto == 314 && level <= 2)) children(e.salto, level + 1);
            }
        };
        for (const Entry& e : entries) {
            if (e.indent != 0 || e.immagini == -1 || album_rows.size() >= 601) continue;
            album_rows.push_back({0, e.salto, e.voce});
            children(e.salto, 1);
        }
        for (const auto& r : harness::query(dir, "select codice_scheda, img from immagini_schede order by posizione"))
            if (!r.at("codice_scheda").empty()) album_pictures[std::stoi(r.at("codice_scheda"))].push_back(r.at("img"));
    }

    const std::vector<Item>& rows(const std::string& table, int32_t code) const {
        static const std::vector<Item> none;
        auto t = tables.find(table);
        if (t == tables.end()) return none;
        auto it = t->second.find(code);
        return it == t->second.end() ? none : it->second;
    }
    int32_t padre(int32_t code) const {
        auto it = screens.find(code);
        return it == screens.end() ? -1 : it->second.padre;
    }
    std::string tipo(int32_t code) const {
        auto it = screens.find(code);
        return it == screens.end() ? "" : it->second.tipo;
    }

    // The card a jump to a grouping row goes to: its first child (31411 for the codes that begin
    // with 314); any other code is its own.
    int32_t ungrouped(int32_t code) const {
        if (tipo(code) != "raggruppamento") return code;
        return std::to_string(code).rfind("314", 0) == 0 ? 31411 : code * 10 + 1;
    }

    // The card sequence of a card: the code standing for it (the card, or the list or grouping it
    // belongs to) and the siblings of that code that take part, in the order of ord_indice, then code.
    std::pair<int32_t, std::vector<int32_t>> sequence(int32_t card) const {
        const int32_t parent = padre(card);
        const std::string pt = tipo(parent);
        int32_t group = card;
        if (pt == "testo+icone+lista" || pt == "testo+lista" || pt == "testo+lista2" || pt == "raggruppamento")
            group = std::to_string(parent).rfind("314", 0) == 0 ? 314 : parent;
        std::vector<std::pair<std::pair<double, int32_t>, int32_t>> rows;
        if (screens.count(group))
            for (const auto& [code, info] : screens)
                if (info.padre == padre(group) && info.in_sequence) rows.push_back({{info.order, code}, code});
        std::sort(rows.begin(), rows.end());
        std::vector<int32_t> codes;
        for (const auto& r : rows) codes.push_back(r.second);
        return {group, codes};
    }

    // The rectangle spots of a screen: its own, then its parent's, grandparent's and great-grandparent's.
    std::vector<Item> spots(int32_t code) const {
        std::vector<Item> out = rows("hotspot_menu", code);
        if (code == 0) return out;
        int32_t c = code;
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

    // The code of the ancestor whose menu a screen of `kind` and layout key `tipo` shows beside
    // its content (the parent for "...+menu", then one more level for each of "padre", "nonno",
    // "bisnonno"); -1 when the screen shows none.
    int32_t ancestor_menu(const std::string& kind, int32_t code, const std::string& tipo) const {
        static const std::set<std::string> panorama_keys = {
            "panorama+menu",        "videoaudio+panorama+menu",      "videoaudio+panorama+menupadre",
            "videoaudio+menupadre", "videoaudio+panorama+menunonno", "videoaudio+panorama+menubisnonno"};
        static const std::set<std::string> card_keys = {"testo+menupadre", "testo+menunonno", "testo+menubisnonno"};
        bool shows = false;
        if (kind == kind::panorama) shows = panorama_keys.count(tipo) > 0;
        if (kind == kind::scheda_video) shows = panorama_keys.count(tipo) > 0 && tipo != "panorama+menu";
        if (kind == kind::scheda_testoimg) shows = card_keys.count(tipo) > 0;
        if (!shows) return -1;
        auto ends = [&](const char* tail) {
            const std::string t(tail);
            return tipo.size() >= t.size() && tipo.compare(tipo.size() - t.size(), t.size(), t) == 0;
        };
        int up = 1;
        if (ends("menupadre")) up = 2;
        if (ends("menunonno")) up = 3;
        if (ends("menubisnonno")) up = 4;
        int32_t c = code;
        for (int i = 0; i < up && c > 0; ++i) c = padre(c);
        return c;
    }

    // The items that a click on the screen (kind, code) may open, in the order the engine tests them.
    std::vector<Item> items(const std::string& kind, int32_t code) const {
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
        const int32_t a = ancestor_menu(kind, code, t);
        if (a >= 0) return rows("menu", a);
        return {};
    }
};

// ---------------------------------------------------------------- the rich title

// A plate of the kind a menu's items stand on, with its label, at (x, y), w x h pixels.
void draw_plate(cairo_t* cr, double x, double y, double w, double h, const char* label) {
    platform::rounded_rect(cr, x + 1, y + 1, w - 2, h - 2, 7);
    cairo_set_source_rgb(cr, 0.99, 0.96, 0.90);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.72, 0.36, 0.22);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 17);
    cairo_set_source_rgb(cr, 0.22, 0.16, 0.12);
    cairo_move_to(cr, x + 16, y + h / 2 + 6);
    cairo_show_text(cr, label);
}

// The picture at `from` with a plate labelled `label` at `plate` (none without a label), as the
// bytes of a .bmp, or of a .jpg when `jpg`; drawn once, each walk's copy takes the same bytes.
const std::string& page_with_plate(const std::string& from, const harness::Rect& plate, const char* label, bool jpg) {
    static std::map<std::string, std::string> made;
    const std::string key = from + (label ? label : "") + (jpg ? ".jpg" : ".bmp");
    if (auto it = made.find(key); it != made.end()) return it->second;
    std::string& bytes = made[key];
    const platform::Picture page = platform::load_picture(from);
    if (!page) {
        ADD_FAILURE() << "rich title: cannot read " << from;
        return bytes;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page->width, page->height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, page->surface, 0, 0);
    cairo_paint(cr);
    if (label) draw_plate(cr, plate.x, plate.y, plate.l, plate.a, label);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const std::string temp =
        std::filesystem::temp_directory_path().string() + "/guida-rich-page-" + std::to_string(::getpid());
    std::string error;
    if (jpg ? demo::save_jpg(s, temp, error) : demo::save_bmp(s, temp, error)) {
        std::ifstream in(temp, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    } else {
        ADD_FAILURE() << "rich title: " << error;
    }
    std::filesystem::remove(temp);
    cairo_surface_destroy(s);
    return bytes;
}

// Under the Brenta's card (on its grandparent's menu, the Schede), a card on its great-grandparent's
// menu and under that one a card on its great-great-grandparent's: the same menu, whose item
// "Ville venete" stays lit on both. Each card stands on its parent's card page, the Schede's page
// with their menu beside the text; a plate on the page of the card above leads to each.
void add_ancestor_menu_cards(const std::string& dir) {
    using namespace demo::cards;
    const harness::Rect plate{16, 344, 208, 40};
    auto spot = [&](int on, int to) {
        return "(" + std::to_string(on) + ", " + std::to_string(to) + ", " + std::to_string(plate.x) + ", " +
               std::to_string(plate.y) + ", " + std::to_string(plate.l) + ", " + std::to_string(plate.a) + ")";
    };
    // The card's own entry in the Schede's menu: the item of the branch it lies in, Ville venete.
    auto own_entry = [](int code) {
        return "INSERT INTO menu SELECT codice_menu, " + std::to_string(code) +
               ", x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu, x2_roll, y2_roll, l2_roll, "
               "a2_roll, x2_menu, y2_menu, x_dida, y_dida FROM menu WHERE codice_menu = " +
               std::to_string(kSection) + " AND salto = " + std::to_string(kInDepth) + "; ";
    };
    const int stra = kAncestorCard * 10 + 1, mira = stra * 10 + 1;
    const std::string sql =
        "INSERT INTO struttura (codice, prefisso, testo, padre, tipo, scorrimento, ord_indice) VALUES (" +
        std::to_string(stra) + ", 'stra', 'Villa Pisani a Stra', " + std::to_string(kAncestorCard) +
        ", 'testo+menunonno', 0, 1), (" + std::to_string(mira) + ", 'mira', 'Le ville di Mira', " +
        std::to_string(stra) + ", 'testo+menubisnonno', 0, 1); " + own_entry(stra) + own_entry(mira) +
        "INSERT INTO hotspot_menu (codice_menu, salto, x, y, l, a) VALUES " + spot(kAncestorCard, stra) + ", " +
        spot(stra, mira) + ";";
    if (const std::string e = harness::run_sql(dir, sql); !e.empty()) ADD_FAILURE() << "rich title: " << e;
    const std::string sfondi = dir + "/media/sfondi/";
    const std::string schede = harness::demo_title_dir() + "/media/sfondi/schede_sfd.jpg";
    // The parents' card pages: the Schede's page again, the Brenta's with the plate to Mira.
    harness::replace_file(sfondi + "brenta_sch.bmp", page_with_plate(schede, plate, "Le ville di Mira", false));
    harness::replace_file(sfondi + "stra_sch.bmp", page_with_plate(schede, plate, nullptr, false));
    // The Brenta's card stands on the Schede's picture itself: its plate leads to Villa Pisani.
    harness::replace_file(sfondi + "schede_sfd.jpg", page_with_plate(schede, plate, "Villa Pisani a Stra", true));
    const std::string text = dir + "/media/text/";
    harness::replace_file(text + std::to_string(stra * 10 + 1) + ".atx",
                          "<p><b>Villa Pisani</b></p>\n<p>A Stra la villa dei Pisani guarda il Brenta con le sue "
                          "sale affrescate, le scuderie e il labirinto di siepi del parco.</p>\n<p>Sulla pagina "
                          "resta illuminata la voce Ville venete delle Schede, tre livelli sopra questa scheda.</p>\n");
    std::string long_text = "<p><b>Le ville di Mira</b></p>\n";
    for (int i = 1; i <= 30; ++i)
        long_text += "<p>" + std::to_string(i) +
                     ". Lungo il Naviglio del Brenta, a Mira, le ville dei mercanti veneziani si affacciano "
                     "sull'acqua: barchesse, oratori e giardini che il burchiello sfiora passando.</p>\n";
    harness::replace_file(text + std::to_string(mira * 10 + 1) + ".atx", long_text);
}

// The copy of the demo that adds what the demo lacks: a panorama whose menu holds
// its parent, a text card, a panorama and a video card on each layout of an ancestor's
// menu (the video card's layouts name no menu four levels up), long texts (on a card, on a
// lead-in's final card, at the index's top), and the icon menus' fly-in (the INI switch `fast` off).
std::string make_rich_title() {
    const std::string dir = harness::copy_of_demo_title();
    // Two panoramas under the piazza, items of the Panorami menu beside it: the first shows
    // that menu as its grandparent's (it holds its parent, the piazza), the second as its
    // great-grandparent's (it holds its parent, the first).
    const std::string sql =
        "INSERT INTO struttura (codice, prefisso, testo, padre, tipo, scorrimento, ord_indice) VALUES "
        "(7011, 'piazza', 'Piazza dall''alto', 701, 'videoaudio+panorama+menupadre', 0, 3), "
        "(70111, 'piazza', 'Il campanile', 7011, 'videoaudio+panorama+menunonno', 0, 4); "
        "INSERT INTO menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu) "
        "VALUES (700, 7011, 372, 228, 240, 40, 1, 0, 0, 240, 40, 372, 228), "
        "(700, 70111, 372, 278, 240, 40, 1, 0, 40, 240, 40, 372, 278); "
        // Under them, a video card on its grandparent's menu (a spot beside the first panorama's
        // box leads there) and a panorama on its great-grandparent's.
        "INSERT INTO struttura (codice, prefisso, testo, padre, tipo, scorrimento, ord_indice) VALUES "
        "(7013, 'tevere', 'Il fiume dall''alto', 7011, 'videoaudio+menunonno', 0, 6), "
        "(7014, 'piazza', 'Dal campanile', 70111, 'videoaudio+panorama+menubisnonno', 0, 8); "
        "INSERT INTO hotspot_menu (codice_menu, salto, x, y, l, a) VALUES (7011, 7013, 90, 420, 60, 20);";
    if (const std::string e = harness::run_sql(dir, sql); !e.empty()) ADD_FAILURE() << "rich title: " << e;
    add_ancestor_menu_cards(dir);
    // The icon menus build themselves icon by icon.
    harness::set_ini(dir, "fast", "1");
    // A long text: Roma's, forty times over.
    const std::string roma = dir + "/media/text/1011.atx";
    std::ifstream in(roma, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string longer;
    for (int i = 0; i < 40; ++i) longer += text;
    harness::replace_file(roma, longer);
    // The same long text on the final card of a lead-in (510).
    harness::replace_file(dir + "/media/text/5101.atx", longer);
    // The texts the index lists at its top, each its own paragraphs thirty times over: one opened
    // from the index scrolls.
    for (const char* top : {"9999", "1000", "2000", "3000", "99999"}) {
        const std::string path = dir + "/media/text/" + top + ".atx";
        std::string once;
        {
            std::ifstream own(path, std::ios::binary);
            once.assign(std::istreambuf_iterator<char>(own), {});
        }
        if (once.empty()) ADD_FAILURE() << "rich title: no text " << path;
        std::string many;
        for (int i = 0; i < 30; ++i) many += once;
        harness::replace_file(path, many);
    }
    return dir;
}

// The rich title whose ancestors' menus have their second pieces inside their items, where the
// pointer may come onto a piece still lit beside the parent's.
std::string make_pieces_title() {
    const std::string dir = make_rich_title();
    const std::string sql =
        "update menu set x2_roll = coalesce(x2_roll, x_roll), y2_roll = coalesce(y2_roll, y_roll), l2_roll = "
        "coalesce(l2_roll, 24), a2_roll = coalesce(a2_roll, a_roll), x2_menu = x_menu + 100, y2_menu = y_menu "
        "where codice_menu in (" +
        std::to_string(demo::kMoreVideoCode) + ", " + std::to_string(demo::kPanoramaMenuCode) + ", " +
        std::to_string(demo::cards::kSection) + ")";
    if (const std::string e = harness::run_sql(dir, sql); !e.empty()) ADD_FAILURE() << "pieces title: " << e;
    return dir;
}

}  // namespace

const char* title_name(Title t) { return t == Title::demo ? "demo" : t == Title::rich ? "rich" : "pieces"; }

std::optional<Title> title_named(const std::string& name) {
    for (Title t : {Title::demo, Title::rich, Title::pieces})
        if (name == title_name(t)) return t;
    return std::nullopt;
}

std::string title_dir(Title t) {
    // A guide started on a copy removes the copy when it ends: each walk makes its own.
    return t == Title::demo ? harness::demo_title_dir() : t == Title::rich ? make_rich_title() : make_pieces_title();
}

// ---------------------------------------------------------------- the walk

namespace {

double now_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// The kinds of cards whose text pane and list a forward open shows from the top.
bool is_card(const std::string& kind) { return kind.rfind("scheda", 0) == 0; }

// A control on show, by name and index.
std::string control_name(const platform::Control& c) {
    return c.Name + (c.Index >= 0 ? "(" + std::to_string(c.Index) + ")" : "");
}

// What the walks of a set reached, kept across walks until reset_reach().
struct ReachLog {
    size_t walks = 0, steps = 0;
    std::map<Title, const Model*> models;
    std::map<Title, std::map<int32_t, std::set<std::string>>> shown;  // code -> the kinds it showed as
    std::map<Title, std::set<std::string>> kinds;                     // every kind on show, codes or not
    std::map<std::string, int> commands;                              // drawn
    std::map<std::string, int> clicked;                               // control under a press
    std::map<std::string, int> dragged;                               // control under a drag's press
    std::set<std::string> offered;                                    // on show at a step's start
    std::map<std::string, int> gestures;                              // typed words, scheduled input
    std::map<std::string, int> judged;                                // clicks judged, by what was clicked
    std::map<Title, std::set<int32_t>> landed;  // screens whose open or build scheduled input landed in
    // The moments after the click on an item that scheduled input was set for, by the item's screen
    // (quarter seconds of the first five).
    std::map<Title, std::map<int32_t, std::set<int>>> later_moments;
    std::map<Title, std::map<int32_t, double>> coming_in;  // the longest open-to-built time seen, by screen
};

ReachLog& reach_log() {
    static ReachLog r;
    return r;
}

// A control's name without its index: the reach counts controls, not elements.
std::string base_name(const platform::Control& c) { return c.Name.empty() ? "(window)" : c.Name; }

struct OpenRecord {
    std::string kind;
    int32_t code = 0;
    uint64_t generation = 0;
    bool forward = true;  // not opened by a back step
    double at = 0;        // virtual time of the open
    bool built = false;
    bool from_list = false;  // opened by a click on a row of the text list
};

class Walker {
public:
    Walker(Title t, uint64_t seed)
        : title_(t),
          dir_(title_dir(t)),
          model_(model_of(t, dir_)),
          rng_(seed),
          s_((print_file(), std::make_unique<harness::Scenario>(dir_))) {
        reach_log().models[t] = &model_;
        hook_kinds();
    }
    ~Walker() {
        s_->rt().loop().cancel(bound_id_);
        s_.reset();
        std::remove(print_file().c_str());
    }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // Printing writes a PDF file of the walker's own, not to a printer.
    static const std::string& print_file() {
        static const std::string path = [] {
            const std::string p = "/tmp/guida-explore-print-" + std::to_string(::getpid()) + ".pdf";
            setenv("GUIDA_PRINT_TO_PDF", p.c_str(), 1);
            return p;
        }();
        return path;
    }

    // The start and the end of a walk run under a watch as every step does: a window that input
    // scheduled by the last step opens there (the exit question, a message box) is answered, and
    // a start or an end that holds the guide is a finding.
    std::optional<Finding> start() {
        StepWatch watch(*this, 11.0, "the walk's start");
        s_->start();
        hook_kinds();
        s_->advance(1.0);
        settle(10.0);
        return take();
    }

    // One random step from what is on the stage, walked and checked.
    // One gesture: a step drawn from what is on the stage; a click mostly aimed first (a glide
    // or a jump onto a point of interest); then, as often as not, time until the screen is idle.
    std::optional<Finding> random_step(Route& route) {
        std::vector<Step> gesture;
        if (route.empty() && chance(0.7)) {
            // Half the walks begin on a screen of the title's tree, as a link there would open it;
            // half of those on a screen that shows an ancestor's menu beside its own content.
            std::vector<int32_t> codes, beside;
            for (const auto& [code, info] : model_.screens) {
                codes.push_back(code);
                for (const char* k : {kind::panorama, kind::scheda_video, kind::scheda_testoimg})
                    if (model_.ancestor_menu(k, code, info.tipo) >= 0) {
                        beside.push_back(code);
                        break;
                    }
            }
            std::vector<int32_t> from = !beside.empty() && chance(0.5) ? beside : codes;
            // Mostly a screen the walks of the set have not shown yet.
            std::vector<int32_t> fresh;
            for (int32_t c : from)
                if (unreached(c)) fresh.push_back(c);
            if (!fresh.empty() && chance(0.8)) from = fresh;
            Step open;
            open.kind = Step::open;
            open.n = from[size_t(pick(int(from.size())))];
            Step idle;
            idle.kind = Step::wait;
            idle.secs = -1;
            for (const Step& step : {open, idle}) {
                route.push_back(step);
                if (auto f = run(step)) return f;
            }
            return std::nullopt;
        }
        // On a screen with a menu, now and then the impatient user's flick: onto an item, straight
        // onto another and back, and a click; most often where an ancestor's menu stands beside the
        // content, whose items the pointer crosses on its way to the screen's own.
        if (settled()) {
            Guide& g = s_->g();
            const std::vector<Item> items = model_.items(g.screen_kind, g.current_code);
            const bool beside = model_.ancestor_menu(g.screen_kind, g.current_code, model_.tipo(g.current_code)) >= 0;
            // The menus whose parent's menu stands beside their own, where the screen's own item
            // answers nothing: something of the screen lit (a tile of the wide picture, an item),
            // then straight onto the own item in the parent's menu, and a click.
            const bool own_item_beside =
                g.screen_kind == kind::menu_zoomroll || g.screen_kind == kind::menunoroll_menuroll;
            if (own_item_beside && !items.empty() && chance(0.4)) {
                gesture = light_and_jump(items, g.current_code);
                if (chance(0.5)) gesture.push_back(idle_step());
                for (const Step& step : gesture) {
                    route.push_back(step);
                    if (auto f = run(step)) return f;
                }
                return std::nullopt;
            }
            if (items.size() >= 2 && chance(beside ? 0.25 : 0.05)) {
                gesture = flick(items);
                if (chance(0.5)) gesture.push_back(idle_step());
                for (const Step& step : gesture) {
                    route.push_back(step);
                    if (auto f = run(step)) return f;
                }
                return std::nullopt;
            }
        }
        // Now and then a look elsewhere and back: a command or two, then back (to the index: a row of it
        // clicked), so that what a back step brings is judged on every kind of screen.
        if (settled() && chance(0.05)) {
            std::vector<std::string> away;
            for (const char* name : {"mainmenu", "musica", "aiuto", "indice"})
                if (platform::Control* c = command(name); c && c->shown()) away.push_back(name);
            if (!away.empty()) {
                Step go;
                go.kind = Step::command;
                go.name = away[size_t(pick(int(away.size())))];
                gesture = {go, idle_step()};
                if (chance(0.5)) {
                    Step more = go;
                    more.name = away[size_t(pick(int(away.size())))];
                    gesture.push_back(more), gesture.push_back(idle_step());
                }
                Step back;
                back.kind = Step::command;
                back.name = "indietro";
                gesture.push_back(back), gesture.push_back(idle_step());
                for (const Step& step : gesture) {
                    route.push_back(step);
                    if (auto f = run(step)) return f;
                }
                if (s_->g().screen_kind == kind::indice && settled() && chance(0.6)) {
                    Step move;
                    move.kind = Step::jump;
                    const harness::Point p = index_row_point();
                    move.x = p.x, move.y = p.y;
                    Step click;
                    click.kind = Step::click;
                    for (const Step& step : {move, click, idle_step()}) {
                        route.push_back(step);
                        if (auto f = run(step)) return f;
                    }
                }
                return std::nullopt;
            }
        }
        // Now and then what only a few screens offer: the curtain dropped from the top edge and one of
        // its items clicked; on the index, the album with a row and a thumbnail clicked; on the
        // interactive video, a chapter title.
        if (settled() && chance(is_card(s_->g().screen_kind) && s_->g().main.numero_img.shown() ? 0.12 : 0.04))
            return rare_gesture(route);
        // Near its end a walk may leave the guide as a user does: "Uscita", then "Esci".
        if (steps_total_ > 0 && route.size() + 10 >= size_t(steps_total_) && settled() && chance(0.05) &&
            g_shown(s_->g().main.lbl_uscita)) {
            Step leave;
            leave.kind = Step::command;
            leave.name = "uscita-esci";
            route.push_back(leave);
            return run(leave);
        }
        // Now and then a link of a text opens a screen (most often one not shown yet).
        if (settled() && chance(0.03)) {
            std::vector<int32_t> fresh;
            for (const auto& [code, info] : model_.screens)
                if (unreached(code)) fresh.push_back(code);
            if (!fresh.empty()) {
                Step open;
                open.kind = Step::open;
                open.n = fresh[size_t(pick(int(fresh.size())))];
                for (const Step& step : {open, idle_step()}) {
                    route.push_back(step);
                    if (auto f = run(step)) return f;
                }
                return std::nullopt;
            }
        }
        // Now and then a link opens a screen while input is scheduled into its coming in: the screen
        // with the most moments of its coming in not tried yet, at one of them.
        if (settled() && chance(0.04)) {
            int most = 0;
            std::vector<int32_t> least;
            for (const auto& [code, info] : model_.screens) {
                const int untried = untried_moments(code);
                if (untried > most) most = untried, least.clear();
                if (untried == most) least.push_back(code);
            }
            if (!least.empty()) {
                Step open;
                open.kind = Step::open;
                open.n = least[size_t(pick(int(least.size())))];
                Step later = later_step();
                later.secs = later_moment(open.n);
                Step wait;
                wait.kind = Step::wait;
                wait.secs = later.secs + 0.5;
                for (const Step& step : {later, open, wait}) {
                    route.push_back(step);
                    if (auto f = run(step)) return f;
                }
                return std::nullopt;
            }
        }
        Step s = draw();
        if (s.kind == Step::drag) {
            // A drag begins on what drags: the pointer goes there first.
            const std::optional<harness::Point> at = drag_start();
            if (!at) {
                s = wait_step();
            } else {
                Step move;
                move.kind = Step::jump;
                move.x = at->x, move.y = at->y;
                gesture.push_back(move);
                s.x = std::clamp(at->x + pick(241) - 120, 1, 638);
                s.y = std::clamp(at->y + pick(241) - 120, 1, 478);
            }
        }
        if (s.kind == Step::later) {
            // Scheduled input, then an aimed click (or a command) that starts what it lands in: most
            // often on an item, whose open and build have waits of their own.
            harness::Point p = aim();
            // Most often the click is on an item: the likelier one whose screen has had scheduled
            // input at fewer moments of its coming in, and the input set for a moment (a quarter of
            // a second of the first five) not tried on that screen yet.
            if (settled() && s.secs > 0 && chance(0.6)) {
                std::vector<const Item*> weighted;
                const std::vector<Item> items = open_items();
                for (const Item& i : items)
                    for (int k = 1 + untried_moments(i.salto); k > 0; --k) weighted.push_back(&i);
                if (!weighted.empty()) {
                    const Item& to = *weighted[size_t(pick(int(weighted.size())))];
                    p = to.centre();
                    s.secs = later_moment(to.salto);
                }
            }
            // An impatient user clicks again, now and then, soon after.
            gesture.push_back(s);
            double longest = s.secs;
            if (s.secs > 0 && chance(0.3)) {
                Step again = later_step();
                again.secs = s.secs + (1 + pick(12)) * 0.05;
                longest = again.secs;
                gesture.push_back(again);
            }
            Step move;
            move.kind = Step::jump;
            move.x = p.x, move.y = p.y;
            Step then;
            then.kind = Step::click;
            const std::vector<std::string> shown = commands_shown();
            if (!shown.empty() && chance(0.3)) {
                then.kind = Step::command;
                then.name = shown[size_t(pick(int(shown.size())))];
            } else {
                gesture.push_back(move);
            }
            gesture.push_back(then);
            Step wait;
            wait.kind = Step::wait;
            wait.secs = longest + 0.5;
            gesture.push_back(wait);
            for (const Step& step : gesture) {
                route.push_back(step);
                if (auto f = run(step)) return f;
            }
            return std::nullopt;
        }
        if ((s.kind == Step::click || s.kind == Step::double_click) && chance(0.6)) {
            const harness::Point p = aim();
            Step move;
            move.kind = chance(0.5) ? Step::jump : Step::slow_move;
            move.x = p.x, move.y = p.y;
            gesture.push_back(move);
        }
        gesture.push_back(s);
        if (s.kind != Step::wait && chance(0.5)) {
            Step idle;
            idle.kind = Step::wait;
            idle.secs = -1;
            gesture.push_back(idle);
        }
        for (const Step& step : gesture) {
            route.push_back(step);
            if (auto f = run(step)) return f;
        }
        return std::nullopt;
    }

    // The steps of a gesture run one by one, each drawn from what the one before left on show.
    std::optional<Finding> run_steps(Route& route, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            route.push_back(step);
            if (auto f = run(step)) return f;
        }
        return std::nullopt;
    }
    static Step step_to(Step::Kind k, harness::Point p) {
        Step s;
        s.kind = k;
        s.x = p.x, s.y = p.y;
        return s;
    }
    static Step click_step() {
        Step s;
        s.kind = Step::click;
        return s;
    }
    // The middle of a control on the stage.
    harness::Point middle(const platform::Control& c) {
        const harness::Point p = harness::inside(s_->g(), c, 0, 0);
        return {p.x + c.Width / 30, p.y + c.Height / 30};
    }

    static Step command_step(const std::string& name) {
        Step s;
        s.kind = Step::command;
        s.name = name;
        return s;
    }

    std::optional<Finding> rare_gesture(Route& route) {
        Guide& g = s_->g();
        auto& m = g.main;
        // A card's picture shown full size, paged and closed; the main menu and back: the card comes
        // back on the picture it showed. Now and then on a picture card a link opens first (those after
        // a slide show are seldom at rest in a walk).
        if (!is_card(g.screen_kind) && chance(0.15)) {
            std::vector<int32_t> picture_cards;
            for (const auto& [code, info] : model_.screens)
                if (info.tipo == "slide+img+icone") picture_cards.push_back(code);
            if (!picture_cards.empty()) {
                Step open;
                open.kind = Step::open;
                open.n = picture_cards[size_t(pick(int(picture_cards.size())))];
                if (auto f = run_steps(route, {open, idle_step()})) return f;
            }
        }
        if (m.fx_roll1.shown() && m.numero_img.shown() && is_card(g.screen_kind) && settled() && chance(0.5)) {
            if (auto f = run_steps(route, {step_to(Step::jump, middle(m.fx_roll1)), click_step(), idle_step()}))
                return f;
            if (!m.fullpict.shown()) return std::nullopt;
            ++reach_log().gestures["a picture full size, paged, closed, away and back on " + g.screen_kind];
            std::vector<Step> rest;
            if (m.scrollnext_full.shown())
                rest = {step_to(Step::jump, middle(m.scrollnext_full)), click_step(), idle_step()};
            for (const Step& s : {step_to(Step::jump, {320, 240}), click_step(), idle_step(), command_step("mainmenu"),
                                  idle_step(), command_step("indietro"), idle_step()})
                rest.push_back(s);
            return run_steps(route, rest);
        }
        // The index left and brought back: a text read down first (the restore hands its scroll on),
        // a word searched now and then, the index left for a screen the history keeps no entry of and
        // now and then for another index, then back, and a row clicked (most often one whose text
        // scrolls): its text starts at its first line, the word is the one left.
        if (m.lbl_indice.shown() && g.screen_kind != kind::indice && g.screen_kind != kind::album && chance(0.4)) {
            std::vector<Step> steps;
            if (m.testo[0].shown() && m.scrolldown[0].shown()) {
                Step read;
                read.kind = Step::hold;
                read.name = "down";
                read.secs = 2;
                steps.push_back(read);
            }
            steps.push_back(command_step("indice"));
            steps.push_back(idle_step());
            if (chance(0.5)) {
                Step word;
                word.kind = Step::type;
                static const char* kWords[] = {"Roma", "Venezia", "chiesa", "la"};
                word.name = kWords[pick(4)];
                steps.push_back(word);
                steps.push_back(idle_step());
            }
            const bool again = chance(0.5);
            steps.push_back(command_step(again || chance(0.5) ? (chance(0.5) ? "musica" : "aiuto") : "mainmenu"));
            steps.push_back(idle_step());
            if (again) steps.push_back(command_step("indice")), steps.push_back(idle_step());
            steps.push_back(command_step("indietro"));
            steps.push_back(idle_step());
            if (auto f = run_steps(route, steps)) return f;
            if (g.screen_kind != kind::indice || !settled()) return std::nullopt;
            return run_steps(route, {step_to(Step::jump, index_row_point()), click_step(), idle_step()});
        }
        if (g.screen_kind == kind::scheda_videomenu && !model_.chapters.empty() && chance(0.7)) {
            const Model::Chapter& c = model_.chapters[size_t(pick(int(model_.chapters.size())))];
            const harness::Point p{int(c.x + c.l / 2), int(c.y + c.a / 2)};
            return run_steps(route, {step_to(Step::slow_move, p), click_step(), idle_step()});
        }
        if ((g.screen_kind == kind::indice || g.screen_kind == kind::album) && chance(0.6)) {
            if (g.screen_kind == kind::indice)
                if (auto f = run_steps(route, {step_to(Step::jump, {519, 19}), click_step(), idle_step()})) return f;
            for (int k = 0; k < 4 && g.screen_kind == kind::album && settled(); ++k) {
                const platform::TreeList& list = m.lista_album;
                const int32_t first = list.TopIndex(), last = std::max(first, list.LastVisible());
                // Most often a row in view whose entry has pictures (a click on a row opens its children).
                std::vector<int32_t> in_view, with;
                int16_t rect[4];
                // A row inside a closed branch has its shown ancestor's place: it is not in view.
                int last_top = -1;
                for (int32_t r = first; r <= last && size_t(r) < model_.album_rows.size(); ++r) {
                    if (!list.ItemRect(r, 16, rect) || rect[1] == last_top) continue;
                    last_top = rect[1];
                    in_view.push_back(r);
                    if (model_.album_pictures.count(model_.album_rows[size_t(r)].data)) with.push_back(r);
                }
                if (in_view.empty()) break;
                const bool pictures = !with.empty() && chance(0.7);
                const int32_t row =
                    pictures ? with[size_t(pick(int(with.size())))] : in_view[size_t(pick(int(in_view.size())))];
                list.ItemRect(row, 16, rect);
                const harness::Point corner = harness::inside(g, list, 0, 0);
                // On its text, or on its mark (which opens its children).
                const int x = pictures || chance(0.5) ? std::min(int(rect[2]) - 2, int(rect[0]) + 20)
                                                      : std::max(1, int(rect[0]) - 9);
                const harness::Point p{corner.x + x, corner.y + (rect[1] + rect[3]) / 2};
                if (auto f = run_steps(route, {step_to(Step::jump, p), click_step(), idle_step()})) return f;
                if (m.icona.exists(1) && m.icona[1].shown() && chance(0.6)) {
                    std::vector<int> shown;
                    for (int i = 1; i <= 16; ++i)
                        if (m.icona.exists(i) && m.icona[i].shown()) shown.push_back(i);
                    const harness::Point at = middle(m.icona[shown[size_t(pick(int(shown.size())))]]);
                    return run_steps(route, {step_to(Step::jump, at), click_step(), idle_step()});
                }
            }
            return std::nullopt;
        }
        // The curtain: the pointer into the top band, along a bar item, down its panel onto an item
        // (deeper now and then), and a click; now and then straight after a command, while the screen
        // it opens waits for its build.
        std::vector<Step> lead;
        const std::vector<std::string> shown = commands_shown();
        if (!shown.empty() && chance(0.4)) {
            // Back most often: it brings screens whose builds are long (a panorama, an icon menu's fly-in).
            const std::string c =
                chance(0.5) && command("indietro")->shown() ? "indietro" : shown[size_t(pick(int(shown.size())))];
            if (c.rfind("uscita", 0) != 0) lead.push_back(command_step(c));
        }
        const bool hurried = !lead.empty();
        lead.push_back(step_to(Step::jump, {40 + pick(560), 3}));
        if (!hurried) lead.push_back(idle_step());
        if (auto f = run_steps(route, lead)) return f;
        std::vector<platform::Control*> bar;
        for (int i = 0; i < 8; ++i)
            if (m.voce_tenda.exists(i) && m.voce_tenda[i].shown()) bar.push_back(&m.voce_tenda[i]);
        if (bar.empty()) return std::nullopt;
        harness::Point at = middle(*bar[size_t(pick(int(bar.size())))]);
        if (auto f = run_steps(route, {step_to(Step::slow_move, at)})) return f;
        auto panel_items = [](auto& labels, int count) {
            std::vector<platform::Control*> out;
            for (int i = 0; i < count; ++i)
                if (labels.exists(i) && labels[i].shown() && !labels[i].Caption.empty()) out.push_back(&labels[i]);
            return out;
        };
        for (int level = 1; level <= 4 && chance(level == 1 ? 0.8 : 0.5); ++level) {
            const std::vector<platform::Control*> items = level == 1   ? panel_items(m.voce_tenda_aperta, 25)
                                                          : level == 2 ? panel_items(m.voce_tenda_aperta2, 24)
                                                          : level == 3 ? panel_items(m.voce_tenda_aperta3, 15)
                                                                       : panel_items(m.voce_tenda_aperta4, 16);
            if (items.empty()) break;
            const harness::Point to = middle(*items[size_t(pick(int(items.size())))]);
            // Straight down the column first (along the row above), then across onto the item.
            const harness::Point down = level == 1 ? harness::Point{at.x, to.y} : harness::Point{to.x, at.y};
            if (auto f =
                    run_steps(route, {step_to(Step::slow_move, level == 1 ? down : to), step_to(Step::slow_move, to)}))
                return f;
            at = to;
        }
        std::vector<Step> rest = {click_step()};
        if (chance(0.5)) rest.push_back(idle_step());
        return run_steps(route, rest);
    }

    static bool g_shown(const platform::Control& c) { return c.shown(); }
    void set_steps(int steps) { steps_total_ = steps; }
    bool ended() const { return ended_; }

    std::optional<Finding> run(const Step& step) {
        Guide& g = s_->g();
        ++reach_log().steps;
        const Before b = before();
        ++step_index_;
        begin_action(b, step);
        StepWatch watch(*this, step.kind == Step::wait && step.secs < 0 ? 20.0 : step.secs, "a step");
        // A move of the walk's own shows the guide where the pointer is.
        if (step.kind == Step::slow_move || step.kind == Step::jump || step.kind == Step::jump_back ||
            step.kind == Step::drag)
            pointer_unknown_ = false;
        switch (step.kind) {
            case Step::slow_move:
                glide(step.x, step.y);
                break;
            case Step::jump:
                s_->move(step.x, step.y);
                break;
            case Step::jump_back: {
                const harness::Point from = pointer();
                s_->move(step.x, step.y);
                pending_input_ = pending();
                s_->move(from);
                break;
            }
            case Step::click:
            case Step::double_click: {
                const harness::Point p = pointer();
                from_list_ = s_->control_at(p) == &g.main.lista_testo;
                // The second press of a double click opens nothing: no click is expected of it.
                const bool first = press(p) == Press::first;
                const std::optional<Expect> expect = first ? expected_click(p) : std::nullopt;
                // A click the model does not judge may change the music list: it is not the model's from then on.
                if (!expect) music_list_known_ = false;
                if (!first) action_.on = false;
                if (expect) action_.pushes = expect->pushes;
                const size_t opens = opens_.size();
                count_click(p);
                const int fired = scheduled_fired_;
                s_->click(p);
                // Input scheduled earlier that lands while the click is handled (a back in its pause)
                // may open a screen of its own: what the click did cannot be told from it.
                if (expect && fired == scheduled_fired_) check_click(*expect, opens, p);
                if (step.kind == Step::double_click) {
                    if (g.main.fullpict.shown()) ++reach_log().gestures["double click on the full picture"];
                    pending_input_ = pending();
                    // The second press of a double click raises no click: it opens nothing and
                    // leaves the history as it is (on the full picture: closed once, not opened again).
                    const int16_t history = g.history_count;
                    const size_t opened = opens_.size();
                    const int landed = scheduled_fired_;
                    const std::string on = g.screen_kind + " " + std::to_string(g.current_code);
                    const bool twice = press(p) == Press::second;
                    action_.on = false;
                    s_->click(p);
                    if (twice && landed == scheduled_fired_ && history < 90 &&
                        (opens_.size() > opened || g.history_count != history))
                        note("the second press of a double click acted as a click: " +
                             (opens_.size() > opened
                                  ? "it opened " + opens_[opened].kind + " " + std::to_string(opens_[opened].code)
                                  : "the history went from " + std::to_string(history) + " to " +
                                        std::to_string(g.history_count) + " entries") +
                             " (at " + std::to_string(p.x) + "," + std::to_string(p.y) + " on " + on + ")");
                }
                break;
            }
            case Step::command:
                // The click lands where the label is; a picture on show over the whole screen
                // covers the bar, and the click then goes to it.
                if (platform::Control* label = command(step.name)) {
                    if (label->shown()) {
                        const harness::Point p = command_point(step.name, *label);
                        command_reached_ = press(p) == Press::first && s_->control_at(p) == label;
                        if (!command_reached_) action_.on = false;
                        exit_answer_ = step.name == "uscita-esc"     ? ExitAnswer::escape
                                       : step.name == "uscita-esci"  ? ExitAnswer::leave
                                       : step.name == "uscita-tardi" ? ExitAnswer::late
                                                                     : ExitAnswer::stay;
                        ++reach_log().commands[step.name];
                        count_click(p);
                        s_->click(p);
                        if (exit_answer_ == ExitAnswer::leave && answered_leave_) {
                            // The guide ends: the closing show plays, then the program stops.
                            s_->advance_until([&] { return s_->rt().loop().quit_requested(); }, 30.0);
                            if (!s_->rt().loop().quit_requested())
                                note("the exit answered \"Esci\" has not ended the guide after 30 s (" + g.screen_kind +
                                     " " + std::to_string(g.current_code) + ")");
                            ended_ = true;
                        }
                        exit_answer_ = ExitAnswer::stay;
                    }
                }
                break;
            case Step::drag: {
                const harness::Point from = pointer();
                if (const platform::Control* c = s_->control_at(from)) ++reach_log().dragged[base_name(*c)];
                const double ox = g.stage_left / 15.0, oy = g.stage_top / 15.0;
                first_press_ = false;  // a drag makes no double click with the next press
                s_->rt().pointer_down(ox + from.x, oy + from.y);
                s_->rt().loop().do_events();
                const int parts = 6;
                for (int i = 1; i <= parts; ++i) {
                    s_->rt().pointer_move(ox + from.x + (step.x - from.x) * i / double(parts),
                                          oy + from.y + (step.y - from.y) * i / double(parts));
                    s_->advance(0.05);
                }
                pending_input_ = pending();
                s_->rt().pointer_up(ox + step.x, oy + step.y);
                s_->rt().loop().do_events();
                break;
            }
            case Step::type:
                if (g.main.Text1.shown()) {
                    const harness::Point p = harness::inside(g, g.main.Text1, 6, g.main.Text1.Height / 30);
                    count_click(p);
                    press(p);
                    s_->click(p);
                    ++reach_log().gestures["typed and Enter"];
                    pending_input_ = pending();
                    // The word replaces what the box holds, as a user selects it and types over it.
                    g.main.Text1.SetFocus();
                    g.main.Text1.set_Text("");
                    s_->rt().text_input(step.name);
                    s_->rt().key_down(13);
                    s_->rt().loop().do_events();
                }
                break;
            case Step::later: {
                // 0 s: it lands in the next build, among the events the build lets run.
                const Step what = step;
                if (step.secs <= 0)
                    at_next_build_ = what;
                else
                    s_->rt().loop().schedule_in(step.secs, [this, what] { fire_later(what); });
                break;
            }
            case Step::hold:
                if (platform::Control* a = arrow(step.name, step.n); a && a->shown()) {
                    const double x = a->form_x_px() + a->Width / 30.0, y = a->form_y_px() + a->Height / 30.0;
                    s_->rt().pointer_move(x, y);
                    first_press_ = false;  // a held press makes no double click with the next
                    s_->rt().pointer_down(x, y);
                    pending_input_ = false;  // the time held lets builds end: a release is no open
                    pass(step.secs);
                    s_->rt().pointer_up(x, y);
                    s_->rt().loop().do_events();
                }
                break;
            case Step::thumb:
                if (step.n >= 0 && step.n < 4 && g.main.ascensore[step.n].shown()) {
                    platform::Control& t = g.main.ascensore[step.n];
                    double x = t.form_x_px() + t.Width / 30.0, y = t.form_y_px() + t.Height / 30.0;
                    s_->rt().pointer_move(x, y);
                    first_press_ = false;  // a drag makes no double click with the next press
                    s_->rt().pointer_down(x, y);
                    s_->rt().loop().do_events();
                    const int parts = 4;
                    for (int i = 1; i <= parts; ++i) {
                        s_->rt().pointer_move(x, y + step.y * i / double(parts));
                        s_->rt().loop().do_events();
                    }
                    s_->rt().pointer_up(x, y + step.y);
                    s_->rt().loop().do_events();
                }
                break;
            case Step::open:
                // A link is followed on a built screen: the jump is the walk's own, not input
                // that a screen waiting for its build could take.
                if (pending()) settle(20.0);
                pending_input_ = false;
                jump_to_code(g, step.n);
                break;
            case Step::wait:
                if (step.secs < 0) {
                    settle(20.0);
                    // A user who waits for the guide clicks next as a new click, not as the
                    // second of a double click: past the double-click time and its unsure margin.
                    const double since = s_->rt().loop().now() - first_press_at_;
                    if (first_press_ && since < platform::kDoubleClickSeconds + kUnsureSeconds)
                        pass(platform::kDoubleClickSeconds + kUnsureSeconds - since + 0.01);
                    first_press_ = unsure_press_ = false;
                } else
                    pass(step.secs);
                break;
        }
        after(b, step);
        if (trace_) {
            std::printf("  %-18s -> %s %d, input %d, history %d, target %d, under %s, text at %d px, opens %zu%s\n",
                        to_text(step).c_str(), g.screen_kind.c_str(), int(g.current_code), int(g.input_ready),
                        int(g.history_count), int(g.hovered_target), under_name().c_str(),
                        int(g.main.testo[0].ScrollTop() / 15), opens_.size(), pending() ? ", build pending" : "");
        }
        return take();
    }

    // A press the walk makes, counted by the control under it.
    void count_click(harness::Point p) {
        if (const platform::Control* c = s_->control_at(p)) ++reach_log().clicked[base_name(*c)];
    }

    // Input scheduled by an earlier step lands now, whatever the guide is doing: a click on a
    // point, or on a command's label when it is on show.
    void fire_later(const Step& what) {
        Guide& g = s_->g();
        if (ended_ || g.program_ending) return;
        harness::Point p{what.x, what.y};
        if (what.name != "click") {
            platform::Control* label = command(what.name);
            if (!label || !label->shown()) return;
            p = command_point(what.name, *label);
            ++reach_log().commands[what.name + " (scheduled)"];
        }
        const bool waiting = pending();
        if (waiting) reach_log().landed[title_].insert(g.current_code);
        music_list_known_ = false;  // input the model does not judge may change the music list
        // Nor may the effect of an earlier click still to be seen, nor the help page on show, be
        // told apart from what this input does: the page is read again at the next help click.
        then_due_.reset();
        help_page_ = 0;
        ++reach_log().gestures[std::string("scheduled input landed ") + (waiting     ? "in a build"
                                                                         : settled() ? "at rest"
                                                                                     : "in a pause")];
        count_click(p);
        const bool list_before = from_list_;
        from_list_ = s_->control_at(p) == &g.main.lista_testo;
        const bool before = scheduled_while_pending_, step_input = pending_input_;
        // An icon menu's fly-in lets input in while it runs, before its build ends.
        const bool fly_in_takes_input = g.menu_intro_running == 1 && g.input_ready == 1;
        scheduled_while_pending_ = waiting && !fly_in_takes_input;
        pending_input_ = false;
        ++scheduled_fired_;
        press(p);  // it may make a double click with the press before or the next
        // Landed while the screen waits for its build, the move reaches no hover: until the pointer
        // moves again the guide does not know what lies under it.
        if (waiting) pointer_unknown_ = true;
        send_click(p);
        scheduled_while_pending_ = before;
        pending_input_ = step_input;
        from_list_ = list_before;
    }

    // The control under the pointer, for the trace.
    std::string under_name() {
        const platform::Control* c = s_->control_at(pointer());
        return c ? control_name(*c) : "nothing";
    }

    // Lets the guide come to rest (nothing pending), then checks that no open is stuck.
    std::optional<Finding> finish() {
        if (ended_) return take();
        StepWatch watch(*this, 20.0, "the walk's end");
        settle(20.0);
        check_bound(true);
        return take();
    }

private:
    // ---------------- the guide observed

    static const Model& model_of(Title t, const std::string& dir) {
        static std::map<Title, std::unique_ptr<Model>> models;
        auto& m = models[t];
        if (!m) m = std::make_unique<Model>(dir);
        return *m;
    }

    struct Before;

    // Every open and build of every kind is noted on its way through the kinds' records. A kind
    // registered again (at start-up, or by a screen) gets its hooks again before the next step.
    struct OpenHook {
        Walker* w;
        std::function<void(Guide&)> open;
        std::string kind;
        void operator()(Guide& gg) const { w->opening(gg, open, kind); }
    };
    struct BuildHook {
        Walker* w;
        std::function<void(Guide&)> build;
        std::string kind;
        void operator()(Guide& gg) const { w->building(gg, build, kind); }
    };
    struct CloseHook {
        Walker* w;
        std::function<void(Guide&)> close;
        std::string kind;
        void operator()(Guide& gg) const {
            close(gg);
            w->closed(gg, kind);
        }
    };

    void hook_kinds() {
        Guide& g = s_->g();
        // The chapter title a move over the interactive video's window comes onto.
        if (!chapter_hook_) {
            chapter_hook_ = true;
            auto& window = g.main.finestrazoom;
            window.MouseMove = [this, own = window.MouseMove](int b, int sh, float x, float y) {
                Guide& gg = s_->g();
                if (gg.input_ready == 1 && gg.screen_kind == kind::scheda_videomenu) {
                    const int px = int(std::lround(x / gg.twips_per_pixel_x)),
                              py = int(std::lround(y / gg.twips_per_pixel_y));
                    for (const Model::Chapter& c : model_.chapters)
                        if (c.hit(px, py)) {
                            chapter_hovered_ = c.salto;
                            break;
                        }
                }
                if (own) own(b, sh, x, y);
            };
        }
        for (auto& [name, record] : g.screen_kinds) {
            if (record.open && record.open.target_type() != typeid(OpenHook))
                record.open = OpenHook{this, record.open, name};
            if (record.build && record.build.target_type() != typeid(BuildHook))
                record.build = BuildHook{this, record.build, name};
            if (record.close && record.close.target_type() != typeid(CloseHook))
                record.close = CloseHook{this, record.close, name};
        }
    }

    void opening(Guide& gg, const std::function<void(Guide&)>& open, const std::string& kind) {
        OpenRecord r;
        r.kind = kind;
        r.code = gg.current_code;
        r.generation = gg.screen_generation;
        // A back step takes its entry off the history just before it opens the screen: an open that
        // finds fewer entries than the step began with, or than the last open left, is not forward
        // (several scheduled inputs may land in one step).
        r.forward = gg.history_count >= history_at_step_;
        history_at_step_ = gg.history_count;
        r.at = gg.rt.loop().now();
        r.from_list = from_list_;
        if (kind == kind::help) help_page_ = 1;
        chapter_hovered_.reset();
        // A kind with no build is done once its open has run: until then the open is its build,
        // and its own waits are a build's.
        const bool has_build = bool(gg.screen_kinds[kind].build);
        r.built = false;
        // The screen on show is the last one opened: an open while it waits for its build, in
        // a step that began while it waited, is input taken too early.
        if (((pending_input_ && !inside_build_) || scheduled_while_pending_) && !opens_.empty() &&
            !opens_.back().built) {
            note("input taken while a screen was being built: " + kind + " " + std::to_string(r.code) +
                 " opened while " + opens_.back().kind + " " + std::to_string(opens_.back().code) +
                 " waited for its build");
        }
        if (trace_)
            std::printf("    open %s %d (input %d, build under way %d, scheduled %d)\n", kind.c_str(), int(r.code),
                        int(pending_input_), inside_build_, int(scheduled_while_pending_));
        // Scheduled input is judged by the first open it makes: a lead-in that hands on to its
        // screen opens that screen itself.
        scheduled_while_pending_ = false;
        // The command labels the open leaves (a build inside the open is checked with them): a back
        // step those of the entry it reopens, then the mode the kind's open sets, if it sets one.
        // The back step takes its entry off first, so the entry it reopens is the guide's slot
        // history_count; where the route's stack names another screen there (scheduled input in
        // the step took entries the stack follows only at the step's end), the labels are unknown.
        if (!r.forward) {
            const size_t at = size_t(std::max(0, int(gg.history_count)));
            const bool known = at < stack_.size() && same_screen(stack_[at], kind, r.code);
            labels_mode_ = known ? stack_[at].mode : int16_t(-1);
            labels_main_hidden_ = known && stack_[at].main_hidden;
        }
        if (const int16_t m = mode_of(kind, r.code); m >= 0) {
            labels_mode_ = m;
            labels_main_hidden_ = kind == kind::mainmenu;
        }
        // The lead-ins hide the labels for their time and give back those they found: not judged.
        if (kind == kind::sigla_video || kind == kind::slide_audio || kind == kind::slide_noaudio) labels_mode_ = -1;
        if (gg.notfound.is_shown() || gg.approfondimento.is_shown()) action_.window = true;
        const bool judged = action_.on && !action_.judged && !action_.window && opens_.size() == action_.opens &&
                            scheduled_fired_ == scheduled_at_step_ && inside_build_ == 0;
        if (judged) judge_open(gg, r);
        // The hover learns where the pointer is from a move: on the screen this opens, until the
        // pointer moves, a click acts on what its build leaves lit.
        pointer_unknown_ = true;
        opens_.push_back(r);
        const size_t at = opens_.size() - 1;
        opening_.push_back(at);
        open(gg);
        opening_.pop_back();
        // The screen's own open and close take no entry and add none.
        if (judged && opens_.size() == at + 1 && scheduled_fired_ == scheduled_at_step_ && action_.count_after >= 0 &&
            gg.history_count != action_.count_after && !ended_ && !gg.program_ending)
            note("the open of " + kind + " " + std::to_string(gg.current_code) + " from " + action_.kind + " " +
                 std::to_string(action_.code) + " left " + std::to_string(gg.history_count) +
                 " history entries, the route's own history has " + std::to_string(action_.count_after));
        if (!has_build) {
            opens_[at].built = true;
            saw_coming_in(opens_[at]);
        }
        history_at_step_ = gg.history_count;
        opened_under(gg);
        // The open routine may set the code itself (the main menu's is 0), and takes a
        // generation of its own for the screen it opens.
        if (opens_.size() == at + 1) {
            opens_[at].code = gg.current_code;
            opens_[at].generation = gg.screen_generation;
        }

        hook_kinds();
    }

    // The kinds whose screens the history records when they are left.
    static bool recorded(const std::string& kind) {
        static const std::set<std::string> kinds = {kind::mainmenu,
                                                    kind::menu,
                                                    kind::menunoroll,
                                                    kind::menu_zoomroll,
                                                    kind::menu_icone,
                                                    kind::mappa,
                                                    kind::menunoroll_menuroll,
                                                    kind::videoaudio_icone,
                                                    kind::slide_img_icone,
                                                    kind::scheda_video,
                                                    kind::slide_audio,
                                                    kind::sigla_video,
                                                    kind::scheda_videomenu,
                                                    kind::scheda_menu_img,
                                                    kind::scheda_testi_multipli,
                                                    kind::scheda_doppiotestoimg,
                                                    kind::scheda_testoimg,
                                                    kind::scheda_testo_iconeimg,
                                                    kind::scheda_testoimgcitazioni,
                                                    kind::scheda_videotestoimg,
                                                    kind::scheda_videoaudiotestoimg,
                                                    kind::scheda_audiotestoimg,
                                                    kind::scheda_testoicone,
                                                    kind::indice,
                                                    kind::album,
                                                    kind::panorama};
        return kinds.count(kind) > 0;
    }

    // What a screen showed when it was left, as far as a back step brings it again: the text panes
    // (file and first line), the index's list top, text and search
    // word, the picture counter, the album's first thumbnail, the zoom strip, the panorama's view.
    struct View {
        std::array<std::string, 4> file;  // "" where the pane is not on show
        std::array<int32_t, 4> scroll{};
        int32_t index_top = -1;
        std::string search;
        std::string picture;  // numero_img's caption where it is on show
        std::string album;    // the first thumbnail's picture
        int32_t zoom_left = 0, zoom_top = 0;
        double pan = 0, tilt = 0, zoom = 0;
    };
    // A step of the user's own input at rest, whose effect on the history the model foresees: the
    // first screen it opens pushes the screen left (when its kind is recorded; the card arrows push
    // none but before a slide show), or is a back step that takes the top entry and brings its view.
    struct Action {
        bool on = false;
        bool back = false;   // the back command
        bool click = false;  // a click (not a command)
        std::string what;    // the step
        std::string kind;
        int32_t code = 0;
        int16_t mode = -1;
        bool main_hidden = false;
        size_t opens = 0;            // opens_.size() when it began
        std::optional<bool> pushes;  // by the item clicked, where its kind does not tell
        bool judged = false;         // its first open was judged
        int count_after = -1;        // the entries the route's history has after that open
        std::optional<View> view;    // what the screen showed when it began
        bool window = false;         // it showed a window that waits for the user (the exit question, a
                                     // message box, the in-depth text): a screen that opens in the step
                                     // opens by itself (a clip ends, a show moves on), not by the action
    };
    void begin_action(const Before& b, const Step& step) {
        Guide& g = s_->g();
        action_ = Action{};
        const bool input =
            step.kind == Step::click || step.kind == Step::double_click ||
            (step.kind == Step::command && (step.name == "indietro" || step.name == "aiuto" || step.name == "indice" ||
                                            step.name == "mainmenu" || step.name == "musica"));
        if (!input || !b.settled || !history_known_ || b.history >= kHistoryCapacity - 5) return;
        if (g.main.fullpict.shown() || g.main.imgfull.shown() || g.approfondimento.is_shown() || g.notfound.is_shown())
            return;
        action_.on = true;
        action_.back = step.kind == Step::command && step.name == "indietro";
        action_.click = step.kind != Step::command;
        action_.what = to_text(step);
        action_.kind = b.kind, action_.code = b.code, action_.mode = b.mode;
        action_.main_hidden = labels_main_hidden_;
        action_.opens = opens_.size();
        action_.view = view_now();
    }
    void judge_open(const Guide& gg, const OpenRecord& r) {
        action_.judged = true;
        const std::string on = " (on " + action_.kind + " " + std::to_string(action_.code) + ")";
        if (action_.back || !r.forward) {
            if (stack_.empty()) {
                note("back with an empty history opened " + r.kind + " " + std::to_string(r.code) + on);
                return;
            }
            const Entry top = stack_.back();
            stack_.pop_back();
            action_.count_after = int(stack_.size());
            if (!same_screen(top, r.kind, r.code))
                note("back opened " + r.kind + " " + std::to_string(r.code) + ", not " + named(top) +
                     " that the route left last (" + std::to_string(stack_.size() + 1) + " entries deep" + on + ")");
            else if (gg.history_count != action_.count_after)
                note("back to " + named(top) + " left " + std::to_string(gg.history_count) +
                     " history entries, the route's own history has " + std::to_string(action_.count_after) + on);
            else if (top.view)
                restore_due_ = Due{top, opens_.size(), step_index_, std::nullopt};
            return;
        }
        // A video card's click on its window opens its target without an entry, on purpose: either is taken.
        bool push = action_.pushes.value_or(recorded(action_.kind));
        // A click on a lead-in or a clip that hands on to its own screen (another kind of the same code)
        // adds no entry; nor does a text card's video icon, which reopens the card as its video card.
        // A click on that screen that opens its own row again (its lead-in or clip first) adds one.
        static const std::set<std::string> fixed = {kind::help,  kind::scelta_musica, kind::indice,
                                                    kind::album, kind::mainmenu,      kind::mondo};
        static const std::set<std::string> hands_on = {
            kind::sigla_video,  kind::slide_audio,      kind::slide_noaudio,        kind::slide_img_icone,
            kind::scheda_video, kind::videoaudio_icone, kind::scheda_videotestoimg, kind::scheda_videoaudiotestoimg};
        const bool video_icon = action_.kind == kind::scheda_testoimg && r.kind == kind::scheda_videoaudiotestoimg;
        if (!action_.pushes && r.kind != action_.kind && r.code == action_.code && action_.click &&
            !fixed.count(r.kind) && (hands_on.count(action_.kind) || video_icon))
            push = false;
        if (action_.kind == kind::scheda_video && !action_.pushes) push = gg.history_count > int(stack_.size());
        const int expected = int(stack_.size()) + (push ? 1 : 0);
        if (gg.history_count != expected)
            note(std::string(gg.history_count < expected ? "a history entry missing" : "a history entry too many") +
                 ": " + r.kind + " " + std::to_string(r.code) + " opened from " + action_.kind + " " +
                 std::to_string(action_.code) + " by " + action_.what + " with " + std::to_string(gg.history_count) +
                 " entries, the route's own history has " + std::to_string(expected));
        if (push) stack_.push_back(Entry{action_.kind, action_.code, action_.mode, view_now(), action_.main_hidden});
        action_.count_after = int(stack_.size());
    }

    void building(Guide& gg, const std::function<void(Guide&)>& build, const std::string& kind) {
        const uint64_t generation = gg.screen_generation;
        // A build that runs inside its open (the background already on show) is that open's.
        if (!opening_.empty()) opens_[opening_.back()].generation = generation;
        if (at_next_build_) {
            const Step what = *at_next_build_;
            at_next_build_.reset();
            gg.rt.loop().schedule_in(0, [this, what] { fire_later(what); });
        }
        ++inside_build_;
        build(gg);
        --inside_build_;
        for (OpenRecord& r : opens_)
            if (r.generation == generation && !r.built) {
                r.built = true;
                saw_coming_in(r);
            }
        // A panorama turns as soon as its build lets input in, under a pointer on its box or by
        // the replay of the last move there: the view its restore brought is the one its build set.
        if (restore_due_ && restore_due_->entry.kind == kind::panorama && restore_due_->open < opens_.size() &&
            opens_[restore_due_->open].generation == generation && gg.screen_kind == kind::panorama)
            restore_due_->built = view_now();
        if (gg.screen_generation == generation && gg.screen_kind == kind) built(kind);
    }

    // What an open waiting for its build is, or "".
    std::string pending_what() const {
        const Guide& g = s_->g();
        for (size_t i = 0; i < opens_.size(); ++i) {
            const OpenRecord& r = opens_[i];
            // The innermost open under way is the screen on show until it returns (the generation it
            // noted is the one before the close it runs).
            const bool under_way = !opening_.empty() && opening_.back() == i && r.kind == g.screen_kind;
            if (!r.built && (r.generation == g.screen_generation || under_way))
                return r.kind + " " + std::to_string(r.code);
        }
        return "";
    }
    bool pending() const { return !pending_what().empty(); }

    // The latest open of the screen on show, or none.
    const OpenRecord* open_on_show() const {
        for (auto it = opens_.rbegin(); it != opens_.rend(); ++it)
            if (it->generation == s_->g().screen_generation) return &*it;
        return nullptr;
    }

    // A screen has been built: what it shows is checked.
    // The screen on show counts as reached (the screens of no code of the tree by their kind only).
    void note_shown() {
        const Guide& g = s_->g();
        ReachLog& r = reach_log();
        r.kinds[title_].insert(g.screen_kind);
        if (!outside_tree(g.screen_kind) && model_.screens.count(g.current_code))
            r.shown[title_][g.current_code].insert(g.screen_kind);
    }

    void built(const std::string& kind) {
        Guide& g = s_->g();
        note_shown();
        if (kind == kind::scelta_musica) {
            music_chosen_.clear();
            for (const auto& [k, title] : model_.music_titles) music_chosen_.insert(k);
            music_list_.clear();
            music_list_known_ = false;
        }
        const OpenRecord* open = open_on_show();
        if (!open) return;
        // A card, a menu with a text or the index opened forward shows its text from the first line
        // and a card its list from the first row: checked now and once the step that built it is
        // over (the text may come after).
        if ((is_card(kind) || kind == kind::menu || kind == kind::indice) && open->forward) {
            check_card_top();
            card_due_ = g.screen_generation;
        }
        check_leftovers(kind, false);
    }

    void check_card_top() {
        Guide& g = s_->g();
        const std::string kind = g.screen_kind;
        for (int i = 0; i < 4; ++i) {
            platform::RichText& pane = g.main.testo[i];
            if (pane.shown() && pane.ScrollTop() != 0)
                note("a card opened forward does not show its text from the first line: " + kind + " " +
                     std::to_string(g.current_code) + ", testo(" + std::to_string(i) + ") scrolled " +
                     std::to_string(pane.ScrollTop() / 15) + " px");
        }
        // The open's own record says whether a row of the list opened the card: its build may end
        // steps later.
        const OpenRecord* open = open_on_show();
        if (g.main.lista_testo.shown() && g.main.lista_testo.TopIndex() != 0 && !(open && open->from_list))
            note("a card opened forward does not show its list from the first row: " + kind + " " +
                 std::to_string(g.current_code) + ", first row in view " +
                 std::to_string(g.main.lista_testo.TopIndex()));
    }

    // ---------------- leftovers

    // The screen whose controls are judged: its kind, the layout key of its code, whether the
    // guide is at rest on it (not only at the end of its build), the command labels' mode as
    // the route set it, whether the curtain bar is down, and the screen it took the place of.
    struct Judged {
        std::string kind, layout;
        bool at_rest = false;
        int16_t mode = -1;
        bool bar = false;
        std::string in_place_of;  // the kind of the screen of its row, or of a child's, it was opened from
    };
    // Which screens may show a control of the main window, by the control's name.
    struct MayShow {
        const char* control;
        std::function<bool(const Judged&)> on;
    };

    // One table for every control of the main window. A control inside another (the curtain's
    // labels, the full-size picture's arrows, the album's thumbnails) is on show only inside its
    // container and goes with it. What the guide shows on purpose where it seems out of place,
    // one line each:
    //   - the curtain bar comes down from the top edge of every screen, and its panels under it;
    //   - the album keeps the index's search box on show, off the screen's right edge, for the keys;
    //   - copy and print respond in the labels' modes 2 and 4 only, and a screen whose open sets no
    //     mode keeps the labels of the screen before it (a back step those its entry kept);
    //   - at rest the pointer holds what a build leaves hidden: the parent's piece over its item,
    //     the full-size picture of a card or of the album;
    //   - the music choice's knob is icona_app(0), the cards' and the slides' audio or video icon;
    //     its bar and its handle are the roll-over pictures fx_roll1 and fx_roll2;
    //   - a screen opened from a clip in its place (up from a video card to its parent's text, a
    //     video text card's card when its clip ends) keeps the clip's window;
    //   - the interactive video loads its pictures itself and fills the stage: the background
    //     control the screen before left on show (a map's) stays under the clip.
    static const std::vector<MayShow>& leftovers_table() {
        using K = const Judged&;
        auto in = [](std::set<std::string> kinds) { return [kinds](K s) { return kinds.count(s.kind) > 0; }; };
        auto anywhere = [](K) { return true; };
        auto never = [](K) { return false; };
        auto card = [](K s) { return is_card(s.kind); };
        auto slide = [](K s) { return s.kind.rfind("slide", 0) == 0; };
        // Shown only inside a container of its own, and with it.
        auto with_container = anywhere;
        // The screens with no roll-over pictures or captions: the index, the help pages and the
        // shows and clips of the start.
        static const std::set<std::string> bare = {kind::indice,     kind::help,        kind::quibavi,
                                                   kind::slide_velk, kind::sigla_video, kind::sigla_cd_video};
        // The screens that show no text pane and no text list of their own.
        static const std::set<std::string> textless = {kind::mainmenu,      kind::mappa,       kind::menu_icone,
                                                       kind::panorama,      kind::album,       kind::help,
                                                       kind::mondo,         kind::quibavi,     kind::slide_velk,
                                                       kind::scelta_musica, kind::sigla_video, kind::sigla_cd_video};
        auto has_text = [](K s) { return !textless.count(s.kind); };
        // The screens that play a clip: the video cards and menus, the lead-in clips, the icon menu
        // after its lead-in clip, the panorama with a narrated clip; and a screen opened from one.
        auto clip = [](K s) {
            static const std::set<std::string> kinds = {kind::scheda_video,
                                                        kind::scheda_videomenu,
                                                        kind::scheda_videotestoimg,
                                                        kind::scheda_videoaudiotestoimg,
                                                        kind::sigla_video,
                                                        kind::sigla_cd_video,
                                                        kind::videoaudio_icone,
                                                        kind::mainmenuvideo,
                                                        kind::quibavi,
                                                        kind::menu_icone,
                                                        kind::panorama};
            return kinds.count(s.kind) > 0 || kinds.count(s.in_place_of) > 0;
        };
        auto copy_and_print = [](K s) {
            // The kinds whose open sets the labels' mode; any other keeps the labels it found, which
            // a chain of opens and back steps (scheduled ones among them) may have brought from a card.
            static const std::set<std::string> set_mode = {
                kind::mainmenu, kind::menu,  kind::scheda_testoimg, kind::scheda_testo_iconeimg,
                kind::indice,   kind::album, kind::scelta_musica,   kind::help};
            return s.mode == 2 || s.mode == 4 || s.mode < 0 || !set_mode.count(s.kind) ||
                   s.kind.rfind("slide", 0) == 0 || s.kind.rfind("sigla", 0) == 0;
        };
        auto curtain = [](K s) { return s.bar; };
        // The arrows of the text panes and the lists (the zoom menu's strip, the album's tree).
        auto text_arrows = [card](K s) {
            return card(s) || s.kind == kind::indice || s.kind == kind::menu || s.kind == kind::menu_zoomroll ||
                   s.kind == kind::album;
        };
        auto at_rest_on = [](std::function<bool(K)> where) { return [where](K s) { return s.at_rest && where(s); }; };
        static const std::vector<MayShow> table = {
            // The background control stays over the stage only where its hot-spot map serves (the
            // maps, the icon map), on the world map, under the logo show and the lead-in clips, and
            // under the interactive video (the one before left it).
            {"sfondo", in({kind::mappa, kind::menu_icone, kind::mondo, kind::slide_velk, kind::sigla_video,
                           kind::sigla_cd_video, kind::scheda_videomenu})},
            {"video", clip},
            {"fx_roll1", [](K s) { return !bare.count(s.kind) && s.kind != kind::album; }},
            // On the index and the album it is the button that switches between them.
            {"fx_roll2", [](K s) { return !bare.count(s.kind) || s.kind == kind::indice; }},
            // The parent's piece shows only while the pointer is over the parent's item.
            {"fx_roll3", at_rest_on(anywhere)},
            {"finestrazoom", in({kind::menu_zoomroll, kind::scheda_videomenu, kind::mainmenuvideo})},
            {"zoom", with_container},
            {"roll_zoom", with_container},
            // icona(0) brings an icon menu's icons in; icona(1..20) are the album's thumbnails.
            {"icona", in({kind::menu_icone, kind::album})},
            {"sf_album", in({kind::album})},
            {"icona_app",
             [card, slide](K s) {
                 return card(s) || slide(s) || s.kind == kind::videoaudio_icone || s.kind == kind::scelta_musica;
             }},
            // The world button is never shown.
            {"mondo", never},
            {"tendina", anywhere},
            {"tenda1", curtain},
            {"tenda2", curtain},
            {"tenda3", curtain},
            {"tenda4", curtain},
            {"voce_tenda", with_container},
            {"Line1", with_container},
            {"voce_tenda_aperta", with_container},
            {"voce_tenda_aperta2", with_container},
            {"voce_tenda_aperta3", with_container},
            {"voce_tenda_aperta4", with_container},
            {"triangolo", with_container},
            {"triangolo2", with_container},
            {"triangolo3", with_container},
            {"Shape1", with_container},
            {"Shape2", with_container},
            {"Shape3", with_container},
            {"Shape4", with_container},
            {"line1_shape1", with_container},
            // The picture strip and the card sequence are the cards' own.
            {"scrollnext", card},
            {"scrollprevious", card},
            {"next_scheda", card},
            {"previous_scheda", card},
            {"scrollup", text_arrows},
            {"scrolldown", text_arrows},
            {"ascensore", [card](K s) { return card(s) || s.kind == kind::indice || s.kind == kind::menu; }},
            {"didascalia", [](K s) { return !bare.count(s.kind) && s.kind != kind::album; }},
            {"didaimg",
             [card, slide](K s) { return card(s) || slide(s) || s.kind == kind::album || s.kind == kind::panorama; }},
            {"numero_img", card},
            {"didascheda", card},
            {"lbl_aiuto", anywhere},
            {"lbl_copia", copy_and_print},
            {"lbl_indice", anywhere},
            {"lbl_indietro", anywhere},
            {"lbl_mainmenu", [](K s) { return s.kind != kind::mainmenu; }},
            {"lbl_sceltamusica", anywhere},
            {"lbl_stampa", copy_and_print},
            {"lbl_uscita", anywhere},
            {"Line2", anywhere},
            {"labelmusica", in({kind::scelta_musica})},
            {"testo", has_text},
            {"lista_testo", has_text},
            {"listaindice", in({kind::indice})},
            {"lista_album", in({kind::album})},
            {"Text1", in({kind::indice, kind::album})},
            {"ricerca_next", in({kind::indice})},
            {"ricerca_previous", in({kind::indice})},
            {"panorama", in({kind::panorama})},
            {"fullpict", at_rest_on([card](K s) { return card(s) || s.kind == kind::album; })},
            {"imgfull", with_container},
            {"dida_immagine_full", with_container},
            {"scrollprev_full", with_container},
            {"scrollnext_full", with_container},
        };
        return table;
    }

    // The kind of the screen the one on show was opened from in its place: the screen of its own
    // row (a lead-in, a clip that hands on to its screen) or of a child's (up from a video card to
    // its parent's text); "" for another.
    std::string in_place_of() const {
        const OpenRecord* open = open_on_show();
        if (!open || open == &opens_.front()) return "";
        const OpenRecord& before = *(open - 1);
        const bool own_or_child = before.code == open->code || model_.padre(before.code) == open->code;
        return own_or_child ? before.kind : "";
    }

    // Every control on show is one the screen may show, by the table: judged at each build's end and
    // after every step at rest. A control the table does not name is a finding of its own.
    // What a closing screen left on show: each control with what it showed (its place, size and what
    // its painting depends on). The command bar, its underline and the curtain belong to no screen; the
    // background control is the next screen's from its open on.
    struct Carried {
        uint64_t generation = 0;  // the screen the close was for
        std::string kind;         // the screen closed
        int32_t code = 0;
        std::vector<std::pair<const platform::Control*, uint64_t>> controls;
    };
    std::optional<Carried> carried_;
    static uint64_t look_of(const platform::Control& c) {
        platform::PaintKey k;
        k.add(uint64_t(uint32_t(c.Left)) << 32 | uint32_t(c.Top));
        k.add(uint64_t(uint32_t(c.Width)) << 32 | uint32_t(c.Height));
        const_cast<platform::Control&>(c).paint_key(k);
        return k.value();
    }
    static bool of_no_screen(const platform::Control& c, const forms::MainForm& m) {
        for (const platform::Control* up = &c; up; up = up->container())
            if (up == &m.tendina || up == &m.tenda1 || up == &m.tenda2 || up == &m.tenda3 || up == &m.tenda4)
                return true;
        return c.Name.rfind("lbl_", 0) == 0 || &c == &m.Line2 || &c == &m.sfondo;
    }
    void closed(Guide& gg, const std::string& kind) {
        Carried c;
        c.generation = gg.screen_generation;
        c.kind = kind;
        for (const OpenRecord& r : opens_)
            if (r.generation + 1 == gg.screen_generation) c.code = r.code;
        std::vector<const platform::Control*> on_show;
        shown_controls(gg.main, on_show);
        for (const platform::Control* k : on_show)
            if (!of_no_screen(*k, gg.main)) c.controls.push_back({k, look_of(*k)});
        ++reach_log().gestures["closes watched"];
        if (!c.controls.empty()) ++reach_log().gestures["closes that left controls on show"];
        carried_ = std::move(c);
    }
    // A control the screen before left on show, unchanged since its close, is a leftover whatever the
    // kind on show may show: the screen on show did not put it there. Not judged: the screen of the same
    // code opened in the closed one's place (a lead-in's, the card as its video card), the list a row of
    // which opened the card, the clip's window kept by a screen opened from the clip.
    void check_owners(const std::string& kind, bool at_rest) {
        Guide& g = s_->g();
        if (!carried_ || carried_->generation != g.screen_generation || carried_->code == g.current_code) return;
        const OpenRecord* open = open_on_show();
        for (const auto& [c, look] : carried_->controls) {
            if (!c->shown() || look_of(*c) != look) continue;
            if ((c == &g.main.lista_testo && open && open->from_list) || (c == &g.main.video && !in_place_of().empty()))
                continue;
            note("left on show by the screen before: " + control_name(*c) + " of " + carried_->kind + " " +
                 std::to_string(carried_->code) + " over " + kind + " " + std::to_string(g.current_code) +
                 (at_rest ? " at rest" : " built"));
            return;
        }
    }

    void check_leftovers(const std::string& kind, bool at_rest = false) {
        Guide& g = s_->g();
        check_owners(kind, at_rest);
        const Judged s{kind, model_.tipo(g.current_code), at_rest, labels_mode_, g.main.tendina.shown(), in_place_of()};
        std::vector<const platform::Control*> on_show;
        shown_controls(g.main, on_show);
        const std::string over = " over " + kind + " " + std::to_string(g.current_code) +
                                 (s.layout.empty() ? "" : " (" + s.layout + ")") + (at_rest ? " at rest" : " built");
        const auto& table = leftovers_table();
        for (const platform::Control* c : on_show) {
            auto row =
                std::find_if(table.begin(), table.end(), [c](const MayShow& m) { return base_name(*c) == m.control; });
            if (row == table.end())
                note("on show, and not in the leftovers table: " + control_name(*c) + over);
            else if (!row->on(s))
                note("left on show: " + control_name(*c) + over);
        }
    }

    View view_now() {
        Guide& g = s_->g();
        View v;
        for (int i = 0; i < 4; ++i)
            if (g.main.testo[i].shown() && !g.main.testo[i].FileName.empty()) {
                v.file[size_t(i)] = g.main.testo[i].FileName;
                v.scroll[size_t(i)] = g.main.testo[i].ScrollTop();
            }
        if (g.main.listaindice.shown()) v.index_top = g.main.listaindice.TopIndex();
        v.search = g.main.Text1.Text();
        if (g.main.numero_img.shown()) v.picture = g.main.numero_img.Caption;
        if (g.main.icona.exists(1) && g.main.icona[1].shown()) v.album = g.main.icona[1].FileName();
        v.zoom_left = g.main.zoom.Left, v.zoom_top = g.main.zoom.Top;
        if (g.screen_kind == kind::panorama) {
            double roll = 0;
            platform::GX_GetVisDir(v.pan, v.tilt, roll, v.zoom);
        }
        return v;
    }
    // What a back step to an entry of `kind` must bring again: the fields the entry records and
    // its restore gives back ("" when all agree).
    static std::string restore_differs(const std::string& kind, const std::string& tipo, const View& was,
                                       const View& now) {
        std::ostringstream o;
        auto pane = [&](int i) {
            const size_t k = size_t(i);
            if (was.file[k] != now.file[k])
                o << " testo(" << i << ") shows " << (now.file[k].empty() ? "no text" : now.file[k]) << ", not "
                  << (was.file[k].empty() ? "no text" : was.file[k]) << ";";
            else if (!was.file[k].empty() && was.scroll[k] != now.scroll[k])
                o << " testo(" << i << ") at " << now.scroll[k] / 15 << " px, not " << was.scroll[k] / 15 << ";";
        };
        auto picture = [&] {
            if (was.picture != now.picture) o << " picture " << now.picture << ", not " << was.picture << ";";
        };
        static const std::set<std::string> cards = {kind::scheda_testoimg, kind::scheda_testo_iconeimg};
        static const std::set<std::string> quoted = {kind::scheda_testoimgcitazioni, kind::scheda_audiotestoimg,
                                                     kind::scheda_videotestoimg, kind::scheda_videoaudiotestoimg,
                                                     kind::scheda_doppiotestoimg};
        if (kind == kind::menu) {
            pane(0);
            if (was.zoom_left != now.zoom_left) o << " zoom at " << now.zoom_left << ", not " << was.zoom_left << ";";
        } else if (kind == kind::menu_zoomroll) {
            if (was.zoom_top != now.zoom_top) o << " zoom at " << now.zoom_top << ", not " << was.zoom_top << ";";
        } else if (kind == kind::scheda_menu_img) {
            picture();
        } else if (kind == kind::scheda_testi_multipli) {
            for (int i = 0; i < 4; ++i) pane(i);
        } else if (cards.count(kind)) {
            pane(0);
            picture();
            if (tipo == "testo+img+lista") pane(1);
        } else if (quoted.count(kind) || kind == kind::scheda_testoicone) {
            pane(0);
            if (kind != kind::scheda_testoicone) picture();
        } else if (kind == kind::indice) {
            pane(0);
            if (was.index_top != now.index_top)
                o << " index list from row " << now.index_top << ", not " << was.index_top << ";";
            if (was.search != now.search) o << " search box \"" << now.search << "\", not \"" << was.search << "\";";
        } else if (kind == kind::album) {
            if (was.album != now.album) o << " first thumbnail " << now.album << ", not " << was.album << ";";
        } else if (kind == kind::panorama) {
            // The entry keeps the tilt and zoom to the nearest whole number.
            if (std::abs(was.pan - now.pan) > 1e-6 || std::abs(was.tilt - now.tilt) > 0.5 + 1e-9 ||
                std::abs(was.zoom - now.zoom) > 0.5 + 1e-9)
                o << " view " << now.pan << "/" << now.tilt << "/" << now.zoom << ", not " << was.pan << "/" << was.tilt
                  << "/" << was.zoom << ";";
        }
        return o.str();
    }

    struct Before {
        int16_t history = 0;
        bool settled = false;
        int32_t code = 0;
        std::string kind;
        size_t opens = 0;
        int16_t mode = -1;
        bool main_hidden = false;
    };

    Before before() {
        Guide& g = s_->g();
        hook_kinds();
        // A screen complete by the engine's own flags, whose build routine did not run (a
        // build skipped on purpose), is built.
        if (!opens_.empty() && g.input_ready == 1 && g.build_pending == 0 &&
            opens_.back().generation == g.screen_generation)
            opens_.back().built = true;
        history_at_step_ = g.history_count;
        Before b{g.history_count, settled(),    g.current_code,     g.screen_kind,
                 opens_.size(),   labels_mode_, labels_main_hidden_};
        scheduled_at_step_ = scheduled_fired_;
        std::vector<const platform::Control*> on_show;
        shown_controls(g.main, on_show);
        for (const platform::Control* c : on_show) reach_log().offered.insert(base_name(*c));
        pending_input_ = pending();
        return b;
    }

    // The explorer's own account of double clicks: a left press less than kDoubleClickSeconds
    // after a first press and within kDoubleClickPixels of it is the second of a double click; a
    // third press begins anew. A press within kUnsureSeconds of that bound is unsure: input the
    // walk scheduled reaches the window a moment after the walk pressed it, and the guide may count
    // it either way; so is a press that follows an unsure one as closely. Unsure presses are not
    // judged.
    enum class Press { first, second, unsure };
    static constexpr double kUnsureSeconds = 0.05;
    Press press(harness::Point p) {
        const double now = s_->rt().loop().now(), since = now - first_press_at_;
        const bool near = first_press_ && std::abs(p.x - first_press_point_.x) <= platform::kDoubleClickPixels &&
                          std::abs(p.y - first_press_point_.y) <= platform::kDoubleClickPixels;
        Press k = Press::first;
        if (near && since < platform::kDoubleClickSeconds - kUnsureSeconds)
            k = unsure_press_ ? Press::unsure : Press::second;
        else if (near && since < platform::kDoubleClickSeconds + kUnsureSeconds)
            k = Press::unsure;
        first_press_ = k != Press::second;
        unsure_press_ = k == Press::unsure;
        first_press_at_ = now;
        first_press_point_ = p;
        return k;
    }
    bool unsure_press_ = false;
    bool pointer_unknown_ = false;  // no move of the pointer since the screen on show opened
    bool first_press_ = false;
    double first_press_at_ = 0;
    harness::Point first_press_point_;

    void after(const Before& b, const Step& step) {
        Guide& g = s_->g();
        pending_input_ = false;
        const bool input = step.kind != Step::wait;
        // No user action puts one screen in the history twice: the entries an action adds are
        // distinct, and one click adds one at most (a double click is two clicks).
        if (input && b.history < 90 && g.history_count > b.history) {
            const int most = step.kind == Step::double_click ? 2 : 1;
            std::set<std::pair<std::string, int32_t>> added;
            for (int i = b.history; i < g.history_count; ++i)
                added.insert({g.history[size_t(i)].kind, g.history[size_t(i)].code});
            // A click that opens the screen on show again (its own item under the pointer) pushes it,
            // as every forward open does: a double click there pushes it twice.
            // (A panorama's entry keeps its view, not its code: the kind tells the screen on show.)
            const bool reopened_twice =
                step.kind == Step::double_click && added.size() == 1 && added.begin()->first == b.kind;
            if (g.history_count - b.history > most ||
                (!reopened_twice && int(added.size()) < g.history_count - b.history))
                note("one action added " + std::to_string(g.history_count - b.history) + " history entries (" +
                     to_text(step) + " on " + b.kind + " " + std::to_string(b.code) + ")");
        }
        judge_history(b, step);
        // At rest: the screen is reached, and what it shows is checked.
        if (settled() && !g.approfondimento.is_shown() && !g.notfound.is_shown() && !ended_) {
            note_shown();
            check_leftovers(g.screen_kind, true);
            check_labels();
        }
        check_restored(step);
        check_then(step);
        // The check of a card built during the step, unless the step itself scrolled it, or scheduled
        // input landed in the step (a click on the text's arrow once the card is built scrolls it).
        const bool scheduled_landed = scheduled_fired_ != scheduled_at_step_;
        if (card_due_ && *card_due_ == g.screen_generation && step.kind != Step::hold && step.kind != Step::thumb &&
            !scheduled_landed)
            check_card_top();
        card_due_.reset();
        from_list_ = false;
        command_reached_ = false;
        check_bound(false);
    }

    // A screen a back step reopened comes to rest with what its entry recorded, unless the user has
    // done something on it first (a move of the pointer is not that) or another screen came.
    void check_restored(const Step& step) {
        if (!restore_due_) return;
        Guide& g = s_->g();
        const Due& due = *restore_due_;
        const bool moved = step.kind == Step::slow_move || step.kind == Step::jump || step.kind == Step::jump_back;
        if (due.open >= opens_.size() || opens_[due.open].generation != g.screen_generation ||
            (step_index_ != due.step && step.kind != Step::wait && !moved) || scheduled_fired_ != scheduled_at_step_ ||
            g.main.fullpict.shown()) {
            restore_due_.reset();
            return;
        }
        if (!settled() || g.approfondimento.is_shown() || g.notfound.is_shown()) return;
        const std::string differs = restore_differs(due.entry.kind, model_.tipo(due.entry.code), *due.entry.view,
                                                    due.built.value_or(view_now()));
        if (!differs.empty())
            note("back to " + named(due.entry) + " does not bring what it showed when it was left:" + differs);
        restore_due_.reset();
    }

    // A click's check that waits for rest: judged once the guide is at rest on the screen it was made
    // on, unless the user did something else there first (a move is not that) or another screen came.
    void check_then(const Step& step) {
        if (!then_due_) return;
        Guide& g = s_->g();
        const bool moved = step.kind == Step::slow_move || step.kind == Step::jump || step.kind == Step::jump_back;
        if (then_due_->generation != g.screen_generation ||
            (step_index_ != then_due_->step && step.kind != Step::wait && !moved)) {
            then_due_.reset();
            return;
        }
        if (!settled() || g.approfondimento.is_shown() || g.notfound.is_shown()) return;
        if (const std::string f = then_due_->check(); !f.empty()) note(f);
        then_due_.reset();
    }

    // The command labels on show are those of the mode the route set (the main menu's own hidden
    // where the main menu set it).
    void check_labels() {
        if (labels_mode_ < 0 || labels_mode_ > 6) return;
        static const char* const kModes[7] = {"........", "x.xxxx.x", "xxxxxxxx", "x..xxx.x",
                                              "xx.xxxxx", "x.xxx..x", "..xxxx.x"};
        auto& m = s_->g().main;
        const platform::Control* labels[8] = {&m.lbl_aiuto,    &m.lbl_copia,        &m.lbl_indice, &m.lbl_indietro,
                                              &m.lbl_mainmenu, &m.lbl_sceltamusica, &m.lbl_stampa, &m.lbl_uscita};
        for (int i = 0; i < 8; ++i) {
            const bool want = kModes[labels_mode_][i] == 'x' && !(i == 4 && labels_main_hidden_);
            if (labels[i]->Visible != want)
                note("the command label " + labels[i]->Name + (want ? " hidden" : " on show") + " in mode " +
                     std::to_string(labels_mode_) + (labels_main_hidden_ ? " set on the main menu" : "") + " (" +
                     s_->g().screen_kind + " " + std::to_string(s_->g().current_code) + ")");
        }
    }

    // The mode of the command labels the open of a kind sets; -1 for the kinds that keep the
    // labels of the screen before (the slide shows and lead-in clips, whose mode 0 hides all of
    // them for their time, are left out too).
    int16_t mode_of(const std::string& kind, int32_t code) const {
        if (kind == kind::mainmenu) return 1;
        if (kind == kind::menu) return model_.tipo(code) == layout::menudoppio_testo ? 2 : 1;
        if (kind == kind::scheda_testoimg || kind == kind::scheda_testo_iconeimg) return 2;
        if (kind == kind::indice) return 4;
        if (kind == kind::album) return 3;
        if (kind == kind::scelta_musica) return 5;
        if (kind == kind::help) return 6;
        return -1;
    }

    // The route's own history: a stack of the screens it left by forward opens, popped by the back
    // command. Each entry an action adds names the screen on show when the action began; each back
    // taken at rest reopens the top of the stack (however deep) and takes one entry away.
    struct Entry {
        std::string kind;
        int32_t code = 0;
        int16_t mode = -1;         // the labels' mode while it was on show
        std::optional<View> view;  // what it showed when it was left (none: an entry the model did not make)
        bool main_hidden = false;  // the labels' mode was set on the main menu: its own label hidden
    };
    static bool same_screen(const Entry& e, const std::string& kind, int32_t code) {
        // The main menu takes its code 0 in its build; a panorama's entry keeps its view, not its
        // code: both are known by their kind.
        if (e.kind == kind::mainmenu || e.kind == kind::panorama) return kind == e.kind;
        return code == e.code;
    }
    static std::string named(const Entry& e) { return e.kind + " " + std::to_string(e.code); }

    void judge_history(const Before& b, const Step& step) {
        Guide& g = s_->g();
        const bool quiet = scheduled_fired_ == scheduled_at_step_;  // no scheduled input landed in the step
        const bool back = step.kind == Step::command && step.name == "indietro" && command_reached_ && b.settled &&
                          quiet && b.history < kHistoryCapacity - 5;
        // A click of the user's own that opened no screen: one that shows a picture full size pushes
        // the screen under it; any other leaves the history as it is.
        if (action_.on && !action_.judged && !action_.back && quiet && opens_.size() == action_.opens &&
            !g.approfondimento.is_shown() && !g.notfound.is_shown()) {
            // A row of the list of a card's siblings opens the sibling in place: it pushes the card too.
            const bool full = g.main.fullpict.shown(), in_place = from_list_ && g.current_code != b.code;
            const int expected = int(stack_.size()) + (full || in_place ? 1 : 0);
            if (g.history_count != expected)
                note(std::string(g.history_count < expected ? "a history entry missing" : "a history entry too many") +
                     ": " + to_text(step) + " on " + b.kind + " " + std::to_string(b.code) +
                     (full       ? " showed a picture full size"
                      : in_place ? " opened " + std::to_string(g.current_code) + " in place"
                                 : " opened nothing") +
                     " with " + std::to_string(g.history_count) + " entries, the route's own history has " +
                     std::to_string(expected));
            if (full || in_place) stack_.push_back(Entry{b.kind, b.code, b.mode, action_.view, action_.main_hidden});
        }
        if (back && history_known_ && !action_.judged) {
            if (stack_.empty()) {
                if (opens_.size() > b.opens)
                    note("back with an empty history opened " + opens_[b.opens].kind + " " +
                         std::to_string(opens_[b.opens].code) + " (on " + b.kind + " " + std::to_string(b.code) + ")");
            } else {
                const Entry top = stack_.back();
                const OpenRecord* reopened = nullptr;
                for (size_t i = b.opens; i < opens_.size() && !reopened; ++i)
                    if (!opens_[i].forward) reopened = &opens_[i];
                if (!reopened)
                    note("back opened nothing (on " + b.kind + " " + std::to_string(b.code) +
                         ", the route's history has " + named(top) + " on top)");
                else if (!same_screen(top, reopened->kind, reopened->code))
                    note("back opened " + reopened->kind + " " + std::to_string(reopened->code) + ", not " +
                         named(top) + " that the route left last (" + std::to_string(stack_.size()) +
                         " entries deep, on " + b.kind + " " + std::to_string(b.code) + ")");
                else if (g.history_count != int(stack_.size()) - 1)
                    note("back to " + named(top) + " left " + std::to_string(g.history_count) +
                         " history entries, the route's own history has " + std::to_string(stack_.size() - 1) +
                         " (on " + b.kind + " " + std::to_string(b.code) + ")");
                stack_.pop_back();
            }
        }
        // Entries added by the step: the first names the screen on show when it began.
        if (!back && g.history_count > b.history) {
            const HistoryEntry& first = g.history[size_t(b.history)];
            const Entry was{b.kind, b.code, -1, std::nullopt, false};
            if (step.kind != Step::wait && quiet && b.settled && history_known_ && b.history < kHistoryCapacity - 5 &&
                !same_screen(was, first.kind, first.code))
                note("the history entry of " + to_text(step) + " names " + first.kind + " " +
                     std::to_string(first.code) + ", not " + named(was) + " on show when it began");
        }
        // The stack follows the entries taken and added otherwise (a close that gives back its
        // entry, a scheduled input, a page turned in place); a full history is read whole.
        if (g.history_count >= kHistoryCapacity - 5 || !history_known_) {
            stack_.clear();
            for (int i = 0; i < g.history_count; ++i)
                stack_.push_back({g.history[size_t(i)].kind, g.history[size_t(i)].code, -1, std::nullopt, false});
            history_known_ = g.history_count < kHistoryCapacity - 5;
            return;
        }
        // The entry a step's own action added names the screen on show when it began; scheduled input
        // that lands in the step may open other screens first, and its entries are read as they are.
        // Where the model could not foresee what the step did (scheduled input, a screen that opens
        // by itself, a picture shown full size closing), its stack takes the guide's entries from the
        // first that names another screen; a view it did not record is not judged.
        const bool own_action = !back && quiet && step.kind != Step::wait && !action_.judged;
        size_t keep = 0;
        while (keep < stack_.size() && int(keep) < g.history_count &&
               same_screen(stack_[keep], g.history[keep].kind, g.history[keep].code))
            ++keep;
        stack_.resize(keep);
        for (int i = int(stack_.size()); i < g.history_count; ++i)
            stack_.push_back(i == b.history && own_action ? Entry{b.kind, b.code, b.mode, std::nullopt, b.main_hidden}
                                                          : Entry{g.history[size_t(i)].kind, g.history[size_t(i)].code,
                                                                  -1, std::nullopt, false});
    }

    // Every open reaches its build within a bound of virtual time.
    void check_bound(bool at_end) {
        Guide& g = s_->g();
        const double limit = 30.0;
        for (const OpenRecord& r : opens_)
            if (!r.built && r.generation == g.screen_generation && (at_end || g.rt.loop().now() - r.at > limit) &&
                g.rt.loop().now() - r.at > limit / 2)
                note("the open of " + r.kind + " " + std::to_string(r.code) + " has not reached its build after " +
                     std::to_string(int(g.rt.loop().now() - r.at)) + " s");
    }

    bool settled() const {
        const Guide& g = s_->g();
        return g.input_ready == 1 && g.build_pending == 0 && !pending() && g.menu_intro_running == 0;
    }

    // ---------------- clicks

    // The target of an item whose click must open nothing.
    static constexpr int32_t kOpensNothing = -1;
    struct Expect {
        Expect(int32_t target_, std::string on_, std::string item_ = {})
            : target(target_), on(std::move(on_)), item(std::move(item_)) {}
        int32_t target = 0;
        std::string on;                // the screen clicked
        std::string item;              // the item, where it is not the target's (a row of a list)
        std::optional<int32_t> text;   // the text the index's pane must show after the click (<= 0: none)
        std::optional<int32_t> album;  // the entry whose pictures the album must show after the click
        std::string text_before;       // the text the index's pane showed before the click ("": none)
        std::optional<bool> pushes;    // whether the open records the screen left (none: by its kind)
        // What the screen must show after the click, judged once the guide is at rest on it (or, with
        // at_once, as soon as the click has been handled): a finding's text, or "".
        std::function<std::string()> then;
        bool at_once = false;
    };
    // The target of a click whose opens the history judges (the help page's close zone: a back step).
    static constexpr int32_t kByHistory = -2;

    // What a click at p must open, from the title's tables, when the screen is at rest and the
    // click reaches the window, a lit piece or the items' own control.
    std::optional<Expect> expected_click(harness::Point p) {
        Guide& g = s_->g();
        if (!settled()) return std::nullopt;
        const platform::Control* under = s_->control_at(p);
        const std::string on = g.screen_kind + " " + std::to_string(g.current_code);
        // The card arrows act whatever the hover found.
        if (under == &g.main.next_scheda || under == &g.main.previous_scheda)
            return arrow_click(under == &g.main.next_scheda, on);
        // The card icons, the album's thumbnails, the music labels and the curtain's items answer
        // by their own click, whatever the hover found.
        if (auto e = control_click(under, on)) return e;
        if (pointer_unknown_) return std::nullopt;
        if (g.screen_kind == kind::help && under == &g.main) return help_click(p, on);
        if (g.screen_kind == kind::scheda_videomenu && under == &g.main.zoom) return chapter_click(p, on);
        const std::string t = model_.tipo(g.current_code);
        if (g.screen_kind == kind::indice && under == &g.main.listaindice) return index_click(p, on);
        if (g.screen_kind == kind::album && under == &g.main.lista_album) return album_click(p, on);
        // The wide picture of the zoom-roll menu: its own items, in the picture's pixels; no hot spot there.
        if (g.screen_kind == kind::menu_zoomroll && (under == &g.main.zoom || under == &g.main.roll_zoom)) {
            const harness::Point corner = harness::inside(g, g.main.zoom, 0, 0);
            for (const Item& i : model_.rows("menu", g.current_code))
                if (i.salto != g.current_code && i.hit(p.x - corner.x, p.y - corner.y)) return Expect{i.salto, on};
            return Expect{kOpensNothing, on};
        }
        // The maps: the hot spots, then the region under the pointer (on the icon map, also an icon).
        // The lit name of a region answers for its region, wherever the pointer is: not judged.
        const bool icon_map = g.screen_kind == kind::menu_icone && t == layout::Brund_mappamenuicone;
        if (g.screen_kind == kind::mappa || icon_map) {
            if (under != &g.main.sfondo && under != &g.main.fx_roll1) return std::nullopt;
            for (const Item& i : model_.spots(g.current_code))
                if (i.hit(p.x, p.y)) return Expect{i.salto, on};
            auto areas = model_.areas.find(g.current_code);
            auto rows = model_.map_rows.find(g.current_code);
            if (areas == model_.areas.end() || rows == model_.map_rows.end()) return std::nullopt;
            const int area = areas->second.area_at(p.x, p.y);
            for (const Region& r : rows->second)
                if (r.hid == area || (r.icon && r.icon->hit(p.x, p.y))) {
                    if (!r.salto) return std::nullopt;
                    return Expect{*r.salto, on};
                }
            return std::nullopt;
        }
        const std::vector<Item> items = model_.items(g.screen_kind, g.current_code);
        if (items.empty()) return std::nullopt;
        // Where the items are (the cards judged here show an ancestor's menu), fx_roll2 is the
        // second piece of the lit item, not a button of the card.
        if (under != &g.main && under != &g.main.sfondo && under != &g.main.fx_roll1 && under != &g.main.fx_roll2 &&
            under != &g.main.fx_roll3)
            return std::nullopt;
        // The zoom-roll menu loads no hot spots.
        if (g.screen_kind != kind::menu_zoomroll)
            for (const Item& i : model_.spots(g.current_code))
                if (i.hit(p.x, p.y)) return Expect{i.salto, on};
        for (const Item& i : items) {
            if (!i.hit(p.x, p.y)) continue;
            // The screen's own item in its parent's menu beside its own answers nothing.
            if ((g.screen_kind == kind::menu_zoomroll || g.screen_kind == kind::menunoroll_menuroll) &&
                i.salto == g.current_code)
                return Expect{kOpensNothing, on};
            return Expect{i.salto, on};
        }
        return std::nullopt;
    }

    // The element of a control array that `c` is, or -1.
    template <typename T>
    static int element_of(platform::ControlArray<T>& array, const platform::Control* c) {
        if (!c || c->Index < 0 || !array.exists(c->Index)) return -1;
        return &array[c->Index] == c ? c->Index : -1;
    }

    // The picture shown full size is `name`: the view on show with its large picture.
    std::function<std::string()> full_view_of(const std::string& name, const std::string& where) {
        return [this, name, where]() -> std::string {
            const auto& m = s_->g().main;
            if (!m.fullpict.shown()) return "no picture shown full size (" + where + ")";
            if (!m.imgfull.FileName().ends_with(name + "n.jpg"))
                return "the picture shown full size is " + m.imgfull.FileName() + ", not " + name + " (" + where + ")";
            return "";
        };
    }

    std::optional<Expect> control_click(const platform::Control* under, const std::string& on) {
        Guide& g = s_->g();
        auto& m = g.main;
        const std::string t = model_.tipo(g.current_code);
        // A card's icons: on the icon strip each shows its picture full size (a history entry); on a
        // card with its children's icons each shows the child's in-depth text, with no entry and no open;
        // on the video card the play, resume and pause buttons swap the last two.
        if (const int i = element_of(m.icona_app, under); i >= 0) {
            const std::string item = "card icon " + std::to_string(i);
            if (g.screen_kind == kind::scheda_testo_iconeimg && i >= 1) {
                const std::vector<std::string> strip = model_.strip(g.current_code);
                if (size_t(i) > strip.size()) return std::nullopt;
                Expect e{kOpensNothing, on, item};
                e.then = full_view_of(strip[size_t(i - 1)], on + ", " + item);
                return e;
            }
            if (g.screen_kind == kind::scheda_testoimg && i >= 1 && t == "testo+img+approfondimento") {
                const std::vector<int32_t> children = model_.children(g.current_code);
                if (size_t(i) > children.size()) return std::nullopt;
                Expect e{kOpensNothing, on, item};
                const std::string file = std::to_string(int64_t(children[size_t(i - 1)]) * 10 + 1) + ".atx";
                e.at_once = true;
                e.then = [this, file, item, on]() -> std::string {
                    const std::string& shown = s_->g().approfondimento.testo.FileName;
                    if (shown.ends_with("/" + file) || shown.ends_with("\\" + file)) return "";
                    return "the in-depth text shows " + (shown.empty() ? std::string("nothing") : shown) + ", not " +
                           file + " (" + on + ", " + item + ")";
                };
                return e;
            }
            if (g.screen_kind == kind::scheda_video && i >= 1 && i <= 3 && m.icona_app.exists(2) &&
                m.icona_app.exists(3)) {
                Expect e{kOpensNothing, on, item};
                const bool playing = i != 3;
                e.at_once = true;
                e.then = [this, playing, item, on]() -> std::string {
                    auto& a = s_->g().main.icona_app;
                    if (a[2].Visible == !playing && a[3].Visible == playing) return "";
                    return std::string("the video card shows its ") + (a[2].Visible ? "resume" : "pause") +
                           " button after " + item + " (" + on + ")";
                };
                return e;
            }
            return std::nullopt;
        }
        // A thumbnail of the album shows its picture full size (a history entry): the picture of the
        // entry on show at the thumbnail's place on the page.
        if (const int k = element_of(m.icona, under); k >= 1 && g.screen_kind == kind::album) {
            const auto it = model_.album_pictures.find(g.current_code);
            if (it == model_.album_pictures.end() || !m.icona.exists(1)) return std::nullopt;
            const std::vector<std::string>& pictures = it->second;
            // The page's first picture, found among the entry's by the first thumbnail.
            size_t first = pictures.size();
            for (size_t j = 0; j < pictures.size(); ++j)
                if (m.icona[1].FileName().ends_with(pictures[j] + "n.jpg")) {
                    first = j;
                    break;
                }
            if (first + size_t(k) - 1 >= pictures.size()) return std::nullopt;
            Expect e{kOpensNothing, on, "thumbnail " + std::to_string(k)};
            e.then = full_view_of(pictures[first + size_t(k) - 1], on + ", thumbnail " + std::to_string(k));
            return e;
        }
        if (const int i = element_of(m.labelmusica, under); i >= 1 && g.screen_kind == kind::scelta_musica)
            return music_click(i, on);
        // The curtain's items open the entry's target (not the screen on show again, but on the index,
        // the album, the help and the main menu).
        int level = -1, slot = -1;
        if ((slot = element_of(m.voce_tenda, under)) >= 0)
            level = 0;
        else if ((slot = element_of(m.voce_tenda_aperta, under)) >= 0)
            level = 1;
        else if ((slot = element_of(m.voce_tenda_aperta2, under)) >= 0)
            level = 2;
        else if ((slot = element_of(m.voce_tenda_aperta3, under)) >= 0)
            level = 3;
        else if ((slot = element_of(m.voce_tenda_aperta4, under)) >= 0)
            level = 4;
        if (level < 0) return std::nullopt;
        const std::string caption = static_cast<const platform::Label*>(under)->Caption;
        std::set<int32_t> targets;
        for (const Model::CurtainItem& c : model_.curtain)
            if (c.indent == level && c.posizione == slot && c.voce == caption) targets.insert(c.salto);
        const std::string item = "curtain item \"" + caption + "\" (level " + std::to_string(level) + ")";
        if (targets.empty()) {
            note("the curtain shows an item no index entry has: " + item + " on " + on);
            return std::nullopt;
        }
        // Items of the same slot and label under two parents: not judged.
        if (targets.size() > 1) return std::nullopt;
        const int32_t target = *targets.begin();
        static const std::set<std::string> reopen = {kind::indice, kind::album, kind::help, kind::mainmenu};
        if (target == g.current_code && !reopen.count(g.screen_kind)) return Expect{kOpensNothing, on, item};
        if (!model_.screens.count(target)) return std::nullopt;
        // The screen on show is pushed, when its kind is one the history records (the album's code is
        // its entry's: the target may share it).
        Expect e{target, on, item};
        e.pushes = recorded(g.screen_kind);
        return e;
    }

    // A label of the music choice: a track not chosen joins the list with its number, the clear label
    // empties the list, the remove-last label takes its last track off. What the list held before the
    // screen was built is not the model's: every track starts chosen, so the model judges the list from
    // a clear on.
    std::optional<Expect> music_click(int i, const std::string& on) {
        const int n = int(model_.music_titles.size());
        if (n <= 0 || i > n + 2) return std::nullopt;
        Expect e{kOpensNothing, on, "music label " + std::to_string(i)};
        e.at_once = true;
        if (i <= n) {
            if (music_chosen_.count(i) || !music_list_known_ || int(music_list_.size()) >= n) return e;
            music_chosen_.insert(i);
            music_list_.push_back(i);
        } else if (i == n + 1) {
            music_chosen_.clear();
            music_list_.clear();
            music_list_known_ = true;
        } else {
            if (!music_list_known_ || music_list_.empty()) return e;
            music_chosen_.erase(music_list_.back());
            music_list_.pop_back();
        }
        e.then = [this, n, on, item = e.item]() -> std::string {
            auto& labels = s_->g().main.labelmusica;
            for (int k = 1; k <= n && labels.exists(k); ++k) {
                std::string want = model_.music_titles.count(k) ? model_.music_titles.at(k) : "";
                const auto at = std::find(music_list_.begin(), music_list_.end(), k);
                if (at != music_list_.end()) want = " " + std::to_string(at - music_list_.begin() + 1) + ": " + want;
                if (labels[k].Caption != want)
                    return "the music label " + std::to_string(k) + " reads \"" + labels[k].Caption + "\", not \"" +
                           want + "\" (" + on + ", after " + item + ")";
            }
            return "";
        };
        return e;
    }

    // The help page's zones: the arrows turn the page within the title's pages, the close zone is a back
    // step; elsewhere nothing.
    std::optional<Expect> help_click(harness::Point p, const std::string& on) {
        auto in = [&](int x0, int x1, int y0, int y1) { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; };
        if (in(591, 606, 31, 37)) return Expect{kByHistory, on, "the help's close zone"};
        if (help_page_ == 0) {
            // The page on show, after input the model did not follow: its background's number.
            const std::string& shown = s_->g().background_path;
            const size_t at = shown.rfind("help");
            help_page_ = at == std::string::npos ? 1 : std::max(1, std::atoi(shown.c_str() + at + 4));
        }
        int page = help_page_;
        if (in(619, 627, 43, 56) && help_page_ < model_.help_pages)
            ++page;
        else if (in(569, 577, 43, 56) && help_page_ > 1)
            --page;
        Expect e{kOpensNothing, on, "help page " + std::to_string(help_page_)};
        if (page == help_page_) return e;
        help_page_ = page;
        e.then = [this, page, on]() -> std::string {
            const std::string want = "help" + std::to_string(page) + ".jpg";
            const std::string& shown = s_->g().background_path;
            if (shown.ends_with("/" + want) || shown.ends_with("\\" + want)) return "";
            return "the help shows " + shown + ", not page " + std::to_string(page) + " (" + on + ")";
        };
        return e;
    }

    // The lit chapter title of the interactive video: the same clip plays on from the chapter's frame,
    // the chapter's screen becoming the current one, with no open; the chapter window goes. The title
    // clicked is the one the pointer last came onto over the window, or the current screen's when the
    // window lit the chapter playing.
    std::optional<Expect> chapter_click(harness::Point p, const std::string& on) {
        const Guide& g = s_->g();
        const auto row = std::find_if(model_.chapters.begin(), model_.chapters.end(),
                                      [p](const Model::Chapter& c) { return c.hit(p.x, p.y); });
        if (row == model_.chapters.end()) return std::nullopt;
        std::set<int32_t> may = {row->salto, g.current_code};
        if (chapter_hovered_) may.insert(*chapter_hovered_);
        Expect e{kOpensNothing, on, "chapter title of " + std::to_string(row->salto)};
        e.at_once = true;
        e.then = [this, may, on, item = e.item]() -> std::string {
            const Guide& gg = s_->g();
            const int32_t code = gg.current_code;
            const auto chapter = std::find_if(model_.chapters.begin(), model_.chapters.end(),
                                              [code](const Model::Chapter& c) { return c.salto == code; });
            if (!may.count(code) || chapter == model_.chapters.end())
                return "the " + item + " made " + std::to_string(code) + " the current screen (" + on + ")";
            if (gg.main.finestrazoom.Visible || gg.main.zoom.Visible)
                return "the chapter window stays after a click on the " + item + " (" + on + ")";
            const int32_t at = gg.main.video.Position();
            if (at < chapter->frame || at > chapter->frame + 15)
                return "the clip plays at frame " + std::to_string(at) + ", not from chapter " + std::to_string(code) +
                       "'s frame " + std::to_string(chapter->frame) + " (" + on + ")";
            return "";
        };
        return e;
    }

    // A card arrow opens the next or the previous card of the card's sequence, wrapping at its ends;
    // it pushes no entry but before a slide show. Previous onto the card on show opens nothing.
    std::optional<Expect> arrow_click(bool next, const std::string& on) {
        const Guide& g = s_->g();
        const auto [group, codes] = model_.sequence(g.current_code);
        const std::string item = next ? "next card" : "previous card";
        const auto it = std::find(codes.begin(), codes.end(), group);
        if (it == codes.end()) return Expect{kOpensNothing, on, item};
        const long i = it - codes.begin(), n = long(codes.size());
        const int32_t target = model_.ungrouped(codes[size_t(next ? (i + 1) % n : (i + n - 1) % n)]);
        if (!model_.screens.count(target)) return std::nullopt;
        Expect e{!next && target == g.current_code ? kOpensNothing : target, on, item};
        e.pushes = model_.tipo(target) == "slide";
        return e;
    }

    // The row of a list under p, in the list's own numbering, and whether p is on its mark.
    static std::optional<std::pair<int32_t, bool>> list_row_at(const Guide& g, const platform::TreeList& list,
                                                               harness::Point p) {
        const harness::Point corner = harness::inside(g, list, 0, 0);
        const double x = p.x - corner.x, y = p.y - corner.y;
        const int32_t r = list.HitTest(x, y, 1);
        if (r < 0) return std::nullopt;
        return std::make_pair(r, list.HitTest(x, y, 2) == r);
    }

    // A row of the index: its mark opens the row's card (a leaf's, of a screen of the tree); a
    // click elsewhere on it opens nothing and shows the row's text.
    std::optional<Expect> index_click(harness::Point p, const std::string& on) {
        const Guide& g = s_->g();
        const platform::TreeList& list = g.main.listaindice;
        const auto at = list_row_at(g, list, p);
        if (!at || size_t(at->first) >= model_.index_rows.size()) return std::nullopt;
        const size_t r = size_t(at->first);
        const ListRow& row = model_.index_rows[r];
        const bool leaf = r + 1 >= model_.index_rows.size() || model_.index_rows[r + 1].level <= row.level;
        // The box of a row with children toggles it; the click after it shows the row's text.
        const int32_t text = r < model_.index_texts.size() ? model_.index_texts[r] : 0;
        Expect e{kOpensNothing, on, "index row " + std::to_string(r) + " \"" + row.text + "\""};
        if (at->second && leaf && row.data > 0) {
            if (!model_.screens.count(row.data)) return std::nullopt;
            e.target = row.data;
            return e;
        }
        e.text = text;
        if (g.main.testo[0].Visible) e.text_before = g.main.testo[0].FileName;
        return e;
    }

    // A row of the album: it opens nothing and shows the pictures of its entry.
    std::optional<Expect> album_click(harness::Point p, const std::string& on) {
        const Guide& g = s_->g();
        const auto at = list_row_at(g, g.main.lista_album, p);
        if (!at || size_t(at->first) >= model_.album_rows.size()) return std::nullopt;
        const ListRow& row = model_.album_rows[size_t(at->first)];
        Expect e{kOpensNothing, on, "album row " + std::to_string(at->first) + " \"" + row.text + "\""};
        // The entry already on show stays where its pages were turned.
        if (row.data != g.current_code) e.album = row.data;
        return e;
    }

    void check_click(const Expect& e, size_t opens_before, harness::Point p) {
        const std::string where = " (click at " + std::to_string(p.x) + "," + std::to_string(p.y) + " on " + e.on +
                                  (e.item.empty() ? "" : ", " + e.item) + ")";
        // The clicks judged, by what was clicked (the item's name without its number or label).
        ++reach_log().judged[e.item.empty() ? "item" : e.item.substr(0, e.item.find_first_of("0123456789\"("))];
        if (e.then) {
            if (e.at_once) {
                if (const std::string f = e.then(); !f.empty()) note(f);
            } else {
                then_due_ = Then{e.then, s_->g().screen_generation, step_index_};
            }
        }
        if (e.target == -100 || e.target == kByHistory) return;  // the narration switch opens no screen
        if (e.target == kOpensNothing) {
            if (opens_.size() != opens_before)
                note("a click on an item that answers nothing opened " + opens_[opens_before].kind + " " +
                     std::to_string(opens_[opens_before].code) + where);
            else
                check_list_click(e, where);
            return;
        }
        if (opens_.size() == opens_before) {
            note("a click on the item of " + std::to_string(e.target) + " opened nothing" + where);
            return;
        }
        const OpenRecord& r = opens_[opens_before];
        if (e.target == 55555 ? r.kind != kind::mondo : r.code != e.target)
            note("a click on the item of " + std::to_string(e.target) + " opened " + r.kind + " " +
                 std::to_string(r.code) + where);
    }

    // What a row of the index or of the album shows once clicked: the row's text in the pane, the
    // entry's pictures in the thumbnails.
    void check_list_click(const Expect& e, const std::string& where) {
        Guide& g = s_->g();
        if (e.text && g.screen_kind == kind::indice) {
            platform::RichText& pane = g.main.testo[0];
            const std::string file = std::to_string(*e.text) + ".atx";
            const bool shown = pane.Visible && !pane.FileName.empty();
            if (*e.text <= 0 ? shown
                             : !shown || !(pane.FileName.ends_with("/" + file) || pane.FileName.ends_with("\\" + file)))
                note("the index shows the text " + (shown ? pane.FileName : std::string("(none)")) + ", not " +
                     (*e.text <= 0 ? std::string("none") : "text " + std::to_string(*e.text)) + where);
            // A text the click brought in starts at its first line.
            else if (*e.text > 0 && pane.FileName != e.text_before && pane.ScrollTop() != 0)
                note("the index shows text " + std::to_string(*e.text) + " scrolled " +
                     std::to_string(pane.ScrollTop() / 15) + " px, not from its first line" + where);
        }
        if (e.album && g.screen_kind == kind::album && g.input_ready == 1) {
            static const std::vector<std::string> none;
            auto it = model_.album_pictures.find(*e.album);
            const std::vector<std::string>& pictures = it == model_.album_pictures.end() ? none : it->second;
            // The first page: up to sixteen thumbnails from the entry's first picture, and no more.
            if (pictures.size() < 16) {
                const platform::ImageBox& slot = g.main.icona[int(pictures.size()) + 1];
                if (slot.Visible && !slot.FileName().empty()) {
                    note("the album shows " + slot.FileName() + " in thumbnail " + std::to_string(pictures.size() + 1) +
                         ", past the " + std::to_string(pictures.size()) + " pictures of entry " +
                         std::to_string(*e.album) + where);
                    return;
                }
            }
            for (size_t k = 0; k < std::min<size_t>(pictures.size(), 16); ++k) {
                const platform::ImageBox& slot = g.main.icona[int(k) + 1];
                if (!slot.FileName().ends_with(pictures[k] + "n.jpg") || !slot.Visible) {
                    note("the album shows " + (slot.Visible ? slot.FileName() : std::string("no picture")) +
                         " in thumbnail " + std::to_string(k + 1) + ", not " + pictures[k] + " of entry " +
                         std::to_string(*e.album) + where);
                    return;
                }
            }
        }
    }

    // ---------------- drawing a step from the stage

    harness::Point pointer() const {
        const Guide& g = s_->g();
        return {int(std::lround(s_->rt().pointer_x() - g.stage_left / 15.0)),
                int(std::lround(s_->rt().pointer_y() - g.stage_top / 15.0))};
    }

    // The point a user clicks on a command: a label of the bar, or the search's arrows.
    harness::Point command_point(const std::string& name, const platform::Control& c) {
        if (name.rfind("cerca", 0) == 0) {
            const harness::Point p = harness::inside(s_->g(), c, 0, 0);
            return {p.x + c.Width / 30, p.y + c.Height / 30};
        }
        return harness::label_point(s_->g(), c);
    }

    platform::Control* command(const std::string& name) {
        auto& m = s_->g().main;
        if (name == "aiuto") return &m.lbl_aiuto;
        if (name == "indice") return &m.lbl_indice;
        if (name == "indietro") return &m.lbl_indietro;
        if (name == "mainmenu") return &m.lbl_mainmenu;
        if (name == "musica") return &m.lbl_sceltamusica;
        if (name == "uscita" || name == "uscita-esc" || name == "uscita-esci" || name == "uscita-tardi")
            return &m.lbl_uscita;
        if (name == "cerca-avanti") return &m.ricerca_next;
        if (name == "cerca-indietro") return &m.ricerca_previous;
        if (name == "copia") return &m.lbl_copia;
        if (name == "stampa") return &m.lbl_stampa;
        return nullptr;
    }

    platform::Control* arrow(const std::string& name, int i) {
        auto& m = s_->g().main;
        if (i < 0 || i >= 4) return nullptr;
        if (name == "up") return &m.scrollup[i];
        if (name == "down") return &m.scrolldown[i];
        return nullptr;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // A point of interest on the stage: an item of the screen's tables (one whose screen the
    // walks have not shown yet six times as likely), a map's region, a row of a list, the help
    // page's arrows, any control on show, or the bare window.
    harness::Point aim() {
        Guide& g = s_->g();
        std::vector<harness::Point> points;
        auto inside_rect = [&](double x, double y, double l, double a) {
            // Mostly the middle; at times anywhere inside.
            if (chance(0.7)) return harness::Point{int(x + l / 2), int(y + a / 2)};
            const int w = std::max(1, int(l) - 2), h = std::max(1, int(a) - 2);
            return harness::Point{int(x) + 1 + pick(w), int(y) + 1 + pick(h)};
        };
        auto add_item = [&](const Item& i) {
            const int weight = unreached(i.salto) ? 8 : 2;
            for (int k = 0; k < weight; ++k) points.push_back(inside_rect(i.x, i.y, i.l, i.a));
        };
        for (const Item& i : model_.items(g.screen_kind, g.current_code)) add_item(i);
        for (const Item& i : model_.spots(g.current_code)) add_item(i);
        if (g.screen_kind == kind::mappa)
            if (auto r = model_.regions.find(g.current_code); r != model_.regions.end())
                for (const Item& i : r->second) add_item(i);
        if (g.screen_kind == kind::help)
            points.push_back({573, 50}), points.push_back({623, 50}), points.push_back({598, 34});
        // The zoom-roll menu's own items, on its wide picture where it is scrolled to.
        if (g.screen_kind == kind::menu_zoomroll && g.main.zoom.shown()) {
            const harness::Point corner = harness::inside(g, g.main.zoom, 0, 0);
            for (Item i : model_.rows("menu", g.current_code)) {
                i.x += corner.x, i.y += corner.y;
                if (i.x + i.l / 2 > 0 && i.x + i.l / 2 < 640) add_item(i);
            }
        }
        // The index's album button, lit only under the pointer; its rows, those whose text scrolls the likelier.
        if (g.screen_kind == kind::indice) {
            points.push_back({519, 19});
            for (int k = 0; k < 4; ++k) points.push_back(index_row_point());
        }
        // The rows in view of the lists on show.
        for (const platform::TreeList* list : {&g.main.lista_testo, &g.main.listaindice, &g.main.lista_album}) {
            if (!list->shown() || list->ListCount() <= 0) continue;
            for (int k = 0; k < 3; ++k) {
                const int32_t first = list->TopIndex(), last = std::max(first, list->LastVisible());
                const int32_t row = first + pick(last - first + 1);
                int16_t rect[4];
                if (!list->ItemRect(row, 16, rect)) continue;
                const harness::Point corner = harness::inside(g, *list, 0, 0);
                const int left = std::max(0, int(rect[0]) - 24), right = std::max(left + 1, int(rect[2]));
                points.push_back({corner.x + left + pick(right - left), corner.y + (rect[1] + rect[3]) / 2});
            }
        }
        // Every control on show a user may point at.
        std::vector<const platform::Control*> controls;
        shown_controls(g.main, controls);
        for (const platform::Control* c : controls) {
            if (c == &g.main.sfondo) continue;
            const harness::Point p = harness::inside(g, *c, 0, 0);
            const int w = std::max(1, c->Width / 15), h = std::max(1, c->Height / 15);
            points.push_back(inside_rect(p.x, p.y, w, h));
        }
        if (points.empty() || chance(0.1)) points.push_back({20 + pick(600), 40 + pick(400)});
        harness::Point p = points[size_t(pick(int(points.size())))];
        p.x = std::clamp(p.x, 1, 638);
        p.y = std::clamp(p.y, 1, 478);
        return p;
    }

    // A point on a row of the index in view, off its mark: most often a row whose text is long
    // enough to scroll (the longest of the rows in view).
    harness::Point index_row_point() {
        const Guide& g = s_->g();
        const platform::TreeList& list = g.main.listaindice;
        const harness::Point corner = harness::inside(g, list, 0, 0);
        const int32_t first = list.TopIndex(), last = std::max(first, list.LastVisible());
        int32_t row = first + pick(last - first + 1);
        if (chance(0.6)) {
            std::uintmax_t longest = 0;
            for (int32_t r = first; r <= last; ++r) {
                if (size_t(r) >= model_.index_texts.size()) break;
                std::error_code e;
                const std::uintmax_t size = std::filesystem::file_size(
                    dir_ + "/media/text/" + std::to_string(model_.index_texts[size_t(r)]) + ".atx", e);
                if (!e && size > longest) longest = size, row = r;
            }
        }
        int16_t rect[4];
        if (!list.ItemRect(row, 16, rect)) return {corner.x + 60, corner.y + 10};
        return {corner.x + std::min(int(rect[2]) - 2, int(rect[0]) + 30), corner.y + (rect[1] + rect[3]) / 2};
    }

    // The controls on show inside `c`, its children's too.
    static void shown_controls(const platform::Control& c, std::vector<const platform::Control*>& out) {
        for (const platform::Control* k : c.children()) {
            if (!k->shown() || k->Width <= 0 || k->Height <= 0) continue;
            out.push_back(k);
            shown_controls(*k, out);
        }
    }

    // A screen of the tree no walk of the set has shown yet.
    bool unreached(int32_t code) const {
        const auto& shown = reach_log().shown;
        auto t = shown.find(title_);
        return model_.screens.count(code) && (t == shown.end() || !t->second.count(code));
    }

    // The commands on show, each as often as a user draws it (back the most).
    std::vector<std::string> commands_shown() {
        std::vector<std::string> shown;
        for (const char* name :
             {"indietro", "indietro", "indietro", "mainmenu", "mainmenu", "indice", "aiuto", "musica", "uscita",
              "uscita-esc", "uscita-tardi", "copia", "stampa", "cerca-avanti", "cerca-indietro"}) {
            platform::Control* c = command(name);
            if (c && c->shown()) shown.push_back(name);
        }
        // On a screen outside the tree (the index, the help pages, the music choice, the album) a
        // user looks a while and goes back: the way out is drawn more often.
        if (outside_tree(s_->g().screen_kind))
            for (const char* name : {"indietro", "indietro", "indietro", "mainmenu", "mainmenu"})
                if (platform::Control* c = command(name); c && c->shown()) shown.push_back(name);
        return shown;
    }

    static bool outside_tree(const std::string& kind) {
        return kind == kind::help || kind == kind::indice || kind == kind::album || kind == kind::scelta_musica;
    }

    Step draw() {
        Guide& g = s_->g();
        Step s;
        int roll = pick(100);
        // A while on a screen outside the tree is enough: a command takes the user on.
        if (outside_tree(g.screen_kind) && chance(0.25)) roll = 60;
        // At rest, where an item leads to a screen whose open no scheduled input has landed in yet
        // (a wait, as often), or has had it at few moments (a step in four), the step is input
        // scheduled into that open.
        if (settled() && ((roll >= 51 && roll < 80) || roll >= 88)) {
            bool fresh = false, few = false;
            for (const Item& i : open_items()) {
                fresh = fresh || !landed_in(i.salto);
                few = few || untried_moments(i.salto) > 0;
            }
            if ((roll >= 88 && fresh && chance(0.5)) || (few && chance(0.25))) roll = 80;
        }
        // A text that scrolls is read, now and then to its end.
        bool scrolls = false;
        for (int i = 0; i < 4; ++i) scrolls = scrolls || g.main.scrolldown[i].shown();
        if (scrolls && chance(0.06)) roll = 68;
        // A picture shown full size is double-clicked as often as it is clicked.
        if (g.main.fullpict.shown() && roll >= 51 && chance(0.3)) roll = 52;
        if (roll < 16) {
            s.kind = Step::slow_move;
        } else if (roll < 26) {
            s.kind = Step::jump;
        } else if (roll < 33) {
            s.kind = Step::jump_back;
        } else if (roll < 51) {
            s.kind = Step::click;
        } else if (roll < 54) {
            s.kind = Step::double_click;
        } else if (roll < 66) {
            s.kind = Step::command;
        } else if (roll < 70) {
            s.kind = Step::hold;
        } else if (roll < 72) {
            s.kind = Step::thumb;
        } else if (roll < 77) {
            s.kind = Step::drag;
        } else if (roll < 80) {
            s.kind = Step::type;
        } else if (roll < 88) {
            s.kind = Step::later;
        } else {
            s.kind = Step::wait;
        }
        switch (s.kind) {
            case Step::slow_move:
            case Step::jump:
            case Step::jump_back: {
                const harness::Point p = aim();
                s.x = p.x, s.y = p.y;
                break;
            }
            case Step::command: {
                const std::vector<std::string> shown = commands_shown();
                if (shown.empty()) return wait_step();
                s.name = shown[size_t(pick(int(shown.size())))];
                break;
            }
            case Step::hold: {
                std::vector<std::pair<std::string, int>> shown;
                for (int i = 0; i < 4; ++i) {
                    if (g.main.scrollup[i].shown()) shown.push_back({"up", i});
                    if (g.main.scrolldown[i].shown()) shown.push_back({"down", i}), shown.push_back({"down", i});
                }
                if (shown.empty()) return wait_step();
                const auto& [name, i] = shown[size_t(pick(int(shown.size())))];
                s.name = name, s.n = i;
                static const double kHolds[] = {0.1, 0.5, 2.0, 30.0};
                s.secs = kHolds[pick(4)];
                break;
            }
            case Step::thumb: {
                std::vector<int> shown;
                for (int i = 0; i < 4; ++i)
                    if (g.main.ascensore[i].shown()) shown.push_back(i);
                if (shown.empty()) return wait_step();
                s.n = shown[size_t(pick(int(shown.size())))];
                s.y = pick(400) - 150;
                break;
            }
            case Step::drag: {
                // From where the pointer is (a gesture aims at a panorama or the knob first) to a
                // point up to 120 pixels away.
                const harness::Point from = pointer();
                s.x = std::clamp(from.x + pick(241) - 120, 1, 638);
                s.y = std::clamp(from.y + pick(241) - 120, 1, 478);
                break;
            }
            case Step::type: {
                if (!g.main.Text1.shown()) return wait_step();
                static const char* kWords[] = {"Roma", "Venezia", "chiesa", "valle", "zqxw", "la", "Firenze"};
                s.name = kWords[pick(7)];
                break;
            }
            case Step::later:
                return later_step();
            case Step::wait:
                return wait_step();
            default:
                break;
        }
        return s;
    }

    // Input scheduled for later: a command or a click on a point of interest.
    Step later_step() {
        Step s;
        s.kind = Step::later;
        static const double kLater[] = {0, 0, 0.02, 0.1, 0.3, 0.6, 1.0, 1.5, 2.5, 4.0};
        s.secs = kLater[pick(10)];
        // As often, any moment of the next five seconds (a twentieth of a second apart): the
        // pauses of a build are short and each has its own time.
        if (chance(0.5)) s.secs = (1 + pick(100)) * 0.05;
        // In a build, a command most often: it always has somewhere to go.
        const std::vector<std::string> shown = commands_shown();
        if (!shown.empty() && chance(s.secs <= 0 ? 0.7 : 0.4)) {
            s.name = shown[size_t(pick(int(shown.size())))];
            if (s.name == "uscita-esc" || s.name == "uscita-tardi") s.name = "uscita";
        } else {
            const harness::Point p = aim();
            s.name = "click", s.x = p.x, s.y = p.y;
        }
        return s;
    }

    // How long a screen took from its open to its build, the longest the walks have seen.
    void saw_coming_in(const OpenRecord& r) {
        double& longest = reach_log().coming_in[title_][r.code];
        longest = std::max(longest, s_->rt().loop().now() - r.at);
    }

    // The moments (quarter seconds) of a screen's coming in that scheduled input may be set for:
    // those of the longest coming in seen and a little after it, the first five seconds while none
    // was seen.
    int moments_of(int32_t code) {
        const auto& seen = reach_log().coming_in[title_];
        auto it = seen.find(code);
        if (it == seen.end()) return 20;
        return std::clamp(int(std::ceil((it->second + 0.5) / 0.25)), 2, 20);
    }
    // The moments of `code` not tried yet.
    int untried_moments(int32_t code) {
        const auto& tried = reach_log().later_moments[title_];
        auto it = tried.find(code);
        int n = 0;
        for (int q = 0; q < moments_of(code); ++q) n += it == tried.end() || !it->second.count(q);
        return n;
    }
    // A moment of `code` not tried yet (any, once all were), noted as tried; in seconds.
    double later_moment(int32_t code) {
        auto& tried = reach_log().later_moments[title_][code];
        std::vector<int> fresh;
        for (int q = 0; q < moments_of(code); ++q)
            if (!tried.count(q)) fresh.push_back(q);
        const int q = fresh.empty() ? pick(moments_of(code)) : fresh[size_t(pick(int(fresh.size())))];
        tried.insert(q);
        return q * 0.25 + (1 + pick(5)) * 0.05;
    }

    // The items of the screen on show that open a screen: its menus' and its hot spots.
    std::vector<Item> open_items() const {
        const Guide& g = s_->g();
        std::vector<Item> items = model_.items(g.screen_kind, g.current_code);
        const std::vector<Item> spots = model_.spots(g.current_code);
        items.insert(items.end(), spots.begin(), spots.end());
        return items;
    }

    // Whether scheduled input of the set has landed in the open or build of screen `code`.
    bool landed_in(int32_t code) const {
        const auto& landed = reach_log().landed;
        auto t = landed.find(title_);
        return t != landed.end() && t->second.count(code);
    }

    // Where a drag begins: a panorama's box, the music knob, a thumb; none when nothing on show drags.
    std::optional<harness::Point> drag_start() {
        Guide& g = s_->g();
        std::vector<const platform::Control*> draggable;
        if (g.main.panorama.shown()) draggable.push_back(&g.main.panorama);
        if (g.screen_kind == kind::scelta_musica && g.main.icona_app.exists(0) && g.main.icona_app[0].shown())
            draggable.push_back(&g.main.icona_app[0]);
        for (int i = 0; i < 4; ++i)
            if (g.main.ascensore[i].shown()) draggable.push_back(&g.main.ascensore[i]);
        if (draggable.empty()) return std::nullopt;
        const platform::Control* c = draggable[size_t(pick(int(draggable.size())))];
        const harness::Point p = harness::inside(g, *c, 0, 0);
        const int w = std::max(1, c->Width / 15), h = std::max(1, c->Height / 15);
        return harness::Point{p.x + w / 4 + pick(std::max(1, w / 2)), p.y + h / 4 + pick(std::max(1, h / 2))};
    }

    // A glide onto one item, a jump onto another and straight back, then a click.
    std::vector<Step> flick(const std::vector<Item>& items) {
        const int n = int(items.size());
        const int i = pick(n);
        int j = pick(n - 1);
        if (j >= i) ++j;
        auto at = [&](const Item& it) {
            if (chance(0.7)) return it.centre();
            const int w = std::max(1, int(it.l) - 2), h = std::max(1, int(it.a) - 2);
            return harness::Point{int(it.x) + 1 + pick(w), int(it.y) + 1 + pick(h)};
        };
        Step onto, flicked, click;
        onto.kind = Step::slow_move;
        const harness::Point a = at(items[size_t(i)]), b = at(items[size_t(j)]);
        onto.x = a.x, onto.y = a.y;
        flicked.kind = Step::jump_back;
        flicked.x = b.x, flicked.y = b.y;
        click.kind = Step::click;
        return {onto, flicked, click};
    }

    // A glide onto a point of interest (it lights what is there), a jump straight onto an item (the
    // one of the screen `own`, where there is one), and a click.
    std::vector<Step> light_and_jump(const std::vector<Item>& items, int32_t own) {
        std::vector<const Item*> owns;
        for (const Item& it : items)
            if (it.salto == own) owns.push_back(&it);
        const Item& to = !owns.empty() ? *owns[size_t(pick(int(owns.size())))] : items[size_t(pick(int(items.size())))];
        harness::Point a = aim();
        // Most often a point of the wide picture below the parent's menu, where its tiles light.
        if (s_->g().screen_kind == kind::menu_zoomroll && chance(0.6)) a = {20 + pick(600), 120 + pick(280)};
        const int w = std::max(1, int(to.l) - 2), h = std::max(1, int(to.a) - 2);
        const harness::Point b =
            chance(0.5) ? to.centre() : harness::Point{int(to.x) + 1 + pick(w), int(to.y) + 1 + pick(h)};
        Step onto, jump, click;
        onto.kind = Step::slow_move;
        onto.x = a.x, onto.y = a.y;
        jump.kind = Step::jump;
        jump.x = b.x, jump.y = b.y;
        click.kind = Step::click;
        return {onto, jump, click};
    }

    static Step idle_step() {
        Step s;
        s.kind = Step::wait;
        s.secs = -1;
        return s;
    }

    Step wait_step() {
        Step s;
        s.kind = Step::wait;
        static const double kWaits[] = {0.0, 0.05, 0.3, 1.0, -1.0, -1.0};
        s.secs = kWaits[pick(6)];
        return s;
    }

    // ---------------- time and motion

    void pass(double secs) {
        if (secs <= 0) {
            s_->rt().loop().do_events();
            return;
        }
        s_->advance(secs);
    }

    // Until nothing waits for its build and input is let through, for `limit` seconds at most.
    void settle(double limit) {
        Guide& g = s_->g();
        s_->advance_until([&] { return settled() || g.program_ending == 1; }, limit);
    }

    void glide(int x, int y) {
        const harness::Point from = pointer();
        const double dx = x - from.x, dy = y - from.y;
        const int n = std::max(1, int(std::hypot(dx, dy) / 12));
        for (int i = 1; i <= n; ++i) {
            pending_input_ = pending();
            s_->move(int(std::lround(from.x + dx * i / n)), int(std::lround(from.y + dy * i / n)));
            s_->advance(0.01);
        }
    }

    // ---------------- windows that wait for the user

    // A window that waits for the user over the guide (the in-depth text of a card, a message
    // box) holds the step that opened it until it goes: while a step runs, the walker looks every
    // quarter of a second, reads such a window for a moment and closes it as a user does (a click
    // on the text; the box's own button). The guide's own events run on under the window (a clip
    // ends, a show moves on): a screen that opens under it is not waited for, the window is closed
    // at once, while that screen waits for its build, and a click follows straight away. The exit
    // question answered late ("uscita-tardi") is held until a screen opens under it, or a while.
    // A step (or the walk's start or end) that holds the guide far longer than its own time is a
    // hang: it is a finding, and the guide is asked to end so that the walk can report it. That
    // bound outlives the watch: a part of the walk that has no watch of its own is held to the
    // bound of the watch before it, so no part of a walk can run for ever.
    class StepWatch {
    public:
        // `own`: the guide's time the part may take (a wait for rest: its limit).
        StepWatch(Walker& w, double own, const char* what) : w_(w) {
            w_.watch_ = this;
            w_.bound(w.s_->rt().loop().now() + own + kHang, what);
            arm();
        }
        ~StepWatch() {
            w_.s_->rt().loop().cancel(id_);
            w_.watch_ = nullptr;
        }
        StepWatch(const StepWatch&) = delete;
        StepWatch& operator=(const StepWatch&) = delete;

        // A screen opened under the window: the next look comes at once.
        void look_now() {
            w_.s_->rt().loop().cancel(id_);
            id_ = w_.s_->rt().loop().schedule_in(0, [this] { look(); });
        }

    private:
        static constexpr double kLook = 0.25, kRead = 0.5, kHold = 8.0;
        void arm() {
            id_ = w_.s_->rt().loop().schedule_in(kLook, [this] { look(); });
        }
        void look() {
            Guide& g = w_.s_->g();
            platform::Runtime& rt = w_.s_->rt();
            const double now = rt.loop().now();
            const platform::Form* up = g.approfondimento.is_shown() ? static_cast<platform::Form*>(&g.approfondimento)
                                       : g.notfound.is_shown()      ? &g.notfound
                                                                    : nullptr;
            const bool exit = up == &g.notfound && g.message_box_kind == 5;
            const double read = exit && w_.exit_answer_ == ExitAnswer::late ? kHold : kRead;
            if (!up) {
                up_since_.reset();
            } else if (!up_since_) {
                up_since_ = now;
                w_.opened_under_window_ = false;
                w_.action_.window = true;
            } else if (now - *up_since_ >= read || w_.opened_under_window_) {
                // The in-depth text closes on a click anywhere on it; the message box on its button
                // ("Resta" on the exit question, "OK" on the others).
                double x = up->Left / 15.0 + up->Width / 30.0, y = up->Top / 15.0 + up->Height / 30.0;
                if (up == &g.notfound) {
                    // The exit question: "Resta", Escape, or "Esci" as the step says.
                    if (exit && w_.exit_answer_ == ExitAnswer::escape) {
                        // The title's own picture of the box takes the pointer only: a user whose
                        // Escape does nothing answers "Resta" next.
                        rt.key_down(27);
                        w_.exit_answer_ = ExitAnswer::stay;
                        up_since_.reset();
                        arm();
                        return;
                    }
                    x = up->Left / 15.0 + (!exit ? 215 : w_.exit_answer_ == ExitAnswer::leave ? 140 : 287);
                    if (exit && w_.exit_answer_ == ExitAnswer::leave) w_.answered_leave_ = true;
                    y = up->Top / 15.0 + 90;
                }
                const std::string what = up == &g.approfondimento ? "the in-depth text"
                                         : exit                   ? "the exit question answered \"Resta\""
                                                                  : "a message box";
                rt.pointer_move(x, y);
                w_.first_press_ = false;  // on a form of its own: no double click with the next press
                rt.pointer_down(x, y);
                rt.pointer_up(x, y);
                up_since_.reset();
                w_.opened_under_window_ = false;
                if (!up->is_shown()) w_.input_after_close(what);
            }
            arm();
        }
        Walker& w_;
        platform::EventLoop::Id id_{};
        std::optional<double> up_since_;
    };

    // How long past its own time a part of the walk may hold the guide before it is a hang.
    static constexpr double kHang = 60.0;

    // The bound of the part of the walk under way (`what`): past `until`, the walk ends on a finding.
    void bound(double until, const char* what) {
        platform::EventLoop& loop = s_->rt().loop();
        loop.cancel(bound_id_);
        const double since = loop.now();
        bound_id_ = loop.schedule_at(until, [this, what, since] {
            bound_id_ = {};
            Guide& g = s_->g();
            platform::EventLoop& l = s_->rt().loop();
            note(std::string("the guide held past its time: ") + what + " ran " + std::to_string(int(l.now() - since)) +
                 " s (" + g.screen_kind + " " + std::to_string(g.current_code) + ")");
            l.request_quit();
        });
    }

    // A click at stage point p, sent to the window within the turn of the loop under way (no
    // events run after it, unlike the scenario's click).
    void send_click(harness::Point p) {
        const Guide& g = s_->g();
        const double x = g.stage_left / 15.0 + p.x, y = g.stage_top / 15.0 + p.y;
        s_->rt().pointer_move(x, y);
        s_->rt().pointer_down(x, y);
        s_->rt().pointer_up(x, y);
    }

    // An open while a window waits for the user: the window is closed at once, while the screen
    // waits for its build.
    void opened_under(const Guide& g) {
        if (!g.approfondimento.is_shown() && !g.notfound.is_shown()) return;
        opened_under_window_ = true;
        if (watch_) watch_->look_now();
    }

    // A window has just been closed. While the screen on show (or one opened under the window)
    // waits for its build, no input is taken until the build is done: the guide takes none, and a
    // click straight after the close, on a command that opens a screen or where the pointer is,
    // opens nothing and changes nothing.
    void input_after_close(const std::string& window) {
        Guide& g = s_->g();
        if (!pending() || inside_build_ || ended_ || g.program_ending) return;
        ++reach_log().gestures["a click right after a window closed, in a build"];
        const std::string waiting = pending_what();
        const std::string where = " right after " + window + " closed while " + waiting + " waited for its build";
        if (g.input_ready != 0) note("input let in" + where + " (input_ready " + std::to_string(g.input_ready) + ")");
        harness::Point p = pointer();
        std::string aimed = "a click at " + std::to_string(p.x) + "," + std::to_string(p.y);
        for (const char* name : {"mainmenu", "indice", "aiuto", "musica", "indietro"})
            if (platform::Control* label = command(name); label && label->shown()) {
                p = command_point(name, *label);
                aimed = std::string("the command ") + name;
                break;
            }
        const size_t opens = opens_.size();
        const int16_t history = g.history_count;
        const bool step_input = pending_input_;
        pending_input_ = false;  // judged here, by what it opened
        send_click(p);
        pending_input_ = step_input;
        first_press_ = false;
        if (opens_.size() != opens)
            note(aimed + where + " opened " + opens_[opens].kind + " " + std::to_string(opens_[opens].code));
        else if (g.history_count != history)
            note(aimed + where + " changed the history from " + std::to_string(history) + " to " +
                 std::to_string(g.history_count) + " entries");
        else if (g.notfound.is_shown() || g.approfondimento.is_shown())
            note(aimed + where + " opened a window");
    }

    // ---------------- findings

    void note(const std::string& what) {
        if (!finding_) finding_ = Finding{what, step_index_ == 0 ? 0 : step_index_ - 1};
    }
    std::optional<Finding> take() { return finding_; }

    Title title_;
    std::string dir_;
    const Model& model_;
    std::mt19937_64 rng_;
    std::unique_ptr<harness::Scenario> s_;
    std::vector<OpenRecord> opens_;
    std::vector<size_t> opening_;  // the opens under way, innermost last
    std::optional<Finding> finding_;
    size_t step_index_ = 0;
    int16_t history_at_step_ = 0;
    bool pending_input_ = false;
    int inside_build_ = 0;
    // GUIDA_EXPLORE_TRACE=1: each step and the screen it leaves on show.
    const bool trace_ = std::getenv("GUIDA_EXPLORE_TRACE") != nullptr;
    std::optional<uint64_t> card_due_;  // the generation of a card built forward in this step
    bool from_list_ = false;            // the step clicked a row of the card's list
    bool command_reached_ = false;      // the step's click reached the command label
    // late: "Resta", once a screen has opened under the question (or after a while).
    enum class ExitAnswer { stay, escape, leave, late };
    ExitAnswer exit_answer_ = ExitAnswer::stay;  // how the exit question of this step is answered
    bool ended_ = false;                         // the guide was asked to end ("Esci")
    bool answered_leave_ = false;                // the exit question was answered "Esci"
    bool opened_under_window_ = false;           // a screen opened while a window waited for the user
    StepWatch* watch_ = nullptr;                 // the watch of the step under way
    platform::EventLoop::Id bound_id_{};         // the hang bound of the part of the walk under way
    bool scheduled_while_pending_ = false;       // scheduled input lands while a screen waits for its build
    int scheduled_fired_ = 0;                    // scheduled inputs landed so far
    int steps_total_ = 0;                        // the steps the walk is asked for
    std::optional<Step> at_next_build_;          // input that lands in the next build
    int16_t labels_mode_ = 1;                    // the command labels' mode, as the route set it
    std::vector<Entry> stack_;                   // the route's own history
    bool labels_main_hidden_ = false;            // the labels' mode was set on the main menu
    Action action_;                              // the step's input, judged by the model
    // A back step whose screen must come to rest with the view its entry recorded.
    struct Due {
        Entry entry;
        size_t open = 0;            // index in opens_ of the reopened screen
        size_t step = 0;            // step_index_ of the back step
        std::optional<View> built;  // a panorama's view at the end of its build
    };
    std::optional<Due> restore_due_;
    // A click's check that waits for the guide to come to rest on the screen it was made on.
    struct Then {
        std::function<std::string()> check;
        uint64_t generation = 0;
        size_t step = 0;
    };
    std::optional<Then> then_due_;
    int help_page_ = 1;                       // the help page on show, by the route
    std::set<int> music_chosen_;              // the music choice's track labels chosen, by the route
    std::vector<int> music_list_;             // the tracks the route chose since the list was cleared
    bool music_list_known_ = false;           // the route cleared the list on this visit
    std::optional<int32_t> chapter_hovered_;  // the chapter title the pointer last came onto over the window
    bool chapter_hook_ = false;
    bool history_known_ = true;  // false once the history filled up
    int scheduled_at_step_ = 0;  // scheduled_fired_ when the step began
};

}  // namespace

std::optional<Finding> walk(Title t, uint64_t seed, int steps, Route& route) {
    route.clear();
    Walker w(t, seed);
    w.set_steps(steps);
    ++reach_log().walks;
    if (auto f = w.start()) return f;
    while (route.size() < size_t(steps) && !w.ended())
        if (auto f = w.random_step(route)) return f;
    return w.finish();
}

std::optional<Finding> replay(Title t, const Route& route) {
    Walker w(t, 0);
    if (auto f = w.start()) return f;
    for (const Step& s : route) {
        if (w.ended()) break;
        if (auto f = w.run(s)) return f;
    }
    return w.finish();
}

Route shrink(Title t, const Route& route, const Finding& found, double seconds) {
    const std::string kind = found.what.substr(0, found.what.find(':'));
    const double until = now_seconds() + seconds;
    Route best(route.begin(), route.begin() + std::min(route.size(), found.step + 1));
    auto still = [&](const Route& r) {
        auto f = replay(t, r);
        return f && f->what.substr(0, f->what.find(':')) == kind;
    };
    for (size_t chunk = std::max<size_t>(1, best.size() / 2); chunk >= 1 && now_seconds() < until; chunk /= 2) {
        for (size_t i = 0; i + chunk <= best.size() && now_seconds() < until;) {
            Route tried = best;
            tried.erase(tried.begin() + long(i), tried.begin() + long(i + chunk));
            if (!tried.empty() && still(tried))
                best = tried;
            else
                i += chunk;
        }
        if (chunk == 1) break;
    }
    return best;
}

void reset_reach() { reach_log() = ReachLog{}; }

std::vector<int32_t> screens_not_reached(Title t) {
    const ReachLog& r = reach_log();
    std::vector<int32_t> missing;
    const auto model = r.models.find(t);
    if (model == r.models.end()) return missing;
    const auto shown = r.shown.find(t);
    for (const auto& [code, info] : model->second->screens)
        if (shown == r.shown.end() || !shown->second.count(code)) missing.push_back(code);
    return missing;
}

std::string reach_report() {
    const ReachLog& r = reach_log();
    std::ostringstream o;
    o << "reach: " << r.walks << " walks, " << r.steps << " steps\n";
    for (const auto& [t, model] : r.models) {
        const auto shown = r.shown.find(t);
        std::map<std::string, std::pair<int, int>> by_layout;  // tipo -> shown, all
        std::vector<std::string> missing;
        int seen = 0;
        for (const auto& [code, info] : model->screens) {
            const bool was = shown != r.shown.end() && shown->second.count(code);
            auto& [on, all] = by_layout[info.tipo.empty() ? "(none)" : info.tipo];
            ++all;
            if (was) ++on, ++seen;
            if (!was) missing.push_back(std::to_string(code) + " (" + info.tipo + ")");
        }
        o << "  " << title_name(t) << ": " << seen << " of " << model->screens.size() << " screens of the tree shown\n";
        o << "    by layout:";
        for (const auto& [tipo, n] : by_layout) o << ' ' << tipo << ' ' << n.first << '/' << n.second << ';';
        o << "\n    not shown:";
        if (missing.empty()) o << " none";
        for (const std::string& m : missing) o << ' ' << m << ';';
        o << "\n    scheduled input landed in the opens and builds of "
          << (r.landed.count(t) ? r.landed.at(t).size() : 0) << " screens";
        o << "\n    kinds on show:";
        if (auto k = r.kinds.find(t); k != r.kinds.end())
            for (const std::string& kind : k->second) o << ' ' << kind;
        o << '\n';
    }
    auto counts = [&o](const char* what, const std::map<std::string, int>& m) {
        o << "  " << what << ':';
        if (m.empty()) o << " none";
        for (const auto& [name, n] : m) o << ' ' << name << ' ' << n << ';';
        o << '\n';
    };
    counts("commands drawn", r.commands);
    counts("controls clicked", r.clicked);
    counts("controls dragged", r.dragged);
    counts("search and scheduled input", r.gestures);
    counts("clicks judged", r.judged);
    o << "  on show, never clicked:";
    int never = 0;
    for (const std::string& c : r.offered)
        if (!r.clicked.count(c) && !r.dragged.count(c)) o << ' ' << c, ++never;
    if (!never) o << " none";
    o << '\n';
    return o.str();
}

}  // namespace explore
