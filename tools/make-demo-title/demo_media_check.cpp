#include "demo_media_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "demo_panorama.h"
#include "engine/screen_names.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

struct Screen {
    int codice = 0, padre = 0;
    std::string prefisso, tipo;
};

// The menus (layout keys "menu..." and "mappa...") that light their items from a sheet of their own ("_rol.bmp", or a
// map's "_rol1.bmp"): not those without roll-over pictures, nor the icon menus, which light their icons otherwise.
bool lights_own_sheet(const std::string& tipo) {
    if (tipo.rfind("menu", 0) != 0 && tipo.rfind("mappa", 0) != 0) return false;
    if (tipo.find("noroll") != std::string::npos) return false;
    for (const char* icons : {layout::menuicone, layout::menuvideo, layout::Brund_menu, layout::Brund_mappamenuicone})
        if (tipo == icons) return false;
    return true;
}

// The screens that end on an icon menu, which flies its icons in over a page without them when the
// INI's `fast` is on.
bool flies_icons_in(const std::string& tipo) {
    for (const char* icons : {layout::menu, layout::menuicone, layout::menuvideo, layout::Brund_menu,
                              layout::Brund_mappamenuicone, layout::slideaudio_menuicone})
        if (tipo == icons) return true;
    return false;
}

// The video screens that play a clip named after themselves (the interactive video's chapters play
// their parent's).
bool plays_own_clip(const std::string& tipo) {
    return lower(tipo).rfind("video", 0) == 0 && tipo != layout::videofull_menu;
}

// The layout keys whose screens show a panorama in the box (INI xpan, ypan, lpan, apan), with how
// many levels up the menu whose items stand around the box is (0: none).
struct PanoramaLayout {
    const char* key;
    int ancestor;
};
const PanoramaLayout kPanoramaLayouts[] = {
    {layout::panorama, 0},
    {layout::panorama_menupadre, 0},
    {layout::slide_panorama, 0},
    {layout::videoaudio_panorama, 0},
    {layout::panorama_menu, 1},
    {layout::videoaudio_panorama_menu, 1},
    {layout::videoaudio_panorama_menupadre, 2},
    {layout::videoaudio_panorama_menunonno, 3},
    {layout::videoaudio_panorama_menubisnonno, 4},
};

const PanoramaLayout* panorama_layout(const std::string& tipo) {
    for (const PanoramaLayout& p : kPanoramaLayouts)
        if (tipo == p.key) return &p;
    return nullptr;
}

// A rectangle of a table (x, y, l, a: stage pixels) and what it is, for the message.
struct Spot {
    std::string what;
    int x = 0, y = 0, l = 0, a = 0;
};

bool rows(sqlite3* db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& each, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error = sql + ": " + sqlite3_errmsg(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) each(st);
    sqlite3_finalize(st);
    return true;
}

std::string text_at(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// On every panorama screen the box takes the pointer over its whole rectangle: the items of the
// ancestor menu standing around it, the screen's icons and the hot spots of the screen and its
// ancestors must lie clear of it. What lies under it, one line each.
std::vector<std::string> spots_under_panorama_box(const std::vector<Screen>& screens,
                                                  std::map<std::string, std::map<int, std::vector<Spot>>>& spots) {
    std::map<int, const Screen*> by_code;
    for (const Screen& s : screens) by_code.emplace(s.codice, &s);
    auto up = [&](int code, int levels) {
        for (int i = 0; i < levels && code > 0; ++i) {
            auto it = by_code.find(code);
            code = it == by_code.end() ? 0 : it->second->padre;
        }
        return code;
    };
    auto under_box = [](const Spot& r) {
        return r.x < kPanoramaBoxX + kPanoramaBoxW && kPanoramaBoxX < r.x + r.l &&
               r.y < kPanoramaBoxY + kPanoramaBoxH && kPanoramaBoxY < r.y + r.a;
    };
    std::vector<std::string> covered;
    for (const Screen& s : screens) {
        const PanoramaLayout* p = panorama_layout(s.tipo);
        if (!p) continue;
        std::vector<std::pair<std::string, int>> sources = {{"menu_icone", s.codice}, {"hotspot_menu", s.codice}};
        const char* const kAncestorSpots[] = {"hotspot_menu_padre", "hotspot_menu_nonno", "hotspot_menu_bisnonno"};
        for (int level = 1; level <= 3; ++level)
            if (const int code = up(s.codice, level); code > 0) sources.emplace_back(kAncestorSpots[level - 1], code);
        if (p->ancestor > 0)
            if (const int code = up(s.codice, p->ancestor); code > 0) sources.emplace_back("menu", code);
        for (const auto& [table, code] : sources)
            for (const Spot& r : spots[table][code])
                if (under_box(r))
                    covered.push_back(std::to_string(s.codice) + " " + s.tipo + ": " + r.what + " at (" +
                                      std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.l) +
                                      " x " + std::to_string(r.a));
    }
    return covered;
}

}  // namespace

bool check_demo_media(const std::string& db_path, const std::string& media, std::string& error) {
    // Every file of the media tree by its lowered relative path.
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(media, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) files.insert(lower(fs::relative(it->path(), media).generic_string()));
    auto have = [&](const std::string& rel) { return files.count(lower(rel)) > 0; };

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + db_path;
        sqlite3_close(db);
        return false;
    }
    std::vector<Screen> screens;
    std::map<int, std::set<int>> targets;  // menu code -> the targets of its items
    std::vector<std::pair<int, std::string>> card_pictures;
    std::map<int, std::string> tipo_of;  // screen code -> its layout key
    // The rectangles that take the pointer on a screen, by table and menu code.
    std::map<std::string, std::map<int, std::vector<Spot>>> spots;
    bool ok = rows(
        db, "SELECT codice, padre, prefisso, tipo FROM struttura",
        [&](sqlite3_stmt* st) {
            screens.push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1), text_at(st, 2), text_at(st, 3)});
        },
        error);
    for (const char* table : {"menu", "menu_icone", "regioni", "hotspot_menu"})
        ok = ok && rows(
                       db, std::string("SELECT codice_menu, salto FROM ") + table,
                       [&](sqlite3_stmt* st) { targets[sqlite3_column_int(st, 0)].insert(sqlite3_column_int(st, 1)); },
                       error);
    for (const char* table :
         {"menu", "menu_icone", "hotspot_menu", "hotspot_menu_padre", "hotspot_menu_nonno", "hotspot_menu_bisnonno"})
        ok = ok && rows(
                       db, std::string("SELECT codice_menu, salto, x, y, l, a FROM ") + table,
                       [&](sqlite3_stmt* st) {
                           spots[table][sqlite3_column_int(st, 0)].push_back(
                               {std::string(table) + " row to " + std::to_string(sqlite3_column_int(st, 1)),
                                sqlite3_column_int(st, 2), sqlite3_column_int(st, 3), sqlite3_column_int(st, 4),
                                sqlite3_column_int(st, 5)});
                       },
                       error);
    ok = ok &&
         rows(
             db, "SELECT codice_scheda, img FROM immagini_schede WHERE img IS NOT NULL AND album <> 1",
             [&](sqlite3_stmt* st) { card_pictures.emplace_back(sqlite3_column_int(st, 0), text_at(st, 1)); }, error);
    sqlite3_close(db);
    if (!ok) return false;

    std::vector<std::string> missing;
    auto need = [&](const std::string& why, std::initializer_list<std::string> any_of) {
        for (const std::string& f : any_of)
            if (have(f)) return;
        missing.push_back(*any_of.begin() + " (" + why + ")");
    };
    auto offers_world = [&](int menu) { return targets.count(menu) && targets[menu].count(55555); };
    if (offers_world(0)) need("world page of the main menu", {"mondo/main_m.jpg"});
    for (const Screen& s : screens) {
        const std::string what = std::to_string(s.codice) + " " + s.tipo;
        tipo_of[s.codice] = s.tipo;
        // A screen with items of its own is a menu: it shows them, and on several layouts its
        // parent's; from either the world page is named after the screen on show.
        if (targets.count(s.codice)) {
            if (offers_world(s.codice) || offers_world(s.padre))
                need("world page of " + what, {"mondo/" + s.prefisso + "_m.jpg"});
            need("background of " + what, {"sfondi/" + s.prefisso + "_sfd.bmp", "sfondi/" + s.prefisso + "_sfd.jpg",
                                           "sfondi/" + s.prefisso + "_ico.bmp"});
            if (lights_own_sheet(s.tipo))
                need("roll-over sheet of " + what,
                     {"sfondi/" + s.prefisso + "_rol.bmp", "mappa/" + s.prefisso + "_rol.bmp",
                      "mappa/" + s.prefisso + "_rol1.bmp", "sfondi/" + s.prefisso + "_rol1.jpg"});
        }
        if (flies_icons_in(s.tipo))
            need("page without icons of " + what + " for their fly-in", {"sfondi/" + s.prefisso + "_ico.bmp"});
        if (plays_own_clip(s.tipo))
            need("clip of " + what, {"video/" + s.prefisso + ".avi", "video/" + s.prefisso + ".mpg"});
    }
    for (const auto& [card, img] : card_pictures) {
        const std::string what = "picture " + img + " of card " + std::to_string(card);
        // A card of icons shows its pictures as icons: only the others take the middle size.
        if (tipo_of[card].find("icone") == std::string::npos)
            need(what, {"medie/" + img + ".bmp", "medie/" + img + ".jpg"});
        need(what + ", full view", {"full/" + img + "n.jpg"});
    }
    if (!missing.empty()) {
        error = "the title names media it does not hold:";
        for (const std::string& m : missing) error += "\n  " + m;
        return false;
    }
    const std::vector<std::string> covered = spots_under_panorama_box(screens, spots);
    if (covered.empty()) return true;
    error = "the panorama box (" + std::to_string(kPanoramaBoxX) + ", " + std::to_string(kPanoramaBoxY) + ") " +
            std::to_string(kPanoramaBoxW) + " x " + std::to_string(kPanoramaBoxH) +
            " takes the pointer on a panorama screen; these lie under it, out of the user's reach:";
    for (const std::string& c : covered) error += "\n  " + c;
    return false;
}

}  // namespace demo
