// A tour of every screen of the demo title, driven with the pointer as a user
// would, from the main menu. Each stop saves its screenshot to one folder
// (build folder "screens/", or GUIDA_SCREENS) for review by eye, and checks
// what a user relies on: the command bar shows exactly the commands that
// respond, every command caption is the topmost control under the pointer,
// the clickable controls on show do not overlap one another, nothing is drawn
// outside the stage, and the last line of every text on show can be scrolled
// fully into view.
//
// A new screen joins the tour with one row of kStops: its name (the file
// name of its screenshot), the screen kind it shows and how to get there.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "demo_album.h"
#include "demo_cards.h"
#include "demo_menu_kinds.h"
#include "demo_panorama_screens.h"
#include "demo_pictures.h"
#include "demo_video_screens.h"
#include "engine/screen_kinds.h"
#include "harness/scenario.h"
#include "text/text_links.h"
#include "text/text_scroll.h"

namespace fs = std::filesystem;

namespace {

class Tour;
using Route = std::function<void(Tour&)>;

// How the command bar stands on a stop.
enum class Bar {
    painted,  // painted on the background: a caption where a label answers
    covered,  // a full-screen view (the album's picture) covers it and takes its clicks
};

struct Stop {
    const char* name;  // screenshot file name, without ".png"
    const char* kind;  // the screen kind on show at the end of the route
    Route route;       // from the main menu, pointer only
    Bar bar = Bar::painted;
    // Two controls, "a|b", whose overlap is reported and kept as it is.
    const char* reported_overlap = nullptr;
    // A control (by name) reported to pass the stage's edge, kept as it is.
    const char* reported_outside_stage = nullptr;
    // A command whose label keeps what the screen before made of it (a screen
    // without a label mode of its own), so that no painted bar fits every way in.
    const char* label_of_screen_before = nullptr;
};
void PrintTo(const Stop& stop, std::ostream* os) { *os << stop.name; }

// The folder of the screenshots: GUIDA_SCREENS, else "screens" in the build folder.
fs::path screens_dir() {
    if (const char* env = std::getenv("GUIDA_SCREENS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::temp_directory_path() / "guida-screens";
    return exe.parent_path().parent_path() / "screens";  // build/tests/guida_tests -> build/screens
}

class Tour {
public:
    harness::Scenario s;
    Guide& g() { return s.g(); }
    forms::MainForm& m() { return s.g().main; }

    // Stage pixels of a control (its top-left corner and centre).
    double x_of(const platform::Control& c) { return c.form_x_px() - g().stage_left / 15.0; }
    double y_of(const platform::Control& c) { return c.form_y_px() - g().stage_top / 15.0; }

    void click(int x, int y, double settle = 1.5) {
        s.click(x, y);
        s.advance(settle);
    }
    void click(const platform::Control& c, double settle = 1.5) {
        click(int(x_of(c) + c.Width / 30.0), int(y_of(c) + c.Height / 30.0), settle);
    }
    void hover(int x, int y) {
        s.move(x, y);
        s.advance(0.3);
    }
    // A command of the bar, clicked at the middle of its painted caption.
    void command(const std::string& stem) {
        for (const demo::CommandLabel& c : demo::command_bar())
            if (stem == c.name) return click((c.x1 + c.x2) / 2, 466);
        ADD_FAILURE() << "no command " << stem;
    }
    // The item of menu `menu` that opens `target`, clicked where the title places it.
    void item(int menu, int target, double settle = 1.5) { s.open_item(menu, target, settle); }
    void click(harness::Point p) { click(p.x, p.y); }
    void hover(harness::Point p) { hover(p.x, p.y); }
    void hover_item(int menu, int target) { hover(s.item_point(menu, target)); }
    harness::Point icon(int menu, int target) {
        return s.spot_rect(harness::HotSpots::menu_icone, menu, target).centre();
    }
    // A show on screen: a click once it takes input skips it; then its next
    // screen `kind` settles. A show without slides has gone on by itself.
    void skip_show(const std::string& kind) {
        EXPECT_TRUE(s.advance_until([this] { return g().input_ready == 1 && g().build_pending == 0; }, 5.0));
        if (g().screen_kind.rfind("slide", 0) == 0) s.click(320, 240);
        EXPECT_TRUE(s.advance_until([&] { return g().screen_kind == kind && g().input_ready == 1; }, 10.0)) << kind;
        s.advance(0.5);
    }
    // A link of the text on show, as a click on it follows it.
    void link(int32_t value) {
        follow_text_link(g(), value);
        s.advance(1.5);
    }
    // Runs `answer` from inside the next modal loop (the message box).
    void in_message_box(std::function<void()> answer) {
        s.rt().loop().schedule_in(0.3, [this, answer = std::move(answer)] {
            answer();
            if (g().notfound.is_shown()) g().notfound.Hide();
        });
    }
    void shot(const std::string& name) {
        fs::create_directories(screens_dir());
        s.rt().save_screenshot((screens_dir() / (name + ".png")).string());
    }
};

// Centre of a map region's bounding box.
void click_region(Tour& t, int i, bool hover_only = false) {
    const demo::MapRegion& r = demo::demo_map_regions().at(i);
    // The box's centre may fall outside an irregular region; its first vertex
    // nudged inwards is inside for the demo's bands.
    int x = r.x + r.l / 2, y = r.y + r.a / 2;
    if (hover_only)
        t.hover(x, y);
    else
        t.click(x, y);
}

// A point well inside area `hid` of the map on show.
void click_area(Tour& t, int hid, bool hover_only = false) {
    for (const demo::MapRegion& r : demo::demo_map_regions())
        for (int y = r.y; r.hid == hid && y < r.y + r.a; ++y)
            for (int x = r.x; x < r.x + r.l; ++x) {
                bool inside = true;
                for (int d = -3; d <= 3 && inside; ++d)
                    inside = t.m().sfondo.hot_spot_at(x + d, y) == hid && t.m().sfondo.hot_spot_at(x, y + d) == hid;
                if (!inside) continue;
                if (hover_only) return t.hover(x, y);
                return t.click(x, y);
            }
    ADD_FAILURE() << "no point inside area " << hid;
}

// The index screen, from the command bar.
void open_index(Tour& t) {
    t.command("indice");
    EXPECT_TRUE(t.s.advance_until([&t] { return t.g().screen_kind == "indice" && t.g().input_ready == 1; }, 5.0));
}
// A stage point on row r of the index: its plus box, or its text.
void index_click(Tour& t, int32_t r, bool plus) {
    platform::TreeList& list = t.m().listaindice;
    int16_t rect[4];
    EXPECT_TRUE(list.ItemRect(r, plus ? 4 : 16, rect));
    const int y = int(t.y_of(list)) + (rect[1] + rect[3]) / 2;
    const int x = int(t.x_of(list)) + (plus ? 2 + 16 * list.ListLevel(r) + 3 : rect[0] + 4);
    t.click(x, y, 0.5);
}
// "Città d'arte" opened and "Roma" picked: its text on show.
void index_pick_rome(Tour& t) {
    open_index(t);
    index_click(t, harness::index_row(t.g(), 1000), true);
    index_click(t, harness::index_row(t.g(), 1011), false);
}
// A word typed into the search box and Enter pressed.
void index_search(Tour& t, const std::string& word) {
    open_index(t);
    t.m().Text1.SetFocus();
    t.m().Text1.set_Text("");
    t.s.rt().text_input(word);
    t.s.rt().key_down(13);
    t.s.advance(0.5);
}
// The album, from the index screen's album button, with the pictures of one subject.
void open_album(Tour& t) {
    open_index(t);
    t.hover(480, 20);  // the button shows under the pointer
    t.click(t.m().fx_roll2, 0.1);
    EXPECT_TRUE(t.s.advance_until([&t] { return t.g().screen_kind == "album" && t.g().input_ready == 1; }, 5.0));
    platform::TreeList& list = t.m().lista_album;
    int32_t row = -1;
    for (int32_t r = 0; r < list.ListCount(); ++r)
        if (list.ItemData(r) == demo::album::kThirty) row = r;
    ASSERT_GE(row, 0);
    list.EnsureVisible(row);
    int16_t rect[4];
    ASSERT_TRUE(list.ItemRect(row, 1, rect));
    t.click(int(t.x_of(list)) + 60, int(t.y_of(list)) + (rect[1] + rect[3]) / 2, 0.1);
    EXPECT_TRUE(t.s.advance_until([&t] { return t.g().input_ready == 1; }, 5.0));
    t.s.advance(1.0);
}
// From the main menu to the "Video" menu, then its item `target`: the screen
// `kind` once it takes input, `at` seconds into its clip.
void video(Tour& t, int target, const std::string& kind, double at = 0.5) {
    t.item(0, 900), t.item(900, demo::kVideoMenuCode);
    t.item(demo::kVideoMenuCode, target, 0.05);
    EXPECT_TRUE(t.s.advance_until([&] { return t.g().screen_kind == kind && t.g().input_ready == 1; }, 8.0)) << kind;
    t.s.advance(at);
}
// The same from "Altri video", through the menu `via` when it is not 0.
void more_video(Tour& t, int via, int target, const std::string& kind, double at = 0.5) {
    t.item(0, 900), t.item(900, demo::kVideoMenuCode), t.item(demo::kVideoMenuCode, demo::kMoreVideoCode);
    if (via != 0) t.item(demo::kMoreVideoCode, via);
    t.item(via != 0 ? via : demo::kMoreVideoCode, target, 0.05);
    EXPECT_TRUE(t.s.advance_until([&] { return t.g().screen_kind == kind && t.g().input_ready == 1; }, 8.0)) << kind;
    t.s.advance(at);
}
// The clip beside a text, from its link in the text of "Il Tevere", a little into the clip.
void video_text(Tour& t) {
    more_video(t, 0, demo::kRiverTextCode, "scheda_testoimg");
    follow_text_link(t.g(), demo::kVideoTextCode * 10 + 1);
    EXPECT_TRUE(
        t.s.advance_until([&] { return t.g().screen_kind == "scheda_videotestoimg" && t.g().input_ready == 1; }, 8.0));
    t.s.advance(0.5);
}
// The second chapter of the clip "nilo.mpg" from its menu in "Video", half a
// second in.
void nilo_chapter(Tour& t) {
    t.item(0, 900), t.item(900, demo::kVideoMenuCode), t.item(demo::kVideoMenuCode, demo::kNiloMenuCode);
    t.item(demo::kNiloMenuCode, demo::kNiloChapterCodes[1], 0.05);
    EXPECT_TRUE(
        t.s.advance_until([&t] { return t.g().screen_kind == "scheda_videomenu" && t.g().input_ready == 1; }, 8.0));
    t.s.advance(0.5);
}
// Waits for the screen of `kind` that follows a clip left to end.
void after_clip(Tour& t, const std::string& kind) {
    EXPECT_TRUE(t.s.advance_until([&] { return t.g().screen_kind == kind && t.g().input_ready == 1; }, 8.0)) << kind;
    t.s.advance(1.0);
}

// A card of "Schede" > "Voci e racconti".
void tale(Tour& t, int card) {
    t.item(0, demo::cards::kSection), t.item(demo::cards::kSection, demo::cards::kTales);
    t.item(demo::cards::kTales, card);
}

// The demo's codes: the main menu (0) lists 100 "Città d'arte", 200 "Il Sud e
// le isole", 300 "Carta d'Italia", 400 "Mostre in viaggio", 900 "Altri menu",
// 700 "Panorami" and 500 "Schede".
using namespace demo::cards;
const std::vector<Stop> kStops = {
    {"01_main_menu", "mainmenu", [](Tour&) {}},
    {"02_main_menu_item_lit", "mainmenu", [](Tour& t) { t.hover_item(0, 200); }},
    {"03_main_menu_curtain", "mainmenu", [](Tour& t) { t.s.rt().pointer_move(320, 4), t.s.advance(0.3); }},
    {"04_main_menu_curtain_panel", "mainmenu",
     [](Tour& t) {
         t.s.rt().pointer_move(320, 4);
         const platform::Label& item = t.m().voce_tenda[1];
         t.s.rt().pointer_move(item.form_x_px() + 10, item.form_y_px() + 5);
         t.s.advance(0.3);
     }},
    {"05_menu_rows", "menu", [](Tour& t) { t.item(0, 100); }},
    {"06_menu_rows_item_lit", "menu", [](Tour& t) { t.item(0, 100), t.hover_item(100, 102); }},
    {"07_menu_roll", "menu", [](Tour& t) { t.item(0, 200); }},
    {"08_map", "mappa", [](Tour& t) { t.item(0, 300); }},
    {"09_map_region_lit", "mappa", [](Tour& t) { t.item(0, 300), click_region(t, 1, true); }},
    {"10_map_badge_to_map", "mappa",
     [](Tour& t) { t.click(t.s.spot_rect(harness::HotSpots::hotspot_menu, 0, 300).centre()); }},
    {"11_card_from_map", "scheda_testoimg", [](Tour& t) { t.item(0, 300), click_region(t, 0); }},
    // Back from the card: the map with its own commands, not the card's.
    {"11b_map_back_from_card", "mappa", [](Tour& t) { t.item(0, 300), click_region(t, 0), t.command("indietro"); }},
    {"12_card_pictures", "scheda_testoimg", [](Tour& t) { t.item(0, 100), t.item(100, 101); }},
    {"13_card_pictures_next", "scheda_testoimg",
     [](Tour& t) { t.item(0, 100), t.item(100, 101), t.click(t.m().scrollnext); }},
    {"14_card_pictures_previous", "scheda_testoimg",
     [](Tour& t) { t.item(0, 100), t.item(100, 101), t.click(t.m().scrollprevious); }},
    {"15_card_one_picture", "scheda_testoimg", [](Tour& t) { t.item(0, 100), t.item(100, 102); }},
    {"16_card_no_picture", "scheda_testoimg", [](Tour& t) { t.item(0, 200), t.item(200, 201); }},
    {"17_card_text_scrolled", "scheda_testoimg",
     [](Tour& t) {
         t.item(0, 100), t.item(100, 101);
         for (int k = 0; k < 4; ++k) t.click(t.m().scrolldown[0], 0.1);
     }},
    {"18_card_back_to_menu", "menu", [](Tour& t) { t.item(0, 100), t.item(100, 101), t.command("indietro"); }},
    {"19_music_choice", "scelta_musica", [](Tour& t) { t.command("musica"); }},
    {"20_music_choice_cleared", "scelta_musica",
     [](Tour& t) {
         t.command("musica");
         t.click(t.m().labelmusica[9]);
         t.hover(int(t.x_of(t.m().labelmusica[3])) + 20, int(t.y_of(t.m().labelmusica[3])) + 7);
     }},
    {"21_help_page_1", "help", [](Tour& t) { t.command("aiuto"); }},
    {"22_help_page_2", "help", [](Tour& t) { t.command("aiuto"), t.click(623, 49); }},
    {"23_help_page_3", "help", [](Tour& t) { t.command("aiuto"), t.click(623, 49), t.click(623, 49); }},
    {"24_exit_question", "mainmenu",
     [](Tour& t) {
         t.in_message_box([&t] {
             t.shot("24_exit_question");
             // "Resta": the guide goes on.
             t.s.rt().click(t.g().notfound.Left / 15.0 + 287, t.g().notfound.Top / 15.0 + 90);
         });
         t.command("uscita");
     }},
    // "Altri menu": a menu of each further kind.
    {"25_menunoroll", "menunoroll", [](Tour& t) { t.item(0, 900), t.item(900, 910), t.hover_item(910, 101); }},
    {"26_menunoroll_didagabbia", "menunoroll",
     [](Tour& t) { t.item(0, 900), t.item(900, 912), t.skip_show("menunoroll"), t.hover(t.icon(912, 203)); }},
    {"27_menunoroll_menuroll", "menunoroll_menuroll",
     [](Tour& t) { t.item(0, 900), t.item(900, 920), t.hover_item(920, 101); }},
    // "Dolomiti", beside its text, from the link of the card "Cortina d'Ampezzo".
    {"28_menudoppio_testo", "menu",
     [](Tour& t) {
         t.item(0, 400), t.skip_show("menu"), t.item(400, 402), t.skip_show("menu");
         t.item(402, 403), t.link(9601);
     }},
    {"29_menu_icone", "menu_icone", [](Tour& t) { t.item(0, 900), t.item(900, 930), t.hover(t.icon(930, 201)); }},
    {"30_icon_map", "menu_icone",
     [](Tour& t) {
         t.item(0, 900), t.item(900, 940);
         t.skip_show("menu_icone");  // its lead-in clip runs to its end
         const demo::DemoPoint inside = demo::demo_menu_kind_places().icon_map_regions[0];
         t.hover(inside.x, inside.y);
     }},
    {"31_menu_zoomroll", "menu_zoomroll", [](Tour& t) { t.item(0, 900), t.item(900, 910), t.item(910, 950); }},
    {"32_mondo", "mondo", [](Tour& t) { t.item(0, 900), t.item(900, 910), t.item(910, 55555); }},
    // "Schede": one card of each kind.
    {"33_card_quotations", "scheda_testoimgcitazioni", [](Tour& t) { tale(t, demo::cards::kQuotations); }},
    {"34_card_narrated", "scheda_audiotestoimg", [](Tour& t) { tale(t, demo::cards::kNarrated); }},
    {"35_card_list", "scheda_lista", [](Tour& t) { t.item(0, kSection), t.item(kSection, kList); }},
    {"36_card_four_texts", "scheda_testi_multipli", [](Tour& t) { t.item(0, kSection), t.item(kSection, kFourTexts); }},
    {"37_card_icon_strip", "scheda_testo_iconeimg",
     [](Tour& t) {
         t.item(0, kSection), t.item(kSection, kStripMenu), t.item(kStripMenu, kStripGroup);
         const platform::Control& icon = t.m().icona_app[2];
         t.hover(int(t.x_of(icon)) + 10, int(t.y_of(icon)) + 10);
     }},
    {"38_card_child_icons", "scheda_testoimg",
     [](Tour& t) {
         t.item(0, kSection), t.item(kSection, kInDepth);
         const platform::Control& icon = t.m().icona_app[2];
         t.hover(int(t.x_of(icon)) + 10, int(t.y_of(icon)) + 10);
     }},
    // The in-depth text of "La Rotonda" (the second icon; the first opens the Brenta card's text), in
    // its window over the card, its close sign on top; a click closes it.
    {"38b_in_depth_text", "scheda_testoimg",
     [](Tour& t) {
         t.item(0, kSection), t.item(kSection, kInDepth);
         t.s.rt().loop().schedule_in(0.3, [&t] {
             EXPECT_TRUE(t.g().approfondimento.is_shown());
             EXPECT_EQ(t.g().approfondimento.testo.Text().rfind("\u00d7 Chiudi", 0), 0u);
             t.shot("38b_in_depth_text");
             t.g().approfondimento.Hide();
         });
         t.click(t.m().icona_app[2]);
     }},
    // The cards behind a slide lead-in, reached by the links of the quotations card.
    {"39_card_double_text", "scheda_doppiotestoimg",
     [](Tour& t) { tale(t, demo::cards::kQuotations), t.link(kDouble * 10 + 3); }},
    {"40_card_menu_picture", "scheda_menu_img",
     [](Tour& t) { tale(t, demo::cards::kQuotations), t.link(kMenuPicture * 10 + 1); }},
    {"41_card_icon_text", "scheda_testoicone",
     [](Tour& t) { tale(t, demo::cards::kQuotations), t.link(kIconText * 10 + 1); }},
    // ... and from the menu of "Mostre in viaggio", past its show and theirs.
    {"42_shows_menu", "menu", [](Tour& t) { t.item(0, 400), t.skip_show("menu"); }},
    {"43_card_canova", "scheda_doppiotestoimg",
     [](Tour& t) { t.item(0, 400), t.skip_show("menu"), t.item(400, kDouble), t.skip_show("scheda_doppiotestoimg"); }},
    {"44_card_tiziano", "scheda_doppiotestoimg",
     [](Tour& t) {
         t.item(0, 400), t.skip_show("menu"), t.item(400, kDoubleOther), t.skip_show("scheda_doppiotestoimg");
     }},
    {"45_card_palio", "scheda_testoicone",
     [](Tour& t) { t.item(0, 400), t.skip_show("menu"), t.item(400, kIconText), t.skip_show("scheda_testoicone"); }},
    {"46_panorama", "panorama",
     [](Tour& t) { t.item(0, demo::kPanoramaMenuCode), t.item(demo::kPanoramaMenuCode, demo::kPiazzaCode); }},
    {"47_panorama_turning", "panorama",
     [](Tour& t) {
         t.item(0, demo::kPanoramaMenuCode), t.item(demo::kPanoramaMenuCode, demo::kPiazzaCode);
         t.hover(310, 267);
     }},
    // The index, its search, and the album reached from it.
    // Reported: the search box starts 5 pixels inside the find-previous arrow.
    {"48_index_text", "indice", [](Tour& t) { index_pick_rome(t); }, Bar::painted, "Text1|ricerca_previous"},
    {"49_index_search_hit", "indice", [](Tour& t) { index_search(t, "Tempio"); }, Bar::painted,
     "Text1|ricerca_previous"},
    {"50_album_page", "album", [](Tour& t) { open_album(t); }},
    {"51_album_full_picture", "album",
     [](Tour& t) {
         open_album(t);
         t.click(t.m().icona[1], 0.1);
         EXPECT_TRUE(t.s.advance_until([&t] { return t.g().input_ready == 1; }, 3.0));
         t.s.advance(0.5);
         EXPECT_TRUE(t.m().fullpict.Visible);
     },
     Bar::covered},
    // "Altri menu" > "Video": each kind of video screen, a frame of its clip on show.
    {"52_video_card", "scheda_video", [](Tour& t) { video(t, demo::kVideoCardCode, "scheda_video"); }},
    {"53_video_buttons", "scheda_video", [](Tour& t) { video(t, demo::kVideoButtonsCode, "scheda_video"); }},
    // The clip beside a text, from the link of the text of "Il Tevere": the card labels from start to end.
    {"54_video_text", "scheda_videotestoimg", [](Tour& t) { video_text(t); }},
    {"55_video_icons", "videoaudio_icone", [](Tour& t) { video(t, demo::kVideoIconsCode, "videoaudio_icone"); }},
    {"56_video_lead_in", "sigla_video", [](Tour& t) { video(t, demo::kVideoLeadInCode, "sigla_video"); }},
    {"57_video_lead_in_menu", "menu",
     [](Tour& t) {
         video(t, demo::kVideoLeadInCode, "sigla_video");
         EXPECT_TRUE(t.s.advance_until([&t] { return t.g().screen_kind == "menu" && t.g().input_ready == 1; }, 8.0));
         t.s.advance(1.0);
     }},
    {"58_video_nilo", "scheda_videomenu", nilo_chapter},
    {"59_video_nilo_chapters", "scheda_videomenu",
     [](Tour& t) {
         nilo_chapter(t);
         t.s.move(50, 310);
         t.hover(50, demo::kNiloTitleTop + 2 * demo::kNiloTitleStep + demo::kNiloTitleH / 2);
     }},
    // "Video" > "Altri video": the lead-ins of icon menus and the cards on an ancestor's page.
    {"60_video_brund_lead_in", "sigla_video", [](Tour& t) { more_video(t, 0, demo::kBrundMenuCode, "sigla_video"); }},
    // The icon menu keeps the labels of the menu its lead-in was opened from.
    {"61_video_brund_icon_menu", "menu_icone",
     [](Tour& t) {
         more_video(t, 0, demo::kBrundMenuCode, "sigla_video");
         after_clip(t, "menu_icone");
     }},
    {"62_video_menuvideo_lead_in", "sigla_video",
     [](Tour& t) { more_video(t, 0, demo::kMenuVideoCode, "sigla_video"); }},
    {"63_video_menuvideo_icon_menu", "menu_icone",
     [](Tour& t) {
         more_video(t, 0, demo::kMenuVideoCode, "sigla_video");
         after_clip(t, "menu_icone");
     }},
    {"64_video_on_grandparent_menu", "scheda_video",
     [](Tour& t) { more_video(t, demo::kRiverMenuCode, demo::kAncestorVideoCode, "scheda_video"); }},
    // The clip is reached from its parent's text, whose link it is; its title caption, at its fixed
    // place (140, 320), is short enough to end left of the parent's text pane (x 180).
    {"65_video_with_parent_text", "scheda_video",
     [](Tour& t) {
         more_video(t, 0, demo::kRiverTextCode, "scheda_testoimg", 0.5);
         t.link(demo::kParentTextVideoCode * 10 + 1);
     }},
    // Its clip left to end: the text card keeps the last frame; back on the menu before it is gone.
    {"65b_back_after_clip", "menu",
     [](Tour& t) {
         more_video(t, 0, demo::kRiverTextCode, "scheda_testoimg", 0.5);
         t.link(demo::kParentTextVideoCode * 10 + 1);
         EXPECT_TRUE(t.s.advance_until([&] { return t.g().screen_kind == std::string("scheda_video"); }, 8.0));
         after_clip(t, "scheda_testoimg");
         t.command("indietro");
     }},
    {"66_video_panorama_lead_in", "scheda_video",
     [](Tour& t) { more_video(t, 0, demo::kPanoramaVideoCode, "scheda_video"); }},
    {"67_video_panorama_after_lead_in", "panorama",
     [](Tour& t) {
         more_video(t, 0, demo::kPanoramaVideoCode, "scheda_video");
         after_clip(t, "panorama");
     }},
    // The cards of the shows' menu, the card on its grandparent's page and the picture of the
    // video card with text.
    {"68_card_pompei", "scheda_testoimg",
     [](Tour& t) { t.item(0, 400), t.skip_show("menu"), t.item(400, 401), t.skip_show("scheda_testoimg"); }},
    {"69_card_cortina", "scheda_testoimg",
     [](Tour& t) {
         t.item(0, 400), t.skip_show("menu"), t.item(400, 402), t.skip_show("menu");
         t.item(402, 403);
     }},
    {"70_card_brenta", "scheda_testoimg",
     [](Tour& t) { t.item(0, kSection), t.item(kSection, kInDepth), t.link(kAncestorCard * 10 + 1); }},
    {"71_video_text_picture", "scheda_testoimg",
     [](Tour& t) {
         video_text(t);
         after_clip(t, "scheda_testoimg");
     }},
    // The other cards of the first menus and of the map.
    {"72_card_venezia", "scheda_testoimg", [](Tour& t) { t.item(0, 100), t.item(100, 103); }},
    {"73_card_amalfi", "scheda_testoimg", [](Tour& t) { t.item(0, 200), t.item(200, 202); }},
    {"74_card_sicilia", "scheda_testoimg", [](Tour& t) { t.item(0, 200), t.item(200, 203); }},
    {"75_card_bologna_from_map", "scheda_testoimg", [](Tour& t) { t.item(0, 300), click_area(t, 2); }},
    {"76_card_bari_from_map", "scheda_testoimg", [](Tour& t) { t.item(0, 300), click_area(t, 3); }},
    // The lit region's box and its lit name meet by 2 pixels: both open the region.
    {"77_map_south_lit", "mappa", [](Tour& t) { t.item(0, 300), click_area(t, 3, true); }, Bar::painted,
     "fx_roll1|fx_roll2"},
    // The rest of the shows' menu: the menu of the Dolomites, the villages and the small islands.
    {"78_menu_dolomiti", "menu",
     [](Tour& t) { t.item(0, 400), t.skip_show("menu"), t.item(400, 402), t.skip_show("menu"); }},
    {"79_borghi", "scheda_menu_img",
     [](Tour& t) { t.item(0, 400), t.skip_show("menu"), t.item(400, 404, 0.05), t.skip_show("scheda_menu_img"); }},
    // A click on the half-screen show goes back: the show with its menu as it runs.
    {"80_piccole_isole", "slidemezzo_menunoroll",
     [](Tour& t) {
         t.item(0, 400), t.skip_show("menu"), t.item(400, 405, 0.05);
         EXPECT_TRUE(t.s.advance_until([&t] { return t.g().input_ready == 1; }, 5.0));
         t.s.advance(1.0);
     }},
    // The cards a list opens: a museum of the list card, a market of the strip card.
    {"81_card_from_list", "scheda_testoimg",
     [](Tour& t) {
         t.item(0, kSection), t.item(kSection, kList);
         platform::TreeList& list = t.m().lista_testo;
         int16_t rect[4];
         ASSERT_TRUE(list.ItemRect(2, 1, rect));
         t.click(int(t.x_of(list)) + 40, int(t.y_of(list)) + (rect[1] + rect[3]) / 2);
     }},
    {"82_card_strip_child", "scheda_testo_iconeimg",
     [](Tour& t) {
         t.item(0, kSection), t.item(kSection, kStripMenu), t.item(kStripMenu, kStripGroup);
         platform::TreeList& list = t.m().lista_testo;
         int16_t rect[4];
         ASSERT_TRUE(list.ItemRect(3, 1, rect));
         t.click(int(t.x_of(list)) + 40, int(t.y_of(list)) + (rect[1] + rect[3]) / 2);
     }},
    {"83_menu_tales", "menu", [](Tour& t) { t.item(0, kSection), t.item(kSection, kTales); }},
    {"84_menu_strip", "menu", [](Tour& t) { t.item(0, kSection), t.item(kSection, kStripMenu); }},
    // The second panorama, after its show.
    {"85_panorama_colline", "panorama",
     [](Tour& t) {
         t.item(0, demo::kPanoramaMenuCode), t.item(demo::kPanoramaMenuCode, demo::kCollineCode, 0.05);
         t.skip_show("panorama");
     }},
    // ... and back to it from the main menu and from the index: the panorama on its own page.
    {"85b_panorama_colline_back_from_menu", "panorama",
     [](Tour& t) {
         t.item(0, demo::kPanoramaMenuCode), t.item(demo::kPanoramaMenuCode, demo::kCollineCode, 0.05);
         t.skip_show("panorama");
         t.command("mainmenu"), t.command("indietro");
     },
     Bar::painted, nullptr, nullptr, "mainmenu"},
    {"85c_panorama_colline_back_from_index", "panorama",
     [](Tour& t) {
         t.item(0, demo::kPanoramaMenuCode), t.item(demo::kPanoramaMenuCode, demo::kCollineCode, 0.05);
         t.skip_show("panorama");
         open_index(t), t.command("indietro");
     }},
    // The menus of the video branch and the clips that fill the screen.
    {"86_menu_nilo", "menu",
     [](Tour& t) {
         t.item(0, 900), t.item(900, demo::kVideoMenuCode), t.item(demo::kVideoMenuCode, demo::kNiloMenuCode);
     }},
    {"87_video_full", "scheda_video",
     [](Tour& t) {
         video(t, demo::kVideoLeadInCode, "sigla_video");
         EXPECT_TRUE(t.s.advance_until([&t] { return t.g().screen_kind == "menu" && t.g().input_ready == 1; }, 8.0));
         t.s.advance(1.0);
         t.item(demo::kVideoLeadInCode, demo::kVideoFullCode, 0.05);
         EXPECT_TRUE(t.s.advance_until([&t] { return t.g().input_ready == 1; }, 8.0));
         t.s.advance(0.5);
     }},
    {"88_menu_river", "menu", [](Tour& t) { more_video(t, 0, demo::kRiverMenuCode, "menu", 0.5); }},
    {"89_card_tevere", "scheda_testoimg",
     [](Tour& t) { more_video(t, 0, demo::kRiverTextCode, "scheda_testoimg", 0.5); }},
    // The text's link plays the clip beside it.
    {"90_video_from_tevere_link", "scheda_video",
     [](Tour& t) {
         more_video(t, 0, demo::kRiverTextCode, "scheda_testoimg", 0.5);
         t.link(demo::kParentTextVideoCode * 10 + 1);
     }},
    // The clip among the icons leaves its card's picture on its menu's page.
    {"91_video_icons_after_clip", "scheda_menu_img",
     [](Tour& t) {
         video(t, demo::kVideoIconsCode, "videoaudio_icone");
         after_clip(t, "scheda_menu_img");
     }},
    // The lone clips: the menu video's own, from its icon, and the valley's, from the river's menu.
    {"92_video_menuvideo_clip", "scheda_video",
     [](Tour& t) {
         more_video(t, 0, demo::kMenuVideoCode, "sigla_video");
         after_clip(t, "menu_icone");
         t.click(t.icon(demo::kMenuVideoCode, demo::kMenuVideoClipCode));
         EXPECT_TRUE(t.s.advance_until([&t] { return t.g().input_ready == 1; }, 8.0));
         t.s.advance(0.5);
     }},
    {"93_video_valley_clip", "scheda_video",
     [](Tour& t) { more_video(t, demo::kRiverMenuCode, demo::kValleyClipCode, "scheda_video"); }},
    // A word that no text holds: the index says so in its message box.
    {"94_index_search_nothing_found", "indice",
     [](Tour& t) {
         open_index(t);
         t.in_message_box([&t] { t.shot("94_index_search_nothing_found"); });
         t.m().Text1.SetFocus();
         t.m().Text1.set_Text("");
         t.s.rt().text_input("zqxw");
         t.s.rt().key_down(13);
         t.s.advance(0.5);
     },
     Bar::painted, "Text1|ricerca_previous"},
};

// Caption pixels (dark on the light strip) in the command bar between x1 and x2 (stage pixels).
int caption_pixels(cairo_surface_t* frame, double left, double top, int x1, int x2) {
    cairo_surface_flush(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    int n = 0;
    for (int y = 459; y <= 473; ++y)
        for (int x = x1; x <= x2; ++x) {
            const int fx = int(left) + x, fy = int(top) + y;
            if (fx < 0 || fy < 0 || fx >= w || fy >= h) continue;
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + fy * stride)[fx];
            const int r = (p >> 16) & 0xFF, gr = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r < 170 && gr < 110 && b < 90) ++n;
        }
    return n;
}

// The colour of one pixel of the frame (form pixels).
uint32_t pixel_at(cairo_surface_t* frame, int x, int y) {
    cairo_surface_flush(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(frame))[x] & 0xFFFFFF;
}

// A clip on show in a dark player's frame sits in the middle of it, as wide as the frame allows
// (the dark margins left and right of it, at half its height, are as wide), and its "frame N" label
// ends inside it (no white of the label on its last columns).
void expect_clip_fits_its_frame(Tour& t, const Stop& stop, cairo_surface_t* frame) {
    const platform::VideoPlayer& v = t.m().video;
    if (!v.shown()) return;
    const int x = int(v.form_x_px()), y = int(v.form_y_px()), w = v.Width / 15, h = v.Height / 15;
    const int fw = cairo_image_surface_get_width(frame), fh = cairo_image_surface_get_height(frame);
    auto dark = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= fw || py >= fh) return false;
        const uint32_t p = pixel_at(frame, px, py);
        return int(p >> 16) < 45 && int((p >> 8) & 0xFF) < 45 && int(p & 0xFF) < 50;
    };
    int left = 0, right = 0;
    while (left < 120 && dark(x - 1 - left, y + h / 2)) ++left;
    while (right < 120 && dark(x + w + right, y + h / 2)) ++right;
    if (left > 0 && right > 0) {
        EXPECT_LE(std::abs(left - right), 1) << stop.name << ": the clip's frame reaches " << left
                                             << " px left of it and " << right << " px right of it";
    }
    int white = 0;
    for (int py = y + h * 40 / 100; py < y + h * 58 / 100; ++py)
        for (int px = x + w - 2; px < x + w; ++px)
            if (px < fw && py<fh&& int((pixel_at(frame, px, py) >> 8) & 0xFF)> 230 &&
                int(pixel_at(frame, px, py) & 0xFF) > 230)
                ++white;
    EXPECT_EQ(white, 0) << stop.name << ": the clip's label runs past its right edge";
}

// Shown controls of the main window that take the pointer, with their
// rectangles in form pixels; the background and the full-stage pictures are left out.
struct Box {
    const platform::Control* c;
    double x, y, w, h;
};
void collect(const platform::Control& c, std::vector<Box>& out, double stage_w, double stage_h) {
    for (const platform::Control* k : c.children()) {
        if (!k->shown()) continue;
        if (!k->passes_pointer() && k->Width > 0 && k->Height > 0 && k->Name != "sfondo") {
            const double w = k->Width / 15.0, h = k->Height / 15.0;
            if (w < stage_w * 0.9 || h < stage_h * 0.9) out.push_back({k, k->form_x_px(), k->form_y_px(), w, h});
        }
        collect(*k, out, stage_w, stage_h);
    }
}
std::string name_of(const platform::Control* c) {
    return c->Index >= 0 ? c->Name + "(" + std::to_string(c->Index) + ")" : c->Name;
}
bool inside(const platform::Control* inner, const platform::Control* outer) {
    for (const platform::Control* p = inner->container(); p; p = p->container())
        if (p == outer) return true;
    return false;
}

bool is_command_label(const platform::Control* c) { return c->Name.rfind("lbl_", 0) == 0; }

// Overlaps that are the engine's own layout: the curtain panels hang from the
// bar; the command labels are checked above, at their captions.
bool allowed_overlap(const platform::Control* a, const platform::Control* b) {
    if (is_command_label(a)) return true;
    if (a->Name == "tendina" && b->Name.rfind("tenda", 0) == 0) return true;
    // The album's full view covers the whole stage, the album under it.
    for (const platform::Control* p = a; p; p = p->container())
        if (p->Name == "fullpict") return true;
    return false;
}

// Controls on show that paint something, with the rectangles they paint in
// form pixels: a transparent label paints its text only, from its top.
void collect_painted(const platform::Control& c, std::vector<Box>& out) {
    for (const platform::Control* k : c.children()) {
        if (!k->shown()) continue;
        double w = k->Width / 15.0, h = k->Height / 15.0;
        if (const auto* label = dynamic_cast<const platform::Label*>(k); label && !label->BackOpaque) {
            double tw = 0, th = 0;
            label->measure(tw, th);
            h = label->Caption.empty() ? 0 : std::min(h, th);
        }
        if (w > 0 && h > 0) out.push_back({k, k->form_x_px(), k->form_y_px(), w, h});
        collect_painted(*k, out);
    }
}

// Nothing is drawn outside the stage: every control on show lies within it
// (a control inside a container counts where the container shows it).
void expect_all_within_stage(Tour& t, const Stop& stop) {
    Guide& g = t.g();
    const double left = g.stage_left / 15.0, top = g.stage_top / 15.0;
    std::vector<Box> boxes;
    collect_painted(t.m(), boxes);
    for (const Box& b : boxes) {
        double x0 = b.x, y0 = b.y, x1 = b.x + b.w, y1 = b.y + b.h;
        for (const platform::Control* p = b.c->container(); p && p != &t.m(); p = p->container()) {
            x0 = std::max(x0, p->form_x_px()), y0 = std::max(y0, p->form_y_px());
            x1 = std::min(x1, p->form_x_px() + p->Width / 15.0), y1 = std::min(y1, p->form_y_px() + p->Height / 15.0);
        }
        // What lies beyond the screen is not drawn (the album parks the search box there).
        x0 = std::max(x0, 0.0), y0 = std::max(y0, 0.0);
        x1 = std::min(x1, double(t.s.rt().screen_width_px())), y1 = std::min(y1, double(t.s.rt().screen_height_px()));
        if (x1 <= x0 || y1 <= y0) continue;  // all of it clipped away
        if (stop.reported_outside_stage && b.c->Name == stop.reported_outside_stage) continue;
        EXPECT_TRUE(x0 >= left - 0.5 && y0 >= top - 0.5 && x1 <= left + 640.5 && y1 <= top + 480.5)
            << stop.name << ": " << name_of(b.c) << " [" << x0 - left << "," << y0 - top << " .. " << x1 - left << ","
            << y1 - top << "] passes the stage's edge";
    }
}

// The last line of every text on show can be scrolled fully into view: a
// pane without a scroll bar holds its whole text; holding the down arrow of a
// pane with one goes to the last 16-pixel step, and the thumb dragged down
// brings the end of its text into the pane.
void expect_every_text_readable_to_its_end(Tour& t, const Stop& stop) {
    Guide& g = t.g();
    for (int i = 0; i < 4; ++i) {
        platform::RichText& pane = t.m().testo[i];
        if (!pane.shown() || pane.Text().empty()) continue;
        const int arrow = g.screen_kind == "scheda_testi_multipli" ? i : 0;
        const ArrowPress press = arrow_press_action(kind_on_show(g).scroll_arrows, arrow);
        const bool text_arrow =
            press == ArrowPress::TextRepeat || press == ArrowPress::IndexText || press == ArrowPress::PaneRepeat;
        platform::ArrowShape& down = t.m().scrolldown[arrow];
        if (!text_arrow || !down.shown()) {
            EXPECT_LE(pane.DocHeight(), pane.Height + pane.ScrollTop())
                << stop.name << ": text " << i << " is taller than its pane and has no scroll bar";
            continue;
        }
        const double x = down.form_x_px() + down.Width / 30.0, y = down.form_y_px() + down.Height / 30.0;
        t.s.rt().pointer_move(x, y);
        t.s.rt().pointer_down(x, y);
        t.s.advance_until([&] { return !t.m().timer_scroll_testo.Enabled(); }, 60.0);
        t.s.rt().pointer_up(x, y);
        const int32_t grid = 16 * g.twips_per_pixel_y, travel = pane.DocHeight() - pane.Height;
        EXPECT_EQ(pane.ScrollTop(), travel / grid * grid)
            << stop.name << ": the arrow of text " << i << " stops short of its last step";
        platform::ImageBox& thumb = t.m().ascensore[arrow];
        const double tx = thumb.form_x_px() + thumb.Width / 30.0, ty = thumb.form_y_px() + thumb.Height / 30.0;
        t.s.rt().pointer_move(tx, ty);
        t.s.rt().pointer_down(tx, ty);
        t.s.rt().pointer_move(tx, ty + 480);
        t.s.rt().pointer_up(tx, ty + 480);
        EXPECT_EQ(pane.ScrollTop() + pane.Height, pane.DocHeight())
            << stop.name << ": the end of text " << i << " stays below its pane";
    }
}

class DemoTour : public ::testing::TestWithParam<Stop> {};

TEST_P(DemoTour, ScreenIsCompleteEveryCommandShownRespondsAndEveryTextCanBeRead) {
    const Stop& stop = GetParam();
    Tour t;
    t.s.start();
    t.s.advance(2.0);
    ASSERT_EQ(t.g().screen_kind, "mainmenu");
    stop.route(t);
    Guide& g = t.g();
    ASSERT_EQ(g.screen_kind, stop.kind) << stop.name;
    ASSERT_EQ(g.input_ready, 1) << stop.name;
    // The stops that show a message box take their screenshot inside it.
    static const std::set<std::string> kShotInMessageBox = {"24_exit_question", "38b_in_depth_text",
                                                            "94_index_search_nothing_found"};
    if (!kShotInMessageBox.count(stop.name)) t.shot(stop.name);

    // The bar: a command caption is painted exactly where a label responds,
    // and that label is what the pointer finds there.
    const double left = g.stage_left / 15.0, top = g.stage_top / 15.0;
    cairo_surface_t* frame = t.s.rt().render();
    const std::vector<std::pair<const char*, const platform::Label*>> labels = {
        {"aiuto", &t.m().lbl_aiuto},       {"copia", &t.m().lbl_copia},       {"indice", &t.m().lbl_indice},
        {"indietro", &t.m().lbl_indietro}, {"mainmenu", &t.m().lbl_mainmenu}, {"musica", &t.m().lbl_sceltamusica},
        {"stampa", &t.m().lbl_stampa},     {"uscita", &t.m().lbl_uscita}};
    // A bar covered by a full-screen view answers nowhere: what the pointer finds there is no label.
    for (const demo::CommandLabel& c :
         stop.bar == Bar::covered ? demo::command_bar() : std::vector<demo::CommandLabel>{}) {
        const platform::Control* under = t.s.rt().control_at(left + (c.x1 + c.x2) / 2.0, top + 466);
        EXPECT_FALSE(under && is_command_label(under))
            << stop.name << ": the hidden command " << c.name << " answers at its place";
    }
    for (const demo::CommandLabel& c :
         stop.bar == Bar::covered ? std::vector<demo::CommandLabel>{} : demo::command_bar()) {
        const platform::Label* label = nullptr;
        for (const auto& [stem, l] : labels)
            if (c.name == std::string(stem)) label = l;
        ASSERT_NE(label, nullptr) << c.name;
        // A shown label responds when the engine carries its command out (back whenever
        // there is somewhere to go back to).
        const std::string stem = c.name;
        bool responds = label->shown() && label->Click;
        if (stem == "indice") responds = responds && can_open_kind(g, "indice");
        if (stop.label_of_screen_before && stem == stop.label_of_screen_before) continue;
        const bool painted = caption_pixels(frame, left, top, c.x1, c.x2) > 10;
        EXPECT_EQ(painted, responds) << stop.name << ": command " << c.name
                                     << (painted ? " is painted but does not respond" : " responds but is not painted");
        if (label->shown()) {
            const platform::Control* under = t.s.rt().control_at(left + (c.x1 + c.x2) / 2.0, top + 466);
            EXPECT_EQ(under, label) << stop.name << ": command " << c.name << " is covered by "
                                    << (under ? name_of(under) : "nothing");
        }
    }

    // The bar's picture track, a flat light field with a gold edge at its left end (the bar's own
    // ground there is a gradient), is painted only where the picture arrows and counter fill it:
    // empty, it reads as a field to click.
    if (stop.bar == Bar::painted) {
        const platform::Control* under = t.s.rt().control_at(left + 300, top + 466);
        const uint32_t upper = pixel_at(frame, int(left) + 300, int(top) + 462);
        const uint32_t edge = pixel_at(frame, int(left) + 300, int(top) + 458);
        const bool flat = upper == pixel_at(frame, int(left) + 300, int(top) + 470) && (upper >> 16) > 230 &&
                          (edge >> 16) > 150 && (edge & 0xFF) < 100;
        const bool ground = under == nullptr || under == &t.m() || under == &t.m().sfondo;
        if (ground && flat) {
            EXPECT_TRUE(t.m().scrollprevious.shown() && t.m().scrollnext.shown() && t.m().numero_img.shown())
                << stop.name << ": an empty picture track in the bar";
        }
        // Shown, the arrows stand clear of the bar's painted words: no ink just right of the left one.
        int ink = 0;
        for (int y = 460; y <= 472 && t.m().scrollprevious.shown(); ++y)
            for (int x = 43; x <= 50; ++x) {
                const uint32_t p = pixel_at(frame, int(left) + x, int(top) + y);
                if (int(p >> 16) < 215 && int((p >> 8) & 0xFF) < 160 && int(p & 0xFF) < 140) ++ink;
            }
        EXPECT_EQ(ink, 0) << stop.name << ": the picture arrow stands over the bar's words";
    }

    // No two clickable controls on show overlap (a container and its children aside).
    std::vector<Box> boxes;
    collect(t.m(), boxes, 640, 480);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (inside(a.c, b.c) || inside(b.c, a.c)) continue;
            if (allowed_overlap(a.c, b.c) || allowed_overlap(b.c, a.c)) continue;
            if (stop.reported_overlap && (stop.reported_overlap == a.c->Name + "|" + b.c->Name ||
                                          stop.reported_overlap == b.c->Name + "|" + a.c->Name))
                continue;
            const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << stop.name << ": " << name_of(a.c) << " [" << a.x - left << "," << a.y - top << " "
                                  << a.w << "x" << a.h << "] overlaps " << name_of(b.c) << " [" << b.x - left << ","
                                  << b.y - top << " " << b.w << "x" << b.h << "]";
        }

    expect_clip_fits_its_frame(t, stop, frame);
    expect_all_within_stage(t, stop);
    // Last: it scrolls the texts.
    expect_every_text_readable_to_its_end(t, stop);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, DemoTour, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<Stop>& info) {
                             std::string n = info.param.name;
                             std::replace_if(
                                 n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return n;
                         });

}  // namespace
