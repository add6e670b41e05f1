#pragma once
// A small title for the menu screen's tests: a database holding the test's own
// rows, the menu kinds registered, the test's screens in the screen table and
// the pictures their menus read. The menu screens ("menurighe" rows) each get
// a background and a roll-over sheet; screen "own" also a strip, its sheet,
// a sprite and the text of its item 1001.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "db_fixture.h"
#include "engine/screen_names.h"
#include "menus/mainmenu.h"
#include "unit/engine_fixture.h"

namespace menu_test {

constexpr int kTpp = 15;
constexpr int kStageLeft = 20 * kTpp, kStageTop = 10 * kTpp;

// A screen of the title, in table order; the third is the one the tests open.
struct MenuScreen {
    int32_t code, parent;
    const char* prefisso;
    const char* tipo = layout::menurighe;
};

class MenuFixture : public engine_test::EngineFixture {
protected:
    TempDir db_dir;

    MenuFixture(const std::string& name, std::string rows, std::vector<MenuScreen> screens)
        : EngineFixture(name), rows_(std::move(rows)), screens_(std::move(screens)) {}

    void SetUp() override {
        std::string db = db_dir.file("t.mdb");
        ASSERT_TRUE(make_fixture_db(db, rows_));
        ASSERT_NO_FATAL_FAILURE(open_record_sets(g, db));
        g.audio_mode = -1;
        g.stage_left = kStageLeft;
        g.stage_top = kStageTop;
        register_menu_kinds(g);  // the real records over the fake routines
        namespace fs = std::filesystem;
        for (const char* d : {"sfondi", "animazio", "text"}) fs::create_directories(dir / d);
        int i = 0;
        for (const MenuScreen& s : screens_) {
            row(i, s.code, s.tipo, s.prefisso);
            g.screen_table[i++].padre = s.parent;
            if (std::string(s.tipo) != layout::menurighe) continue;
            picture(std::string("sfondi/") + s.prefisso + "_sfd.bmp", 0x224466, 640, 480);
            picture(std::string("sfondi/") + s.prefisso + "_rol.bmp", 0x884422, 240, 200);
        }
        picture("sfondi/own_rol2.bmp", 0x448844, 375, 150);
        strip(1200);
        picture("animazio/own.bmp", 0x888888, 120, 60);
        std::ofstream(dir / "text" / "1001.atx") << "<p>Il testo accanto al menu.</p>";
    }

    // The picture strip of screen "own", `width` pixels long.
    void strip(int width) { picture("sfondi/own_ico.bmp", 0x446688, width, 75); }

    // Opens screen "own" (row 2, code 100) with a layout key and lets its background appear.
    void open_own(const std::string& key) {
        g.screen_table[2].tipo = key;
        g.current_code = 100;
        g.current_row = 2;
        ASSERT_TRUE(open_kind(g, kind::menu));
        settle();
    }

private:
    std::string rows_;
    std::vector<MenuScreen> screens_;
};

}  // namespace menu_test
