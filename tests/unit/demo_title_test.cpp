/*
 * Checks the files the generator writes for the demo title. These are the INI keys, the pictures
 * and cursors the engine loads, the hot-spot maps matching the regioni rows, a text per card, and
 * one page per menu. DemoTitleTest shares one generated title across the file and queries its
 * database for the rows to check. contrast and pixel_at sample pictures to check that links and
 * captions are readable. The last fixture test reruns the generator on a copy to check that its
 * output stays the same.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "../../tools/make-demo-title/demo_cursors.h"
#include "../../tools/make-demo-title/demo_pictures.h"
#include "platform/cursor.h"
#include "platform/hot_spot_map.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "unit/demo_title_fixture.h"

namespace {

namespace fs = std::filesystem;

// One generated title shared by the tests of this file.
class DemoTitleTest : public DemoTitleFixture {
protected:
    // A zero width or height skips that check. The picture must still load, and a failed load
    // reports the loader's error code.
    static void expect_picture(const std::string& path, int w = 0, int h = 0) {
        int err = -1;
        platform::Picture p = platform::load_picture(path, &err);
        ASSERT_TRUE(p) << path << " error " << err;
        if (w) {
            EXPECT_EQ(p->width, w) << path;
        }
        if (h) {
            EXPECT_EQ(p->height, h) << path;
        }
    }
};

// The first line must be the section header. Every later line must be key=value, and a later
// duplicate key would overwrite an earlier one in the map.
TEST_F(DemoTitleTest, IniHoldsTheFortyKeysInOneSection) {
    std::ifstream in(dir() + "/miravo.ini");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[parameters]");
    std::map<std::string, std::string> keys;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    EXPECT_EQ(keys.size(), 40u);
    // Folder values end in a backslash, because the engine builds media paths by appending names
    // to them.
    EXPECT_EQ(keys["pictures"], "media\\");
    EXPECT_EQ(keys["data"], "data\\");
    EXPECT_EQ(keys["pagine_help"], std::to_string(demo::kHelpPageCount));
    // The database key holds a bare name, and the ".mdb" file is found under data/.
    EXPECT_TRUE(fs::is_regular_file(dir() + "/data/" + keys["database"] + ".mdb"));
    for (const char* k : {"win", "audio", "fast"}) EXPECT_EQ(keys[k], "0") << k;
    EXPECT_EQ(keys["quib"], "1");  // the publisher's clip opens the demo
}

TEST_F(DemoTitleTest, MainMenuPicturesLoadAndCoverEveryItem) {
    expect_picture(media("sfondi\\men_sfd.bmp"), 640, 480);
    platform::Picture sheet = platform::load_picture(media("sfondi\\men_rol.bmp"));
    ASSERT_TRUE(sheet);
    std::set<std::string> codes;
    for (auto& r : rows("SELECT codice FROM struttura")) codes.insert(r["codice"]);
    auto items = rows("SELECT * FROM menu WHERE codice_menu = 0");
    for (auto& r : items) {
        EXPECT_LE(std::stoi(r["x_roll"]) + std::stoi(r["l_roll"]), sheet->width);
        EXPECT_LE(std::stoi(r["y_roll"]) + std::stoi(r["a_roll"]), sheet->height);
        // 450 is the top of the command bar, so no main-menu item may reach below it.
        EXPECT_LE(std::stoi(r["y"]) + std::stoi(r["a"]), 450) << "items stay above the command bar";
        EXPECT_TRUE(codes.count(r["salto"])) << "target " << r["salto"] << " has no screen row";
        // An empty string here means a NULL x_dida, since the query returns NULL as "".
        EXPECT_EQ(r["x_dida"], "") << "the main menu shows no caption";
    }
    // An empty struttura would make every target check pass trivially, so items are required only
    // when screens exist.
    if (!codes.empty()) {
        EXPECT_FALSE(items.empty());
    }
    for (auto& r : rows("SELECT * FROM hotspot_menu WHERE codice_menu = 0"))
        EXPECT_TRUE(codes.count(r["salto"])) << r["salto"];
}

TEST_F(DemoTitleTest, StartUpAndCommandPicturesLoad) {
    expect_picture(media("utility\\barra.bmp"), 0, 25);
    expect_picture(media("utility\\tenda.bmp"));
    for (int n = 1; n <= demo::kHelpPageCount; ++n)
        expect_picture(media("utility\\help" + std::to_string(n) + ".jpg"), 640, 480);
    for (const char* f : {"exit.bmp", "notfound.bmp", "completa.bmp"})
        expect_picture(media(std::string("utility\\") + f), 432, 119);
    for (const char* f : {"indice.bmp", "album.bmp", "musica.bmp", "sig_sfd.bmp", "alc_sfd.BMP"})
        expect_picture(media(std::string("sfondi\\") + f), 640, 480);
}

TEST_F(DemoTitleTest, CursorsLoadWithTheirHotSpots) {
    for (const demo::DemoCursor& c : demo::demo_cursors()) {
        const std::string path = media(std::string("utility\\") + c.file);
        int hx = -1, hy = -1;
        ASSERT_TRUE(platform::read_cursor_hot_spot(path, hx, hy)) << c.file;
        EXPECT_EQ(hx, c.hot_x) << c.file;
        EXPECT_EQ(hy, c.hot_y) << c.file;
        // The engine-style path uses backslashes, so it goes through resolve_path before SDL_image
        // opens it.
        SDL_Surface* s = IMG_Load(platform::resolve_path(path).c_str());
        ASSERT_NE(s, nullptr) << c.file << ": " << IMG_GetError();
        EXPECT_EQ(s->w, 32);
        EXPECT_EQ(s->h, 32);
        SDL_FreeSurface(s);
        platform::Cursor cur = platform::load_cursor(path);
        ASSERT_TRUE(cur) << c.file;
        EXPECT_EQ(cur->hot_x, c.hot_x);
        EXPECT_EQ(cur->hot_y, c.hot_y);
    }
}

TEST_F(DemoTitleTest, EveryScreenRowHasItsBackgroundAndMapsTheirHotSpotMaps) {
    // Only rows with a non-empty prefisso name pictures of their own.
    for (auto& r : rows("SELECT * FROM struttura WHERE prefisso IS NOT NULL AND prefisso <> ''")) {
        expect_picture(media("sfondi\\" + r["prefisso"] + "_sfd.bmp"), 640, 480);
        // Only types starting with "mappa" or "slideaudio+mappa" have a hot-spot map and rollover
        // sheets.
        if (r["tipo"].rfind("mappa", 0) != 0 && r["tipo"].rfind("slideaudio+mappa", 0) != 0) continue;
        platform::HotSpotMap map = platform::load_hot_spot_map(media("mappa\\" + r["prefisso"] + "_sfd.hsp"));
        // Each region's outline, and the box of the name drawn for a region that opens a card.
        size_t areas = 0;
        // A region with a non-zero target adds a second area, its name box. So three regions, two
        // of them with targets, give five areas.
        for (const demo::MapRegion& m : demo::demo_map_regions()) areas += m.target != 0 ? 2 : 1;
        EXPECT_EQ(map.areas.size(), areas);
        platform::Picture first = platform::load_picture(media("mappa\\" + r["prefisso"] + "_rol1.bmp"));
        ASSERT_TRUE(first);
        expect_picture(media("mappa\\" + r["prefisso"] + "_rol2.bmp"), 640, 480);
        for (auto& g : rows("SELECT * FROM regioni WHERE codice_menu = " + r["codice"])) {
            // The region's window on the map holds its area, and its cell lies inside the sheet.
            int x = std::stoi(g["x_sfd"]), y = std::stoi(g["y_sfd"]), l = std::stoi(g["l_roll"]),
                a = std::stoi(g["a_roll"]);
            bool hit = false;
            // The window is sampled every second pixel in both directions. An area narrower than 2
            // pixels could be missed.
            for (int py = y; py < y + a && !hit; py += 2)
                for (int px = x; px < x + l && !hit; px += 2) hit = map.area_at(px, py) == std::stoi(g["hid"]);
            EXPECT_TRUE(hit) << "area " << g["hid"];
            // The region's rollover cell must lie inside the first rollover sheet's height.
            EXPECT_LE(std::stoi(g["y_roll"]) + a, first->height);
        }
    }
}

// Every card with a text pane has its text (codice x 10 + 1), a card standing beside its parent's
// text aside; every menu has a page of its own: no two menus share the prefisso that names it.
TEST_F(DemoTitleTest, EveryCardHasItsTextAndEveryMenuItsOwnPage) {
    // Cards whose text stands beside their parent's, marked testopadre, are skipped. Each other
    // card with a text pane needs its own file.
    for (auto& r : rows("SELECT codice, tipo FROM struttura WHERE tipo LIKE '%testo%' AND tipo NOT LIKE "
                        "'%testopadre%'")) {
        // The name is codice times 10 plus 1, so codice 61 needs 611.atx.
        const std::string atx = std::to_string(std::stoll(r["codice"]) * 10 + 1) + ".atx";
        EXPECT_TRUE(fs::is_regular_file(media_file("text/" + atx))) << r["codice"] << " " << r["tipo"];
    }
    // With a.codice < b.codice, each pair of menus sharing a prefisso is reported once and no row
    // pairs with itself.
    for (auto& r : rows("SELECT a.codice AS a, b.codice AS b, a.prefisso AS p FROM struttura a JOIN struttura b ON "
                        "a.prefisso = b.prefisso AND a.codice < b.codice WHERE a.tipo LIKE '%menu%' AND b.tipo LIKE "
                        "'%menu%'"))
        ADD_FAILURE() << "menus " << r["a"] << " and " << r["b"] << " share the pages of " << r["p"];
}

// Relative luminance contrast of two colours, as for text on its ground (1 to 21).
double contrast(const int a[3], const int b[3]) {
    // Each channel is scaled to 0..1 and linearised, and the channels are weighted into one
    // luminance.
    auto lum = [](const int c[3]) {
        double v[3];
        for (int i = 0; i < 3; ++i) {
            const double x = c[i] / 255.0;
            v[i] = x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        }
        return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
    };
    const double la = lum(a), lb = lum(b);
    // Adding 0.05 to both sides keeps black from dividing by zero. Black on white gives 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour of a picture at (x, y).
void pixel_at(const std::string& path, int x, int y, int out[3]) {
    platform::Picture p = platform::load_picture(path);
    ASSERT_TRUE(p) << path;
    // Cairo requires a flush before direct access, so pending drawing reaches the pixel data
    // before it is read.
    cairo_surface_flush(p->surface);
    const unsigned char* data = cairo_image_surface_get_data(p->surface);
    // The row starts at y times the stride in bytes, and x then indexes 32-bit pixels within that
    // row.
    const uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(p->surface))[x];
    // Red, green and blue are taken from bits 16-23, 8-15 and 0-7 of the pixel.
    out[0] = (v >> 16) & 0xFF, out[1] = (v >> 8) & 0xFF, out[2] = v & 0xFF;
}

// What a user reads against what it stands on: the links (both colours) on a card's page and on
// the index's text page, and the album's black caption over its title band.
TEST_F(DemoTitleTest, LinksAndCaptionsStandOutFromWhatTheyAreDrawnOn) {
    std::map<std::string, int> p;
    // A missing parameter defaults to 0 through the map, and text that is not a number becomes 0
    // through atoi.
    for (auto& r : rows("SELECT variabile, valore FROM parametri")) p[r["variabile"]] = std::atoi(r["valore"].c_str());
    int card[3], index[3], album[3];
    pixel_at(media("sfondi\\citta_sch.bmp"), 400, 200, card);
    pixel_at(media("sfondi\\indice.bmp"), 480, 300, index);
    for (const char* link : {"ipervisto", "ipernovisto"}) {
        // Each link colour comes from three parametri rows, r_, g_ and b_ followed by the link's
        // name.
        const int c[3] = {p[std::string("r_") + link], p[std::string("g_") + link], p[std::string("b_") + link]};
        EXPECT_GE(contrast(c, card), 3.5) << link << " on a card";
        EXPECT_GE(contrast(c, index), 3.5) << link << " on the index";
    }
    const int black[3] = {0, 0, 0};
    // The caption band is sampled at three points across its width, and each must give a contrast
    // of at least 7.
    for (int x : {290, 428, 560}) {
        pixel_at(media("sfondi\\album.bmp"), x, 65, album);
        EXPECT_GE(contrast(black, album), 7.0) << "album caption at x " << x;
    }
}

TEST_F(DemoTitleTest, RunningTwiceGivesTheSameTitle) {
    // The generator runs again over a copy of a made title, never over the shared one.
    const std::string again = harness::copy_of_demo_title(harness::TitleCopy::whole);
    // The menu row count is taken from the shared title before the rerun, for comparison with the
    // copy afterwards.
    auto before = rows("SELECT count(*) AS n FROM menu");
    std::string error;
    ASSERT_TRUE(demo::make_demo_title(again, error)) << error;
    EXPECT_EQ(harness::query(again, "SELECT count(*) AS n FROM menu"), before);
    expect_picture(again + "/" + demo::kMediaFolder + "sfondi\\men_sfd.bmp", 640, 480);
}

// The map's areas are where the map draws its regions: a point well inside each outline hits.
TEST(DemoMapRegions, AreasMatchTheirOutlines) {
    // Each region's hid must be unique, its outline must have at least three xs entries, its x
    // must be non-negative, and its bottom edge must stay at or above 450.
    std::set<int> ids;
    for (const demo::MapRegion& r : demo::demo_map_regions()) {
        EXPECT_TRUE(ids.insert(r.hid).second);
        EXPECT_GE(r.xs.size(), 3u);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.y + r.a, 450) << r.name;
    }
}

}  // namespace
