#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo_album.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "harness/scenario.h"
#include "pictures/album.h"
#include "pictures/album_tree.h"

namespace fs = std::filesystem;
using namespace demo::album;

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Stage pixels of a control's centre (controls of the window, or inside sf_album).
int stage_x(Guide& g, const platform::Control& c) {
    double x = c.form_x_px() - g.stage_left / double(g.twips_per_pixel_x);
    return int(x + c.Width / double(platform::kTwipsPerPixel) / 2);
}
int stage_y(Guide& g, const platform::Control& c) {
    double y = c.form_y_px() - g.stage_top / double(g.twips_per_pixel_y);
    return int(y + c.Height / double(platform::kTwipsPerPixel) / 2);
}
void click_control(harness::Scenario& s, const platform::Control& c) { s.click(stage_x(s.g(), c), stage_y(s.g(), c)); }

// The picture a thumbnail slot shows, as its file name ("" for none).
std::string shown(Guide& g, int k) {
    const platform::ImageBox& slot = g.main.icona[k];
    if (!slot.picture()) return {};
    const std::string& source = slot.picture()->source;
    return source.substr(source.find_last_of("\\/") + 1);
}
std::string thumb(int code, int n) { return "alb" + std::to_string(code) + "_" + std::to_string(n) + "n.jpg"; }

// What the index screen's album button does; through the registry, as the button would.
void open_album_from_index(harness::Scenario& s) {
    Guide& g = s.g();
    push_history(g);
    g.album_first_picture = 0;
    g.current_code = 0;
    ASSERT_TRUE(open_kind(g, kind::album));
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == kind::album && g.input_ready == 1; }, 5.0));
}

int32_t row_of(Guide& g, int32_t code) {
    platform::TreeList& list = g.main.lista_album;
    for (int32_t r = 0; r < list.ListCount(); ++r)
        if (list.ItemData(r) == code) return r;
    return -1;
}

// Clicks the tree row of an entry as the user would, its branch opened first.
void click_entry(harness::Scenario& s, int32_t code) {
    Guide& g = s.g();
    platform::TreeList& list = g.main.lista_album;
    const int32_t row = row_of(g, code);
    ASSERT_GE(row, 0) << code;
    list.EnsureVisible(row);
    int16_t r[4];
    ASSERT_TRUE(list.ItemRect(row, 1, r));
    s.click(20 + 60, 114 + (r[1] + r[3]) / 2);
    ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1; }, 5.0));
    ASSERT_EQ(g.current_code, code);
}

void page(harness::Scenario& s, bool down) {
    Guide& g = s.g();
    click_control(s, down ? g.main.scrolldown[0] : g.main.scrollup[0]);
    ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1 && !album_slide_running(g); }, 2.0));
}

// x, y, l, a of the item of menu `menu` that leads to `salto` in the demo's table menu.
std::vector<int> menu_item(int menu, int salto) {
    std::vector<int> out;
    sqlite3* db = nullptr;
    const std::string path = harness::demo_title_dir() + "/data/guida.mdb";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "select x, y, l, a from menu where codice_menu=" + std::to_string(menu) +
                                " and salto=" + std::to_string(salto);
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < 4; ++i) out.push_back(sqlite3_column_int(st, i));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

int visible_slots(Guide& g) {
    int n = 0;
    for (int k = 1; k <= 16; ++k) n += g.main.icona[k].Visible ? 1 : 0;
    return n;
}

}  // namespace

TEST(Album, FreshOpenShowsTheTreeCollapsedAndAnEmptyPane) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    open_album_from_index(s);
    platform::TreeList& list = g.main.lista_album;
    EXPECT_TRUE(list.Visible);
    EXPECT_TRUE(g.main.sf_album.Visible);
    // The demo's tree: the sections, the cities and their 27 subjects.
    int subjects = 0;
    for (int32_t r = 0; r < list.ListCount(); ++r)
        subjects += list.ItemData(r) >= kFirstSubject && list.ItemData(r) < kFirstSubject + kSubjectCount;
    EXPECT_EQ(subjects, kSubjectCount);
    EXPECT_GE(list.ListCount(), 3 + 9 + kSubjectCount);
    for (int32_t r = 0; r < list.ListCount(); ++r) EXPECT_FALSE(list.Expanded(r) || list.Selected(r)) << r;
    EXPECT_EQ(list.TopIndex(), 0);
    EXPECT_EQ(visible_slots(g), 0);
    EXPECT_FALSE(g.main.scrolldown[0].Visible || g.main.scrollup[0].Visible);
    // The hand over a row with pictures, the default cursor over one without.
    const int32_t subject = row_of(g, kSixteen);
    list.EnsureVisible(subject);
    int16_t r[4];
    ASSERT_TRUE(list.ItemRect(subject, 1, r));
    s.move(20 + 60, 114 + (r[1] + r[3]) / 2);
    EXPECT_EQ(g.cursor_kind, 1);
    ASSERT_TRUE(list.ItemRect(0, 1, r));
    s.move(20 + 60, 114 + (r[1] + r[3]) / 2);
    EXPECT_EQ(g.cursor_kind, 0);
    // The index button lights over its zone and goes elsewhere.
    s.move(400, 20);
    EXPECT_TRUE(g.main.fx_roll2.Visible);
    s.move(300, 60);
    EXPECT_FALSE(g.main.fx_roll2.Visible);
    s.screenshot("album-fresh");
}

// A move over the album's window: the index button lights over its zone (from x 360,
// bounds inclusive), the place of the index's find arrows keeps a lit button as it is,
// any other place puts it out; and every such move takes the picture caption away.
TEST(Album, TheIndexButtonLightsOverItsZoneAndEveryMoveTakesTheCaptionAway) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    open_album_from_index(s);
    platform::ImageBox& button = g.main.fx_roll2;
    struct Case {
        const char* what;
        int x, y;
        bool lit_before, lit_after;
    } cases[] = {
        {"just left of the zone", 359, 20, false, false},
        {"its left column", 360, 20, false, true},
        {"its right column", 452, 20, false, true},
        {"its bottom row", 400, 32, false, true},
        {"just below it", 400, 33, false, false},
        {"just right of the lit button", 453, 20, true, false},
        {"the find arrows' near corner", 117, 23, true, true},
        {"the find arrows' far corner", 202, 54, true, true},
        {"their place with the button out", 150, 40, false, false},
        {"just left of their place", 116, 40, true, false},
        {"just right of it", 203, 40, true, false},
        {"just below it", 150, 55, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button.Visible = c.lit_before;
        g.main.didaimg.Visible = true;
        ASSERT_EQ(s.control_at({c.x, c.y}), &g.main);
        s.move(c.x, c.y);
        EXPECT_EQ(button.Visible, c.lit_after);
        EXPECT_FALSE(g.main.didaimg.Visible);
        EXPECT_EQ(g.cursor_kind, 0);
        if (c.lit_after) {
            EXPECT_EQ(button.Left, g.stage_left + 359 * g.twips_per_pixel_x);
            EXPECT_EQ(button.SourceY, 0);
        }
    }
}

TEST(Album, PagesSlideOnTheLoopClockAndIgnoreClicksMeanwhile) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    open_album_from_index(s);
    click_entry(s, kTwentyFour);
    ASSERT_EQ(g.picture_count, 24);
    EXPECT_EQ(shown(g, 1), thumb(kTwentyFour, 1));
    EXPECT_EQ(shown(g, 16), thumb(kTwentyFour, 16));
    EXPECT_TRUE(g.main.scrolldown[0].Visible);
    EXPECT_FALSE(g.main.scrollup[0].Visible);
    s.screenshot("album-first-page");

    // The press starts the slide; three frames of 1/60 s move the page 24 px up.
    const int32_t tpp = g.twips_per_pixel_y;
    click_control(s, g.main.scrolldown[0]);
    EXPECT_TRUE(album_slide_running(g));
    EXPECT_EQ(g.input_ready, 0);
    s.advance(3.5 / 60);
    EXPECT_EQ(g.main.icona[1].Top, -24 * tpp);
    EXPECT_EQ(g.main.icona[17].Top, (320 - 24) * tpp);
    // A click on a thumbnail during the slide changes nothing.
    const int16_t history = g.history_count;
    s.click(268 + 40, 115 + 100);
    EXPECT_FALSE(g.main.fullpict.Visible);
    EXPECT_EQ(g.history_count, history);
    s.advance(7.0 / 60);
    EXPECT_FALSE(album_slide_running(g));
    EXPECT_EQ(g.input_ready, 1);
    EXPECT_EQ(g.album_first_picture, 5);
    EXPECT_EQ(g.main.icona[1].Top, 0);
    EXPECT_EQ(shown(g, 1), thumb(kTwentyFour, 5));
    EXPECT_EQ(shown(g, 16), thumb(kTwentyFour, 20));
    EXPECT_FALSE(g.main.icona[17].Visible);
    EXPECT_TRUE(g.main.scrolldown[0].Visible && g.main.scrollup[0].Visible);

    // The caption of the first thumbnail is now picture 5's.
    s.move(268 + 30, 115 + 25);
    EXPECT_TRUE(g.main.didaimg.Visible);
    EXPECT_EQ(g.main.didaimg.Caption, g.picture_captions[5]);
    // It names the thumbnail under the pointer: the pointer on the caption hides it.
    s.move(stage_x(g, g.main.didaimg), stage_y(g, g.main.didaimg));
    EXPECT_FALSE(g.main.didaimg.Visible);

    page(s, false);
    EXPECT_EQ(g.album_first_picture, 1);
    EXPECT_EQ(shown(g, 1), thumb(kTwentyFour, 1));
    EXPECT_EQ(shown(g, 5), thumb(kTwentyFour, 5));
    EXPECT_FALSE(g.main.scrollup[0].Visible);
}

// The page arrows and slots for the entries of the page table: what a fresh
// click shows, and after each page down.
TEST(Album, PageTable) {
    struct Case {
        int code, count;
        std::vector<int> firsts;       // album_first_picture after the click and each page down
        std::vector<int> slots;        // thumbnails shown on each of those pages
        std::vector<bool> down_arrow;  // scrolldown(0) on each page
    };
    const Case cases[] = {
        {kSixteen, 16, {1}, {16}, {false}},
        {kSeventeen, 17, {1, 5}, {16, 13}, {true, false}},
        {kTwentyFour, 24, {1, 5, 9}, {16, 16, 16}, {true, true, false}},
        {kTwentyFive, 25, {1, 5, 9, 13}, {16, 16, 16, 13}, {true, true, true, false}},
    };
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    open_album_from_index(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        click_entry(s, c.code);
        ASSERT_EQ(g.picture_count, c.count);
        for (size_t i = 0; i < c.firsts.size(); ++i) {
            if (i > 0) page(s, true);
            EXPECT_EQ(g.album_first_picture, c.firsts[i]);
            EXPECT_EQ(visible_slots(g), c.slots[i]);
            EXPECT_EQ(g.main.scrolldown[0].Visible, c.down_arrow[i]);
            EXPECT_EQ(g.main.scrollup[0].Visible, i > 0);
            EXPECT_EQ(shown(g, 1), thumb(c.code, c.firsts[i]));
        }
        // Back up to the first page, which is full again.
        for (size_t i = 1; i < c.firsts.size(); ++i) page(s, false);
        EXPECT_EQ(g.album_first_picture, 1);
        EXPECT_EQ(visible_slots(g), 16);
        EXPECT_FALSE(g.main.scrollup[0].Visible);
    }
    // A click on the entry on show changes nothing, not even the page.
    page(s, true);
    click_entry(s, kTwentyFive);
    EXPECT_EQ(g.album_first_picture, 5);
}

TEST(Album, ThumbnailOpensItsPictureAndBackRestoresThePageAndTree) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    open_album_from_index(s);
    click_entry(s, kThirty);
    page(s, true);
    page(s, true);
    ASSERT_EQ(g.album_first_picture, 9);
    const int32_t row = row_of(g, kThirty);

    // The first thumbnail opens picture 9 full screen; a click on it closes the view.
    const int16_t history = g.history_count;
    click_control(s, g.main.icona[1]);
    ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1; }, 3.0));
    EXPECT_TRUE(g.main.fullpict.Visible);
    EXPECT_TRUE(ends_with(g.main.imgfull.FileName(), "alb" + std::to_string(kThirty) + "_9n.jpg"));
    EXPECT_EQ(g.history_count, history + 1);
    s.screenshot("album-full-picture");
    s.click(320, 200);
    ASSERT_TRUE(s.advance_until([&] { return !g.main.fullpict.Visible && g.input_ready == 1; }, 3.0));
    EXPECT_EQ(g.history_count, history);
    EXPECT_EQ(g.screen_kind, kind::album);
    EXPECT_EQ(shown(g, 1), thumb(kThirty, 9));
    EXPECT_EQ(g.main.didaimg.Left, g.main.sf_album.Left);

    // Away through the main-menu label, then back: the page and the tree as they were left.
    const int32_t top = g.main.lista_album.TopIndex();
    click_control(s, g.main.lbl_mainmenu);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == kind::mainmenu && g.input_ready == 1; }, 5.0));
    EXPECT_FALSE(g.main.lista_album.Visible);
    EXPECT_FALSE(g.main.sf_album.Visible);
    click_control(s, g.main.lbl_indietro);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == kind::album && g.input_ready == 1; }, 5.0));
    EXPECT_EQ(g.current_code, kThirty);
    EXPECT_EQ(g.album_first_picture, 9);
    EXPECT_EQ(shown(g, 1), thumb(kThirty, 9));
    EXPECT_EQ(shown(g, 16), thumb(kThirty, 24));
    EXPECT_TRUE(g.main.scrolldown[0].Visible && g.main.scrollup[0].Visible);
    EXPECT_TRUE(g.main.lista_album.Selected(row));
    EXPECT_TRUE(g.main.lista_album.IsShown(row));
    EXPECT_EQ(g.main.lista_album.TopIndex(), top);
    s.screenshot("album-back");

    // Away through the curtain menu, then back: the same again.
    s.move(30, 2);
    ASSERT_TRUE(g.main.tendina.Visible);
    click_control(s, g.main.voce_tenda[0]);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind != kind::album && g.input_ready == 1; }, 5.0));
    EXPECT_FALSE(g.main.sf_album.Visible);
    click_control(s, g.main.lbl_indietro);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == kind::album && g.input_ready == 1; }, 5.0));
    EXPECT_EQ(g.album_first_picture, 9);
    EXPECT_EQ(shown(g, 1), thumb(kThirty, 9));
    EXPECT_TRUE(g.main.lista_album.Selected(row));

    // A fresh open from the index collapses and deselects it all again.
    open_album_from_index(s);
    EXPECT_FALSE(g.main.lista_album.Selected(row));
    EXPECT_FALSE(g.main.lista_album.IsShown(row));
    EXPECT_EQ(visible_slots(g), 0);

    // Its first page left and reopened through back: only the page-down arrow.
    click_entry(s, kThirty);
    ASSERT_EQ(g.album_first_picture, 1);
    click_control(s, g.main.lbl_mainmenu);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == kind::mainmenu && g.input_ready == 1; }, 5.0));
    click_control(s, g.main.lbl_indietro);
    ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == kind::album && g.input_ready == 1; }, 5.0));
    EXPECT_EQ(g.album_first_picture, 1);
    EXPECT_EQ(shown(g, 1), thumb(kThirty, 1));
    EXPECT_TRUE(g.main.scrolldown[0].Visible);
    EXPECT_FALSE(g.main.scrollup[0].Visible);
}

TEST(Album, MissingThumbnailIsReportedOnceAndItsSlotStaysEmpty) {
    const std::string dir = harness::copy_of_demo_title();
    fs::remove(dir + "/media/ico_alb/" + thumb(kSixteen, 3));
    // More rows than the picture list holds: the first 100 stay.
    std::string sql = "BEGIN;";
    for (int n = 1; n <= 105; ++n)
        sql += "INSERT INTO immagini_schede (codice_scheda, img, posizione, didascalia, album) VALUES (" +
               std::to_string(kSeventeen + 100) + ", 'alb" + std::to_string(kSeventeen) + "_1', " + std::to_string(n) +
               ", 'x', 1);";
    ASSERT_EQ(harness::run_sql(dir, sql + "COMMIT;"), "");
    harness::Scenario s(dir);
    s.start();
    Guide& g = s.g();
    open_album_from_index(s);
    click_entry(s, kSixteen);
    ASSERT_EQ(s.desktop().messages_shown.size(), 1u);
    EXPECT_TRUE(ends_with(s.desktop().messages_shown[0], "ico_alb\\" + thumb(kSixteen, 3) + " mancante"));
    EXPECT_TRUE(g.main.icona[3].Visible);
    EXPECT_FALSE(g.main.icona[3].picture());
    EXPECT_EQ(shown(g, 4), thumb(kSixteen, 4));

    // The tree has no row for the extra code; a program click stands for one.
    g.main.lista_album.set_ItemData(row_of(g, kSeventeen), kSeventeen + 100);
    click_entry(s, kSeventeen + 100);
    EXPECT_EQ(g.picture_count, 100);
}

// ---- The tree ----

TEST(AlbumTree, KeepsWhatLeadsToPictures) {
    struct E {
        int indent, salto, padre, figli, immagini;
    };
    // (level, code, parent, children, pictures)
    const std::vector<E> entries = {
        {0, 1, 0, 0, 0},       // a level-0 entry without pictures or children: a row
        {0, 2, 0, 1, -1},      // kept out with everything below it
        {1, 21, 2, 0, 1},      //
        {0, 3, 0, 1, 1},       //
        {1, 33, 3, 0, 1},      // a left-out code
        {1, 314, 3, 1, 1},     // a row, but its children are left out
        {2, 3141, 314, 0, 1},  //
        {1, 31, 3, 0, 1},      // figli 0: its children are not searched
        {2, 311, 31, 0, 1},    //
        {1, 32, 3, 1, 0},      //
        {2, 320, 32, 1, 1},    //
        {3, 321, 320, 0, 0},   // neither pictures nor children: left out
        {3, 322, 320, 0, 1},   //
        {1, 34, 3, 0, 0},      // neither: left out (and a left-out code)
        {2, 314, 32, 1, 1},    // a row at level 2 too, its children left out
        {3, 3143, 314, 0, 1},  //
        {3, 314, 320, 1, 1},   // at level 3 it keeps its children
        {4, 3144, 314, 0, 1},  //
    };
    harness::RecordingDesktop desktop;
    platform::Runtime rt({.headless = true, .desktop = &desktop});
    WiredGuide g(rt);
    for (size_t i = 0; i < entries.size(); ++i) {
        IndexEntry& e = g.index_entries[i];
        e.indent = int16_t(entries[i].indent);
        e.salto = entries[i].salto;
        e.padre = entries[i].padre;
        e.figli = int16_t(entries[i].figli);
        e.immagini = int16_t(entries[i].immagini);
        e.voce = std::to_string(entries[i].salto);
    }
    g.index_entry_last = int16_t(entries.size() - 1);
    load_album_tree(g);
    const std::vector<std::pair<int, int>> rows = {{0, 1},   {0, 3},   {1, 314}, {1, 31},   {1, 32},
                                                   {2, 320}, {3, 322}, {3, 314}, {4, 3144}, {2, 314}};
    platform::TreeList& list = g.main.lista_album;
    ASSERT_EQ(list.ListCount(), int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(list.ListLevel(int32_t(r)), rows[r].first) << r;
        EXPECT_EQ(list.ItemData(int32_t(r)), rows[r].second) << r;
    }
    EXPECT_EQ(g.album_item_pictures[0], 0);
    EXPECT_EQ(g.album_item_pictures[1], 1);
    EXPECT_EQ(g.album_item_pictures[4], 0);

    // More than 601 rows stop at 601: 300 level-1 entries of one code each
    // stand over the same ten level-2 entries (3,301 rows wanted).
    g.main.lista_album.Clear();
    g.index_entries[0] = IndexEntry{0, 0, 1, 0, "top", 1, 0, 0};
    for (int i = 1; i <= 300; ++i) g.index_entries[size_t(i)] = IndexEntry{1, 0, 1000, 1, "mid", 1, 0, 0};
    for (int i = 301; i <= 310; ++i) g.index_entries[size_t(i)] = IndexEntry{2, 0, 2000 + i, 1000, "leaf", 0, 1, 0};
    g.index_entry_last = 310;
    load_album_tree(g);
    EXPECT_EQ(list.ListCount(), 601);
}

// ---- The window shows under "Mostre in viaggio" ----

TEST(WindowShows, BothPlayFromTheMenuAndLeadOn) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    for (int code : {kWindowShowCard, kWindowShowBack}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(jump_to_code(g, 400));
        // Skip the menu's own lead-in.
        ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1 && g.build_pending == 0; }, 5.0));
        if (g.screen_kind != kind::menu) {
            s.click(320, 240);
            ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == kind::menu && g.input_ready == 1; }, 5.0));
        }
        // The item's rectangle from the menu table.
        const std::vector<int> r = menu_item(400, code);
        ASSERT_EQ(r.size(), 4u);
        const int x = r[0] + r[2] / 2, y = r[1] + r[3] / 2;
        s.move(x, y);
        s.click(x, y);
        const char* show = code == kWindowShowCard ? kind::slide_img_icone : kind::slidemezzo_menunoroll;
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == show && g.input_ready == 1; }, 5.0));
        EXPECT_TRUE(g.main.fx_roll1.Visible);
        EXPECT_TRUE(ends_with(g.main.fx_roll1.FileName(), "01.bmp"));
        EXPECT_TRUE(g.main.timer_slide.Enabled());
        s.screenshot(std::string("window-show-") + std::to_string(code));
        ASSERT_TRUE(s.advance_until([&] { return ends_with(g.main.fx_roll1.FileName(), "02.bmp"); }, 10.0));
        const char* after = code == kWindowShowCard ? kind::scheda_menu_img : kind::menu;
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == after && g.input_ready == 1; }, 30.0));
        EXPECT_EQ(g.current_code, code == kWindowShowCard ? code : 400);
        EXPECT_FALSE(g.main.timer_slide.Enabled());
    }
}

// Leaving the half-screen show before its end, by a command label or by
// another item of the menu: its slide, its timer and its narration go with it.
TEST(WindowShows, LeavingTheHalfScreenShowTakesItsSlideAndNarrationAlong) {
    harness::Scenario s;
    s.start();
    Guide& g = s.g();
    auto click_label = [&](const platform::Label& l) { s.click(harness::label_point(g, l)); };
    const std::vector<int> pompei = menu_item(400, 401);
    ASSERT_EQ(pompei.size(), 4u);
    struct Leave {
        const char* name;
        std::function<void()> act;
        const char* next;
    };
    const Leave ways[] = {
        {"main menu", [&] { click_label(g.main.lbl_mainmenu); }, kind::mainmenu},
        {"index", [&] { click_label(g.main.lbl_indice); }, kind::indice},
        {"music", [&] { click_label(g.main.lbl_sceltamusica); }, kind::scelta_musica},
        {"Pompei",
         [&] {
             s.move(pompei[0] + pompei[2] / 2, pompei[1] + pompei[3] / 2);
             s.click(pompei[0] + pompei[2] / 2, pompei[1] + pompei[3] / 2);
         },
         kind::slide_audio},
    };
    for (const Leave& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(jump_to_code(g, 400));
        ASSERT_TRUE(s.advance_until([&] { return g.input_ready == 1 && g.build_pending == 0; }, 5.0));
        if (g.screen_kind != kind::menu) {
            s.click(320, 240);
            ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == kind::menu && g.input_ready == 1; }, 5.0));
        }
        ASSERT_TRUE(jump_to_code(g, kWindowShowBack));
        ASSERT_TRUE(s.advance_until(
            [&] { return ends_with(g.main.fx_roll1.FileName(), "02.bmp") && g.input_ready == 1; }, 10.0));
        ASSERT_TRUE(ends_with(g.main.SoundPlayer1.FileName, "piccoleisole.wav"));

        way.act();
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind != kind::slidemezzo_menunoroll; }, 2.0));
        // From the moment the show is left, and on the next screen once it is built.
        EXPECT_FALSE(ends_with(g.main.SoundPlayer1.FileName, "piccoleisole.wav")) << g.main.SoundPlayer1.FileName;
        ASSERT_TRUE(s.advance_until([&] { return g.screen_kind == way.next && g.input_ready == 1; }, 8.0));
        EXPECT_FALSE(g.main.fx_roll1.Visible && g.main.fx_roll1.FileName().find("piccoleisole") != std::string::npos)
            << g.main.fx_roll1.FileName();
        if (std::string(way.next) != kind::slide_audio) {
            EXPECT_FALSE(g.main.timer_slide.Enabled());
        }
        s.screenshot(std::string("window-show-left-by-") + way.name);
    }
}
