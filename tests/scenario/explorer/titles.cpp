// The titles the walks run on: the demo as the generator writes it, and two copies made for a walk
// that add what the demo lacks (the rich title: panoramas, text and video cards on each layout of an
// ancestor's menu, long texts, the icon menus' fly-in; the pieces title: second pieces of the
// ancestors' menus inside their items).
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "harness/scenario.h"
#include "make-demo-title/demo_cards.h"
#include "make-demo-title/demo_panorama_screens.h"
#include "make-demo-title/demo_pictures.h"
#include "make-demo-title/demo_video_screens.h"
#include "platform/picture.h"
#include "platform/shapes.h"
#include "scenario/route_explorer.h"

namespace explore {

namespace {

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

}  // namespace explore
