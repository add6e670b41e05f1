#pragma once
#include <cairo.h>
#include <sqlite3.h>

#include <array>
#include <string>
#include <vector>

#include "platform/shapes.h"

namespace demo {

// One command of the bar drawn at the bottom of every background: the stem of its table parametri
// rows ("x1_" name, "x2_" name), its caption, and the span x1..x2 where its label sits (stage
// y 460..472). The spans are those of demo_commands() (demo_database.h), ordered left to right.
struct CommandLabel {
    const char* name;
    const char* caption;
    int x1, x2;
};
const std::vector<CommandLabel>& command_bar();

// The kinds of background, by the commands that respond on them.
// Card: a card that sets the card labels (the main text card, the card with icon strip);
// CardAfterMenu: a card that keeps the labels of the menu it is opened from.
enum class BarScreen {
    MainMenu,
    Menu,
    MenuWithText,
    Map,
    Card,
    CardAfterMenu,
    Album,
    Index,
    MusicChoice,
    Help,
    LeadIn
};

// The bar a card's page shows: Card for the kinds that set the card labels, CardAfterMenu for those
// that keep the labels of the menu they are opened from.
BarScreen card_bar(const std::string& tipo);
// Whether a screen of layout key `tipo` is a map (its key begins with "mappa" or "slideaudio+mappa").
bool is_map(const std::string& tipo);
// Whether a card of kind `tipo` shows its parent's "_sch.bmp" (the other cards show a page of their
// own, a menu's page or an ancestor's picture).
bool shows_parent_card_page(const std::string& tipo);
using platform::rounded_rect;
// Paints the title band across the top of a background (`height` pixels, a gold rule under it):
// the title, and the subtitle under it when there is one.
void page_title_band(cairo_t* cr, double height, const std::string& title, const std::string& subtitle,
                     double title_px);
// What the left end of the command bar holds, under the engine's picture arrows (x 35 and 357)
// and counter (x 200): the guide's name at the bar's start (no arrows ever show there); the
// picture track, a sunken plate, on pages where every screen shows the arrows and the counter;
// the guide's name between the left arrow and the counter, where the arrows show on some of the
// screens that share the page and not on others.
enum class BarLeft { Title, Track, TitleBesideArrows };
// Paints the command bar of a background of kind `screen` (stage y 456..480); on a card page,
// with the plate of the next and previous card arrows as asked.
void command_band(cairo_t* cr, BarScreen screen, bool arrow_plate = true, BarLeft left = BarLeft::Title);

// Commands whose labels the engine shows but whose action it does not carry out yet: the bar
// leaves their captions out. Remove a stem here when its command lands.
inline constexpr std::array<const char*, 0> kCommandsNotCarriedOut{};

// The stems of the commands whose captions the bar of a background shows: those that respond there
// (a map keeps the labels of the main menu it is reached from).
std::vector<std::string> bar_commands(BarScreen screen);

// One region of the demo map: area `hid` of the hot-spot map, the card it opens (0: none, and no
// name is drawn for it), its outline in stage pixels, its bounding box (the roll-over window in the
// first sheet) and the box of its name (the window in the second sheet).
struct MapRegion {
    int hid;
    const char* name;
    int target;
    std::vector<double> xs, ys;
    int x, y, l, a;
    int dida_x, dida_y, dida_l, dida_a;
};
const std::vector<MapRegion>& demo_map_regions();

// The main menu's own hot spot (table hotspot_menu, codice_menu 0): the compass badge that opens
// the map screen, drawn in the title band of "men_sfd.bmp".
struct Rect {
    int x, y, l, a;
};
constexpr Rect kMainMenuMapBadge{556, 12, 68, 68};

// The help pages ("utility\help1.jpg" ...), in order: each a title and a text. The second names
// every command of the bar by its caption.
struct HelpPage {
    const char* title;
    const char* body;
};
const std::vector<HelpPage>& demo_help_pages();

// Saves an image surface as an uncompressed 24-bit .bmp.
bool save_bmp(cairo_surface_t* surface, const std::string& path, std::string& error);
// Saves an ARGB32 image surface as a 32-bit .bmp that keeps its alpha.
bool save_bmp_with_alpha(cairo_surface_t* surface, const std::string& path, std::string& error);
// The marks of the tree rows, "utility\plus.bmp" and "utility\minus.bmp": a 9-pixel box with a
// plus or a minus, centred in a picture kTreeMarkHeight tall and clear around the box. Every list
// of the guide loads them, and its rows are at least as tall as they are and 2 pixels: 20, so that
// the text list (200 pixels high) shows 10 whole rows, as the index (320) shows 16, where the
// 8-point rows alone would be 16 and the text list's thirteenth cut in half.
constexpr int kTreeMarkHeight = 18;
bool write_tree_mark(const std::string& path, bool plus, std::string& error);
// Saves an image surface as a .jpg.
bool save_jpg(cairo_surface_t* surface, const std::string& path, std::string& error);

// Draws every picture of the title into `media_dir` (whose folders exist): the main menu and its
// roll-over sheet, one background per row of struttura (menus with the labels of their rows of
// table menu, and their "_rol.bmp" sheets), the map's hot-spot map and sheets, the backgrounds of
// the fixed screens, and the pictures of "utility\" (curtain, help pages, message boxes).
// Reads tables struttura and menu of the open database.
bool write_demo_pictures(sqlite3* db, const std::string& media_dir, std::string& error);

}  // namespace demo
