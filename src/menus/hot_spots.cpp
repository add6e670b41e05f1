/*
 * Builds the hot-spot table for the screen on show. It takes the screen's own spots, then those of
 * up to three ancestors, found by climbing screen_table's padre links. append_rows shares one
 * running count n across all levels, so each level appends after the last and all levels share one
 * capacity.
 */
#include "menus/hot_spots.h"

#include <cstdio>

#include "engine/screen_opener.h"
#include "guide/guide.h"
#include "platform/log.h"

namespace {

// Appends the rows of one query to the table. Rows beyond the table's
// capacity, and rows whose fields are Null or out of range, are skipped.
void append_rows(Guide& g, const std::string& table, int32_t code, int& n) {
    g.Data1.query("select * from " + table + " where codice_menu=" + platform::sql_num(code));
    for (; !g.Data1.Eof(); g.Data1.MoveNext()) {
        auto cm = g.Data1.Fields("codice_menu").try_int16();
        auto salto = g.Data1.Fields("salto").try_int32();
        auto x = g.Data1.Fields("x").number(), y = g.Data1.Fields("y").number();
        auto l = g.Data1.Fields("l").number(), a = g.Data1.Fields("a").number();
        if (!cm || !salto || !x || !y || !l || !a) {
            platform::log::warn(platform::log::Channel::menus, "%s: a hot spot of menu %d has an empty field; skipped",
                                table.c_str(), static_cast<int>(code));
            continue;
        }
        // The corners are (x, y) and (x+l, y+a); for example x=10 and l=20 give x1=10 and x2=30. A
        // row whose corner does not fit int16 is dropped without a warning.
        auto x1 = platform::Value::real(*x).try_int16(), y1 = platform::Value::real(*y).try_int16();
        auto x2 = platform::Value::real(*x + *l).try_int16(), y2 = platform::Value::real(*y + *a).try_int16();
        if (!x1 || !y1 || !x2 || !y2) continue;
        if (n >= kHotSpotCapacity) {
            platform::log::warn(platform::log::Channel::menus,
                                "%s: more than %d hot spots for menu %d; the rest are skipped", table.c_str(),
                                kHotSpotCapacity, static_cast<int>(code));
            // The rest of this query is dropped. Later levels warn again, because n stays at
            // capacity.
            return;
        }
        // n is incremented before the store, so the slots run from 1 to n and n ends equal to the
        // count.
        ++n;
        g.hot_spot_table[n] = HotSpot{*cm, *salto, *x1, *y1, *x2, *y2};
    }
}

}  // namespace

void load_hot_spot_table(Guide& g) {
    int n = 0;
    append_rows(g, "hotspot_menu", g.current_code, n);
    // A current code of 0 takes only its own spots and skips the ancestors.
    if (g.current_code != 0) {
        static const char* const kLevels[] = {"hotspot_menu_padre", "hotspot_menu_nonno", "hotspot_menu_bisnonno"};
        int32_t row = g.current_row;
        for (const char* table : kLevels) {
            if (row < 0 || row >= kScreenRows) break;
            // hovered_target and target_row are overwritten as the walk climbs, and they keep the
            // last level's values.
            g.hovered_target = g.screen_table[row].padre;
            g.target_row = find_screen_row(g, g.hovered_target);
            // A target of zero or below is not queried, but the walk still climbs from its
            // target_row.
            if (g.hovered_target > 0) append_rows(g, table, g.hovered_target, n);
            row = g.target_row;
            if (row == -1) break;
        }
    }
    g.hot_spot_count = static_cast<int16_t>(n);
}
