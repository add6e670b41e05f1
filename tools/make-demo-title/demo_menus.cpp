/*
 * Reads every struttura row in table order, then rewrites three things inside one transaction: the
 * menu items of the main menu (code 0) and of each screen whose layout key begins with
 * layout::menu, the main menu's map hot spot, and the regioni rows of the first map screen. Each
 * menu's old rows are deleted before its new ones are inserted, and a failed step rolls the whole
 * transaction back. drop_demo_menu_item works on the rows this writes, removing one item and
 * spacing the rest with the same item_step, outside any transaction.
 */
#include "demo_menus.h"

#include <algorithm>
#include <vector>

#include "demo_pictures.h"
#include "demo_sql.h"
#include "engine/screen_names.h"

namespace demo {

namespace {

// One struttura row as read: its code, its parent's code, and its layout key, which is empty when
// the column is Null.
struct Row {
    int codice = 0, padre = 0;
    std::string tipo;
};

// Runs an INSERT with integer values; a value of kNull binds Null.
constexpr long long kNull = -999999999;
// Values bind to placeholders 1..n in order. The statement is finalized after the step whether or
// not it succeeds, while a prepare failure returns before anything is bound. kNull is an ordinary
// integer, so any value equal to it is written as Null.
bool insert(sqlite3* db, const std::string& sql, const std::vector<long long>& values, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        error = sql + ": " + sqlite3_errmsg(db);
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == kNull)
            sqlite3_bind_null(st, static_cast<int>(i + 1));
        else
            sqlite3_bind_int64(st, static_cast<int>(i + 1), values[i]);
    }
    // Only SQLITE_DONE counts as success, so a statement that yields rows reports a failure here.
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok) error = sql + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

// The items of a menu stand in a column on the right of its background.
constexpr int kItemsX = 372, kItemsTop = 128, kItemsBottom = 440, kItemWidth = 240, kItemHeight = 40, kItemStep = 50;
// The step between the items of a menu of n items.
int item_step(int n) { return n > 0 ? std::min(kItemStep, (kItemsBottom - kItemsTop) / n) : kItemStep; }

}  // namespace

bool write_demo_menus(sqlite3* db, std::string& error) {
    std::vector<Row> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT codice, padre, tipo FROM struttura ORDER BY rowid", -1, &st, nullptr) !=
        SQLITE_OK) {
        error = std::string("struttura: ") + sqlite3_errmsg(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r;
        r.codice = sqlite3_column_int(st, 0);
        r.padre = sqlite3_column_int(st, 1);
        const unsigned char* t = sqlite3_column_text(st, 2);
        // A Null tipo becomes empty, so the prefix tests below never match it.
        r.tipo = t ? reinterpret_cast<const char*>(t) : "";
        rows.push_back(r);
    }
    sqlite3_finalize(st);

    if (!exec(db, "BEGIN", error)) return false;
    // fail rolls back and returns false, so an error after BEGIN leaves the tables as they were;
    // error already holds the message from the call that failed.
    auto fail = [&]() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };

    // Items of the main menu (code 0: the top-level screens) and of every menu row (its children).
    std::vector<std::pair<int, std::vector<int>>> menus = {{0, {}}};
    // rfind(prefix, 0) == 0 tests that tipo begins with layout::menu. Code 0 is skipped here
    // because the main menu is already the first entry.
    for (const Row& r : rows)
        if (r.codice > 0 && r.tipo.rfind(layout::menu, 0) == 0) menus.push_back({r.codice, {}});
    for (auto& [code, items] : menus)
        for (const Row& r : rows)
            if (r.padre == code && r.codice > 0 && r.codice != code && items.size() < 7) items.push_back(r.codice);
    const std::string menu_sql =
        "INSERT INTO menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu, "
        "x_dida, y_dida) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (const auto& [code, items] : menus) {
        // Deleting first makes a rerun replace rows instead of adding duplicates. A menu with no
        // children still loses its old rows and gets none.
        if (!exec(db, "DELETE FROM menu WHERE codice_menu = " + std::to_string(code), error)) return fail();
        const int n = static_cast<int>(items.size());
        // With 7 items, (440 - 128) / 7 = 44, which is less than 50, so the items stand at y 128,
        // 172, …, 392. With 3 items the step stays 50.
        const int step = item_step(n);
        for (int i = 0; i < n; ++i) {
            const int y = kItemsTop + i * step;
            // The item's rectangle and its menu position share x and y. Its roll-over window sits
            // at x_roll 0, y_roll i × 40 in the roll-over sheet. Both caption coordinates bind
            // Null.
            if (!insert(db, menu_sql,
                        {code, items[i], kItemsX, y, kItemWidth, kItemHeight, 0, i * kItemHeight, kItemWidth,
                         kItemHeight, kItemsX, y, kNull, kNull},
                        error))
                return fail();
        }
    }

    // The map badge and the map's regions.
    auto map = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return is_map(r.tipo); });
    // The main menu's hot spots are cleared even when there is no map, so a rerun after the map is
    // gone leaves no stale badge.
    if (!exec(db, "DELETE FROM hotspot_menu WHERE codice_menu = 0", error)) return fail();
    // Only the first row whose tipo passes is_map gets the badge and the regions.
    if (map != rows.end()) {
        const Rect b = kMainMenuMapBadge;
        if (!insert(db, "INSERT INTO hotspot_menu (codice_menu, salto, x, y, l, a) VALUES (0, ?, ?, ?, ?, ?)",
                    {map->codice, b.x, b.y, b.l, b.a}, error))
            return fail();
        if (!exec(db, "DELETE FROM regioni WHERE codice_menu = " + std::to_string(map->codice), error)) return fail();
        // Sheet 1 holds each region's lit picture in its own cell, the cells stacked from the top;
        // sheet 2 is a full stage whose lit names stand where they stand on the map.
        int cell_y = 0;
        // cell_y grows by every region's height, including regions with target 0 that get no row,
        // so each region keeps its own cell in sheet 1. The caption's x_sfd_dida and y_sfd_dida
        // repeat its x and y.
        for (const MapRegion& g : demo_map_regions()) {
            if (g.target != 0 &&
                !insert(db,
                        "INSERT INTO regioni (codice_menu, salto, hid, x_roll, y_roll, l_roll, a_roll, x_sfd, y_sfd, "
                        "x_roll_dida, y_roll_dida, l_roll_dida, a_roll_dida, x_sfd_dida, y_sfd_dida) "
                        "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {map->codice, g.target, g.hid, cell_y, g.l, g.a, g.x, g.y, g.dida_x, g.dida_y, g.dida_l,
                         g.dida_a, g.dida_x, g.dida_y},
                        error))
                return fail();
            cell_y += g.a;
        }
    }
    // If COMMIT fails, fail() rolls back and the || yields false.
    return exec(db, "COMMIT", error) || fail();
}

// The remaining rows are read back in y order, so they keep their order. Each one moves to the
// slot its new index gives, and its y_roll is reset to that index × 40. Dropping a target that is
// not in the menu still lays the items out again. These updates run outside a transaction, so a
// failure partway through leaves only some items moved.
bool drop_demo_menu_item(sqlite3* db, int menu, int target, std::string& error) {
    const std::string of_menu = " WHERE codice_menu = " + std::to_string(menu);
    if (!exec(db, "DELETE FROM menu" + of_menu + " AND salto = " + std::to_string(target), error)) return false;
    std::vector<int> rest;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT salto FROM menu" + of_menu + " ORDER BY y").c_str(), -1, &st, nullptr) !=
        SQLITE_OK) {
        error = std::string("menu: ") + sqlite3_errmsg(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW) rest.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    const int n = static_cast<int>(rest.size()), step = item_step(n);
    for (int i = 0; i < n; ++i) {
        const std::string y = std::to_string(kItemsTop + i * step);
        if (!exec(db,
                  "UPDATE menu SET y = " + y + ", y_menu = " + y + ", y_roll = " + std::to_string(i * kItemHeight) +
                      of_menu + " AND salto = " + std::to_string(rest[size_t(i)]),
                  error))
            return false;
    }
    return true;
}

}  // namespace demo
