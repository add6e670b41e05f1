#pragma once
// What the explorer knows of a title, read from its database, its INI and its files, never from the
// engine: the tree of screens (struttura), the items and hot spots of each menu (menu, menu_icone,
// hotspot_menu and its ancestors' tables), the maps' regions and areas, the index's and the album's
// rows, each card's pictures, the music titles, the interactive video's chapters, the curtain's items
// and the help's pages. The judges work out what the guide must do from it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness/scenario.h"
#include "platform/hot_spot_map.h"

namespace explore {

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
    std::map<int32_t, int> row_of;   // code -> index of its first row in struttura
    std::vector<int32_t> row_codes;  // index of a row in struttura -> its code
    // table -> codice_menu -> rows in the order the database returns them
    std::map<std::string, std::map<int32_t, std::vector<Item>>> tables;

    explicit Model(const std::string& dir);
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

    // The pictures of a card's icon strip: its group's (the parent when it is a card of the same
    // layout, else the card), then those of each child of the group by ord_indice; twenty at most.
    std::vector<std::string> strip(int32_t code) const;
    // The child cards of a card, as its icons list them (by code).
    std::vector<int32_t> children(int32_t code) const;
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

    const std::vector<Item>& rows(const std::string& table, int32_t code) const;
    int32_t padre(int32_t code) const;
    std::string tipo(int32_t code) const;
    // The code of the row at `index` of struttura; -1 past its rows.
    int32_t code_at_row(int32_t index) const;

    // The card a jump to a grouping row goes to: its first child (31411 for the codes that begin
    // with 314); any other code is its own.
    int32_t ungrouped(int32_t code) const;

    // The card sequence of a card: the code standing for it (the card, or the list or grouping it
    // belongs to) and the siblings of that code that take part, in the order of ord_indice, then code.
    std::pair<int32_t, std::vector<int32_t>> sequence(int32_t card) const;

    // The rectangle spots of a screen: its own, then its parent's, grandparent's and great-grandparent's.
    std::vector<Item> spots(int32_t code) const;

    // The code of the ancestor whose menu a screen of `kind` and layout key `tipo` shows beside
    // its content (the parent for "...+menu", then one more level for each of "padre", "nonno",
    // "bisnonno"); -1 when the screen shows none.
    int32_t ancestor_menu(const std::string& kind, int32_t code, const std::string& tipo) const;

    // The items that a click on the screen (kind, code) may open, in the order the engine tests them.
    std::vector<Item> items(const std::string& kind, int32_t code) const;

private:
    void read_pages(const std::string& dir);
    void read_maps(const std::string& dir);
    void read_lists(const std::string& dir);
};

}  // namespace explore
