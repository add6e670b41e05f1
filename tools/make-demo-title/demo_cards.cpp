#include "demo_cards.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "demo_audio.h"
#include "demo_database.h"
#include "demo_pictures.h"
#include "demo_sql.h"
#include "demo_texts.h"
#include "engine/screen_names.h"
#include "platform/picture.h"

namespace demo {

namespace {

using namespace cards;

struct CardRow {
    int codice;
    const char* prefisso;
    const char* testo;
    int padre;
    const char* tipo;
    int ord;
};

// The section's screens. The menu "Schede" lists five children, the first a
// menu of two cards, the fourth the menu of the icon-strip group and of the
// menu-picture card (which shows its picture over its menu's page); the three cards behind a slide lead-in stand in the
// menu "Mostre in viaggio".
constexpr int kShowsMenu = 400;
const std::vector<CardRow> kRows = {
    {kSection, "schede", "Schede", 0, layout::menurighe, 4},
    {kTales, "racconti", "Voci e racconti", kSection, layout::menurighe, 1},
    {kQuotations, "voci", "Voci di Napoli", kTales, layout::testo_img_citazioni, 1},
    {kNarrated, "duomo", "Il Duomo raccontato", kTales, layout::testo_img_audio, 2},
    {kList, "musei", "Elenco dei musei", kSection, layout::lista, 3},
    {kFourTexts, "sguardi", "Quattro sguardi", kSection, layout::testomultiplo, 4},
    {kStripMenu, "botteghe", "Mercati e piazze", kSection, layout::menurighe, 5},
    {kStripGroup, "mercati", "Mercati di Toscana", kStripMenu, layout::testo_icone_lista, 1},
    {kInDepth, "ville", "Ville venete", kSection, layout::testo_img_approfondimento, 6},
    {kMenuPicture, "piazze", "Piazze d'Italia", kStripMenu, layout::slide_img_icone, 7},
    {kDouble, "canova", "Canova", kShowsMenu, layout::slide_testodoppio_img, 3},
    {kDoubleOther, "tiziano", "Tiziano", kShowsMenu, layout::slide_testodoppio_img, 4},
    {kIconText, "palio", "Il Palio di Siena", kShowsMenu, layout::slide_testo_icone, 5},
    // The list card's cards: more than its list shows at once, so that it scrolls.
    {531, "uffizi", "Gli Uffizi", kList, layout::testo_lista, 1},
    {532, "brera", "Pinacoteca di Brera", kList, layout::testo_lista, 2},
    {533, "egizio", "Museo Egizio", kList, layout::testo_lista, 3},
    {534, "vaticani", "Musei Vaticani", kList, layout::testo_lista, 4},
    {535, "borghese", "Galleria Borghese", kList, layout::testo_lista, 5},
    {536, "capodimonte", "Museo di Capodimonte", kList, layout::testo_lista, 6},
    {537, "accademia", "Gallerie dell'Accademia", kList, layout::testo_lista, 7},
    {538, "bargello", "Museo del Bargello", kList, layout::testo_lista, 8},
    {539, "pitti", "Palazzo Pitti", kList, layout::testo_lista, 9},
    {540, "capitolini", "Musei Capitolini", kList, layout::testo_lista, 10},
    {541, "archeologico", "Museo Archeologico di Napoli", kList, layout::testo_lista, 11},
    {542, "sabauda", "Galleria Sabauda", kList, layout::testo_lista, 12},
    {543, "ducale", "Palazzo Ducale di Urbino", kList, layout::testo_lista, 13},
    {544, "guggenheim", "Collezione Guggenheim", kList, layout::testo_lista, 14},
    {545, "scienza", "Museo della Scienza", kList, layout::testo_lista, 15},
    {551, "sanlorenzo", "San Lorenzo", kStripGroup, layout::testo_icone_lista, 1},
    {552, "lucca", "Lucca", kStripGroup, layout::testo_icone_lista, 2},
    {553, "arezzo", "Arezzo", kStripGroup, layout::testo_icone_lista, 3},
    {561, "rotonda", "La Rotonda", kInDepth, layout::testo_img, 1},
    {562, "malcontenta", "La Malcontenta", kInDepth, layout::testo_img, 2},
    {563, "maser", "Villa Barbaro", kInDepth, layout::testo_img, 3},
    {kAncestorCard, "brenta", "La Riviera del Brenta", kInDepth, layout::testo_menupadre, 4},
};

struct Text {
    int64_t number;
    std::vector<std::string> paragraphs;
    bool scrolls = false;  // longer than its pane: it ends with kScrolledTextEnd
};

std::string para(const std::string& s) { return "<p>" + s + "</p>\n"; }

std::vector<Text> texts() {
    const std::string filler =
        "Chi viaggia con calma scopre in ogni luogo una storia diversa: le botteghe, le chiese minori, le "
        "trattorie dove si parla ancora il dialetto. Conviene partire presto al mattino, quando le strade sono "
        "vuote e la luce è più bella.";
    std::vector<Text> t = {
        // The quotation's link takes the link colours (its value names a screen, kQuotationLink), in
        // italics: a quotation, not a card.
        {kQuotations * 10 + 1,
         {"Napoli si ascolta prima di vederla. Un verso famoso la saluta così: <a href=\"#" +
              std::to_string(kQuotationLink) +
              "\"><i>ascolta la citazione</i></a> (un secondo clic riporta la "
              "musica).",
          "Altre schede della guida: <a href=\"#" + std::to_string(kMenuPicture * 10 + 1) +
              "\">Piazze d'Italia</a>, <a href=\"#" + std::to_string(kIconText * 10 + 1) +
              "\">Il Palio di Siena</a>, e il secondo testo di <a href=\"#" + std::to_string(kDouble * 10 + 3) +
              "\">Canova</a>.",
          filler, filler},
         true},
        {kNarrated * 10 + 1,
         {"Alla prima visita una voce racconta il Duomo di Milano; il pulsante sopra il testo la ferma e "
          "riporta la musica.",
          filler, filler},
         true},
        {kDouble * 10 + 1,
         {"Antonio Canova nacque a Possagno nel 1757. Il pulsante sopra il testo mostra il "
          "secondo testo, letto da una voce.",
          "Si legge anche il secondo testo di <a href=\"#" + std::to_string(kDoubleOther * 10 + 3) + "\">Tiziano</a>.",
          filler}},
        {kDouble * 10 + 3,
         {"<b>Canova, seconda voce</b>",
          "Amore e Psiche, Paolina Borghese, le Grazie: il marmo "
          "di Canova sembra respirare.",
          filler}},
        {kDoubleOther * 10 + 1, {"Tiziano Vecellio, da Pieve di Cadore a Venezia.", filler}},
        {kDoubleOther * 10 + 3,
         {"<b>Tiziano, seconda voce</b>", "L'Assunta dei Frari: il rosso di Tiziano accende la chiesa.", filler}},
        {kIconText * 10 + 1,
         {"Due volte l'anno, il 2 luglio e il 16 agosto, dieci contrade corrono in piazza del Campo. Le icone "
          "sotto il testo aprono le fotografie della festa.",
          filler}},
        {kMenuPicture * 10 + 1, {"Le piazze più belle d'Italia."}},
        {kStripGroup * 10 + 1,
         {"I mercati raccontano la Toscana: le icone in basso sono le fotografie di questa scheda e delle sue "
          "sorelle nell'elenco, quelle della scheda aperta a colori.",
          filler}},
        {kInDepth * 10 + 1,
         {"Lungo il Brenta e sui colli, le ville di Palladio. Le icone in alto aprono gli approfondimenti; "
          "la <a href=\"#" +
              std::to_string(kAncestorCard * 10 + 1) +
              "\">Riviera del Brenta</a> si vede nel "
              "menu delle schede.",
          filler}},
        {kAncestorCard * 10 + 1,
         {"Da Padova a Venezia il burchiello risale il Brenta tra ville e giardini. Aperta come scheda, la "
          "Riviera si legge sulla pagina delle Schede, dove resta illuminata la voce Ville venete, da cui si "
          "arriva qui.",
          filler}},
        {kList * 10 + 1, {"I musei della sezione."}},
        {kFourTexts * 10 + 1, {"<b>Mattino</b>", "Il mercato apre all'alba. " + filler}, true},
        {kFourTexts * 10 + 2, {"<b>Mezzogiorno</b>", "All'ora di pranzo le piazze si svuotano. " + filler}, true},
        {kFourTexts * 10 + 3, {"<b>Pomeriggio</b>", "Nel pomeriggio i musei. " + filler}, true},
        {kFourTexts * 10 + 4, {"<b>Sera</b>", "La sera, la passeggiata. " + filler + " " + filler}, true},
    };
    // The other cards (the list card's, the strip group's and the in-depth card's): a line that
    // names what the card shows, then the common text; print and copy head it with the title.
    // The in-depth texts are shown in the engine's in-depth window, which draws no picture of the
    // title: their first line is the window's close sign. Opened as cards, they scroll.
    const std::string close_sign =
        "<font color=\"#7a2e1a\"><b>\u00d7 Chiudi</b>: un clic sul riquadro riporta alla scheda</font>";
    for (const CardRow& r : kRows) {
        if ((r.padre != kList && r.padre != kStripGroup && r.padre != kInDepth) || r.codice == kAncestorCard) continue;
        const std::string opening = std::string("Da vedere: ") + r.testo + ".";
        if (r.padre == kInDepth)
            t.push_back({int64_t(r.codice) * 10 + 1, {close_sign, opening, filler, filler}, true});
        else if (r.padre == kList && r.codice > 533)
            t.push_back({int64_t(r.codice) * 10 + 1, {opening, filler}});
        else
            t.push_back({int64_t(r.codice) * 10 + 1, {opening, filler, filler}});
    }
    return t;
}

// ---- Pictures ----

struct Rgb {
    double r, g, b;
};
// The panel under the cards' lists.
constexpr Rgb kListPanel{0.49, 0.44, 0.39};

cairo_surface_t* picture(int w, int h, Rgb c, const std::string& label, double dim = 1.0) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, c.r * dim, c.g * dim, c.b * dim);
    cairo_pattern_add_color_stop_rgb(p, 1, c.r * 0.5 * dim, c.g * 0.5 * dim, c.b * 0.5 * dim);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85 * dim);
    cairo_arc(cr, w * 0.75, h * 0.3, h * 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_select_font_face(cr, "Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    // The label fits the picture: a long one is set smaller rather than cut by the edge.
    double size = std::max(9.0, h / 7.0);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, label.c_str(), &ext);
    if (ext.x_advance > w * 0.88) cairo_set_font_size(cr, size * w * 0.88 / ext.x_advance);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_move_to(cr, w * 0.06, h * 0.9);
    cairo_show_text(cr, label.c_str());
    cairo_set_source_rgb(cr, 0.55, 0.45, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

bool save_both(cairo_surface_t* s, const std::string& bmp, const std::string& jpg, std::string& error) {
    bool ok = (bmp.empty() || save_bmp(s, bmp, error)) && (jpg.empty() || save_jpg(s, jpg, error));
    cairo_surface_destroy(s);
    return ok;
}

struct CardPic {
    int card;
    std::string img;
    int posizione;
    std::string caption;
    Rgb colour;
};

std::vector<CardPic> card_pictures() {
    std::vector<CardPic> v;
    const Rgb palette[] = {{0.80, 0.45, 0.30}, {0.30, 0.50, 0.75}, {0.35, 0.60, 0.35},
                           {0.70, 0.55, 0.20}, {0.55, 0.35, 0.60}, {0.25, 0.55, 0.60}};
    int k = 0;
    auto add = [&](int card, const std::string& stem, int n, const std::string& title) {
        for (int i = 1; i <= n; ++i, ++k)
            v.push_back({card, stem + std::to_string(i), i, title + " " + std::to_string(i), palette[k % 6]});
    };
    add(kQuotations, "voci", 2, "Napoli");
    add(kNarrated, "duomo", 2, "Duomo");
    add(kInDepth, "ville", 1, "Ville");
    add(kMenuPicture, "piazze", 2, "Piazza");
    add(kDouble, "canova", 1, "Canova");
    add(kDoubleOther, "tiziano", 1, "Tiziano");
    for (int c : kListChildren) add(c, "museo" + std::to_string(c), 1, "Museo");
    for (int c : kInDepthChildren) add(c, "villa" + std::to_string(c), 1, "Villa");
    return v;
}

// The icon strip: the group's three pictures and two for each of its children. The strip places
// its icons 66 pixels apart from x 22: nine of them fit on the stage, the last ending at x 606.
std::vector<CardPic> strip_pictures() {
    std::vector<CardPic> v;
    const Rgb palette[] = {{0.75, 0.50, 0.25}, {0.35, 0.55, 0.30}, {0.30, 0.45, 0.70}, {0.65, 0.35, 0.35}};
    int card_no = 0;
    for (int card : {kStripGroup, kStripChildren[0], kStripChildren[1], kStripChildren[2]}) {
        const int n = card == kStripGroup ? 3 : 2;
        for (int i = 1; i <= n; ++i)
            v.push_back({card, "merc" + std::to_string(card) + "_" + std::to_string(i), i,
                         "Mercato " + std::to_string(card) + ", foto " + std::to_string(i), palette[card_no]});
        ++card_no;
    }
    return v;
}

// The icon-text card's icons: (x, y) on the stage and the picture they open.
struct IconSpot {
    int x, y, ordine;
};
const std::vector<IconSpot> kIconSpots = {{200, 360, 1}, {260, 360, 2}, {320, 360, 3}};
constexpr int kIconSize = 44;

Cell t(const std::string& s) { return Cell(s); }
Cell n(int64_t v) { return Cell(v); }

// A background picture loaded from the title (a .bmp the generator made).
cairo_surface_t* load_copy(const std::string& path) {
    platform::Picture p = platform::load_picture(path);
    if (!p) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p->width, p->height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, p->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

// Paints over a picture of the title and saves it back.
bool repaint(const std::string& path, const std::function<void(cairo_t*)>& paint, std::string& error) {
    cairo_surface_t* s = load_copy(path);
    if (!s) {
        error = "cannot read " + path;
        return false;
    }
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    return save_both(s, path, "", error);
}

bool utility_button(const std::string& path, const char* symbol, Rgb c, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 30, 30);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 16);
    cairo_move_to(cr, 8, 21);
    cairo_show_text(cr, symbol);
    cairo_destroy(cr);
    bool ok = save_bmp(s, path, error);
    cairo_surface_destroy(s);
    return ok;
}

}  // namespace

bool write_demo_card_rows(sqlite3* db, std::string& error) {
    std::vector<Row> rows;
    for (const CardRow& r : kRows)
        rows.push_back({n(r.codice), t(r.prefisso), t(r.testo), n(r.padre), t(r.tipo), n(1), n(r.ord)});
    return insert_rows(db, "struttura", {"codice", "prefisso", "testo", "padre", "tipo", "scorrimento", "ord_indice"},
                       rows, error);
}

// The width of the markers that are the second pieces of the section's items (left of them).
constexpr int kMarkerW = 12;

bool place_demo_section_column(sqlite3* db, std::string& error) {
    // The section's menu is also the page of the Brenta card, whose text stands from x 240 on:
    // its items stand in a column on the left (the menu's picture on the right), 48 pixels apart
    // from y 96, so that the last ends above the picture caption of the card shown on this page
    // (from y 413).
    return exec(db,
                "UPDATE menu SET x = 16, x_menu = 16, l = 208, l_roll = 208, y = 96 + (y - 128) * 48 / 50, "
                "y_menu = 96 + (y_menu - 128) * 48 / 50 WHERE codice_menu = " +
                    std::to_string(kSection),
                error);
}

bool write_demo_section_pictures(sqlite3* db, const std::string& media, std::string& error) {
    // Card pictures: the strip picture ("medie\" .bmp) and the full view.
    std::vector<Row> pictures;
    for (const CardPic& p : card_pictures()) {
        pictures.push_back({n(p.card), t(p.img), n(p.posizione), t(p.caption), n(0)});
        // As large as the cities' pictures: its caption, at the engine's fixed place under it, lines up.
        // The card shown on its menu's page stands inside the menu's framed picture.
        const bool on_menu_picture = p.card == kMenuPicture;
        if (!save_both(picture(on_menu_picture ? 240 : 280, on_menu_picture ? 180 : 210, p.colour, p.caption),
                       media + "/medie/" + p.img + ".bmp", "", error) ||
            !save_both(picture(560, 420, p.colour, p.caption), "", media + "/full/" + p.img + "n.jpg", error))
            return false;
    }
    // The icon strip: medium .jpg, the icon in colour and dimmed, the full view.
    for (const CardPic& p : strip_pictures()) {
        pictures.push_back({n(p.card), t(p.img), n(p.posizione), t(p.caption), n(0)});
        if (!save_both(picture(180, 135, p.colour, p.caption), "", media + "/medie/" + p.img + ".jpg", error) ||
            !save_both(picture(56, 42, p.colour, std::to_string(p.posizione)), "",
                       media + "/ico_alb/" + p.img + "n.jpg", error) ||
            !save_both(picture(56, 42, p.colour, std::to_string(p.posizione), 0.4), "",
                       media + "/ico_dis/" + p.img + "n.jpg", error) ||
            !save_both(picture(560, 420, p.colour, p.caption), "", media + "/full/" + p.img + "n.jpg", error))
            return false;
    }
    // The icon-text card's pictures (opened full screen by its icons).
    for (const IconSpot& s : kIconSpots) {
        const std::string img = "palio" + std::to_string(s.ordine);
        const std::string caption = "Il Palio, foto " + std::to_string(s.ordine);
        pictures.push_back({n(kIconText), t(img), n(s.ordine), t(caption), n(0)});
        if (!save_both(picture(560, 420, {0.70, 0.30, 0.20}, caption), "", media + "/full/" + img + "n.jpg", error))
            return false;
    }
    return insert_rows(db, "immagini_schede", {"codice_scheda", "img", "posizione", "didascalia", "album"}, pictures,
                       error);
}

bool write_demo_card_media(sqlite3* db, const std::string& media, std::string& error) {
    namespace fs = std::filesystem;
    const std::string sfondi = media + "/sfondi/";

    std::vector<Row> icons;
    for (const IconSpot& s : kIconSpots)
        icons.push_back({n(kIconText), n(kIconText), n(s.x), n(s.y), n(kIconSize), n(kIconSize), n(s.ordine)});
    // Four panes with room right of each for its scroll bar, and between the rows for their arrows;
    // each as tall as eight lines of text, so that no line shows cut in half.
    std::vector<Row> multi = {{n(kFourTexts), n(1), n(30), n(100), n(200), n(120)},
                              {n(kFourTexts), n(2), n(340), n(100), n(200), n(120)},
                              {n(kFourTexts), n(3), n(30), n(280), n(200), n(120)},
                              {n(kFourTexts), n(4), n(340), n(280), n(200), n(120)}};
    std::vector<Row> address = {{n(kNarrated), t("www.duomomilano.it")}};
    if (!insert_rows(db, "menu_icone", {"codice_menu", "salto", "x", "y", "l", "a", "ordine"}, icons, error) ||
        !insert_rows(db, "testi_multipli", {"codice", "indice_testo", "x", "y", "l", "a"}, multi, error) ||
        !insert_rows(db, "internet", {"codice_menu", "indirizzo"}, address, error))
        return false;

    // The section's menu is also the ancestor menu of the Brenta card: its
    // second pieces are gold markers left of the items, from a second sheet of
    // one marker per item, and the card has its own entry, lit where its
    // parent's item stands.
    if (!exec(db,
              "UPDATE menu SET x2_roll = 0, y2_roll = y_roll, l2_roll = " + std::to_string(kMarkerW) +
                  ", a2_roll = a_roll, x2_menu = x_menu - " + std::to_string(kMarkerW + 2) +
                  ", y2_menu = y_menu WHERE codice_menu = " + std::to_string(kSection),
              error) ||
        !exec(db,
              "INSERT INTO menu (codice_menu, salto, x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, "
              "y_menu, x2_roll, y2_roll, l2_roll, a2_roll, x2_menu, y2_menu) SELECT codice_menu, " +
                  std::to_string(kAncestorCard) +
                  ", x, y, l, a, tipo_hsp, x_roll, y_roll, l_roll, a_roll, x_menu, y_menu, x2_roll, y2_roll, "
                  "l2_roll, a2_roll, x2_menu, y2_menu FROM menu WHERE codice_menu = " +
                  std::to_string(kSection) + " AND salto = " + std::to_string(kInDepth),
              error))
        return false;

    // Backgrounds of the section: the ancestor menu's page and sheets as .jpg,
    // the list card's and the cards' own pages from the section's card page.
    struct Copy {
        std::string from, to;
    };
    const std::vector<Copy> copies = {{"schede_rol.bmp", "schede_rol1.jpg"}, {"musei_sch.bmp", "musei_lst.bmp"}};
    for (const Copy& c : copies) {
        cairo_surface_t* s = load_copy(sfondi + c.from);
        if (!s) {
            error = "cannot read " + sfondi + c.from;
            return false;
        }
        const bool jpg = c.to.size() > 4 && c.to.compare(c.to.size() - 4, 4, ".jpg") == 0;
        if (!save_both(s, jpg ? "" : sfondi + c.to, jpg ? sfondi + c.to : "", error)) return false;
    }
    // The markers: one gold triangle per item, each a window of the items' height.
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kMarkerW, 8 * 40);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0.957, 0.918, 0.835);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.79, 0.64, 0.15);
        for (int k = 0; k < 8; ++k) {
            cairo_move_to(cr, 3, k * 40 + 10);
            cairo_line_to(cr, kMarkerW - 3, k * 40 + 20);
            cairo_line_to(cr, 3, k * 40 + 30);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_destroy(cr);
        if (!save_both(s, "", sfondi + "schede_rol2.jpg", error)) return false;
    }
    // The Brenta card on its grandparent's page: the section's items stay in their column on the
    // left, where they light; its title (243, 120) and text (240, 160, 330 x 275) stand on a sheet
    // in place of the menu's picture; the bar shows the card's commands.
    if (cairo_surface_t* s = load_copy(sfondi + "schede_sfd.bmp")) {
        cairo_t* cr = cairo_create(s);
        command_band(cr, card_bar(layout::testo_menupadre), false);
        rounded_rect(cr, 232, 96, 394, 352, 8);
        cairo_set_source_rgb(cr, 0.996, 0.973, 0.918);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.79, 0.64, 0.15);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_destroy(cr);
        if (!save_both(s, "", sfondi + "schede_sfd.jpg", error)) return false;
    } else {
        error = "cannot read " + sfondi + "schede_sfd.bmp";
        return false;
    }
    // The four-text card: a light pane under each text.
    // One sheet wider than the section's card sheet covers it whole, its edges and corners too; the
    // band above it is the card's own, without the in-depth card's words about its icons.
    if (cairo_surface_t* s = load_copy(sfondi + "schede_sch.bmp")) {
        cairo_t* cr = cairo_create(s);
        page_title_band(cr, 58, "Schede", "Quattro testi, ciascuno con le sue frecce", 28);
        rounded_rect(cr, 12, 73, 616, 379, 8);
        cairo_set_source_rgb(cr, 0.93, 0.89, 0.80);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.79, 0.64, 0.15);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (const Row& r : multi) {
            rounded_rect(cr, double(std::get<int64_t>(r[2])) - 6, double(std::get<int64_t>(r[3])) - 6,
                         double(std::get<int64_t>(r[4])) + 30, double(std::get<int64_t>(r[5])) + 12, 5);
            cairo_set_source_rgb(cr, 1.0, 0.98, 0.93);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.79, 0.64, 0.15);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        if (!save_both(s, sfondi + "sguardi_sch.bmp", "", error)) return false;
    }
    // The icon-text card: its menu's page with the three icons drawn under the text.
    if (cairo_surface_t* s = load_copy(sfondi + "mostre_sch.bmp")) {
        cairo_t* cr = cairo_create(s);
        for (const IconSpot& i : kIconSpots) {
            cairo_surface_t* icon = picture(kIconSize, kIconSize, {0.70, 0.30, 0.20}, std::to_string(i.ordine));
            cairo_set_source_surface(cr, icon, i.x, i.y);
            cairo_paint(cr);
            cairo_surface_destroy(icon);
        }
        cairo_destroy(cr);
        if (!save_both(s, sfondi + "palio_sch.bmp", "", error)) return false;
    }

    // The list card leafs through nothing: its page, a copy of its cards' page, loses the plate of
    // their arrows, the title band taken from the menu's page where the plate stood. Its empty
    // sheet says what to do.
    if (cairo_surface_t* band = load_copy(sfondi + "schede_sfd.bmp")) {
        const bool ok = repaint(
            sfondi + "musei_lst.bmp",
            [band](cairo_t* cr) {
                cairo_save(cr);
                cairo_rectangle(cr, 580, 0, 60, 60);
                cairo_clip(cr);
                cairo_set_source_surface(cr, band, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                const char* hint = "Scegli un museo dall'elenco";
                cairo_select_font_face(cr, "Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
                cairo_set_font_size(cr, 18);
                cairo_text_extents_t e;
                cairo_text_extents(cr, hint, &e);
                cairo_set_source_rgb(cr, 0.45, 0.30, 0.22);
                cairo_move_to(cr, 419 - e.width / 2 - e.x_bearing, 225);
                cairo_show_text(cr, hint);
            },
            error);
        cairo_surface_destroy(band);
        if (!ok) return false;
    }
    // The list card and the four-text card keep the labels of the menu they are opened from: their
    // pages, copied from card pages, show the menu's bar.
    for (const auto& [page, tipo] :
         {std::pair{"musei_lst.bmp", layout::lista}, std::pair{"sguardi_sch.bmp", layout::testomultiplo}})
        if (!repaint(
                sfondi + page,
                [tipo = tipo](cairo_t* cr) {
                    const bool list = tipo == std::string(layout::lista);
                    command_band(cr, card_bar(tipo), !list);
                },
                error))
            return false;

    // A grey-brown panel where the cards show their list of white rows (stage (20, 123), 200 px
    // high; the strip cards' list 155 px wide, the others' 175), on the pages of the cards that have
    // one, and wide enough for the band that marks the selected row; its top edge stays below the
    // list's up arrow (8 px above the list). White rows read on it at 4.8:1,
    // the selected row, in the card-title colour on its band, at 5:1. The list's arrows, 8 px above
    // and below the list, stand on the light page around it, where they can be seen. The
    // icon-strip cards' text starts at x 180, so their panel stops short of it, on the sheet that
    // holds both.
    struct Panel {
        const char* page;
        int width;
    };
    for (const auto& [page, width] : {Panel{"musei_lst.bmp", 188}, Panel{"musei_sch.bmp", 188},
                                      Panel{"mercati_sch.bmp", 165}, Panel{"botteghe_sch.bmp", 165}}) {
        const bool ok = repaint(
            sfondi + page,
            [width = width](cairo_t* cr) {
                cairo_set_source_rgb(cr, kListPanel.r, kListPanel.g, kListPanel.b);
                cairo_rectangle(cr, 12, 122, width, 206);
                cairo_fill(cr);
            },
            error);
        if (!ok) return false;
    }
    // The group card shows its parent's page when opened from its menu and its own when come back
    // to: both are titled with the group's name.
    std::error_code copied;
    fs::copy_file(sfondi + "mercati_sch.bmp", sfondi + "botteghe_sch.bmp", fs::copy_options::overwrite_existing,
                  copied);
    if (copied) {
        error = "cannot write botteghe_sch.bmp: " + copied.message();
        return false;
    }

    // Buttons and icons of the cards.
    const std::string utility = media + "/utility/";
    if (!utility_button(utility + "audio.bmp", "\u266a", {0.55, 0.25, 0.15}, error) ||
        !utility_button(utility + "noaudio.bmp", "\u25a0", {0.30, 0.30, 0.30}, error) ||
        !utility_button(utility + "video.bmp", "\u25b6", {0.20, 0.35, 0.55}, error))
        return false;
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 30, 60);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0.55, 0.25, 0.15);
        cairo_rectangle(cr, 0, 0, 30, 30);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.20, 0.35, 0.55);
        cairo_rectangle(cr, 0, 30, 30, 30);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 16);
        cairo_move_to(cr, 10, 21);
        cairo_show_text(cr, "2");
        cairo_move_to(cr, 10, 51);
        cairo_show_text(cr, "1");
        cairo_destroy(cr);
        if (!save_both(s, utility + "bio_cit.bmp", "", error)) return false;
    }
    if (!save_both(picture(40, 40, {0.35, 0.50, 0.30}, "+"), media + "/ico_menu/ville_ico.bmp", "", error))
        return false;

    // Texts.
    const fs::path text_dir = fs::path(media) / "text";
    for (const Text& tx : texts()) {
        std::string atx;
        for (size_t i = 0; i < tx.paragraphs.size(); ++i)
            atx += para(tx.paragraphs[i] + (tx.scrolls && i + 1 == tx.paragraphs.size() ? kScrolledTextEnd : ""));
        std::ofstream out(text_dir / (std::to_string(tx.number) + ".atx"), std::ios::binary | std::ios::trunc);
        out << atx;
        if (!out) {
            error = "cannot write text " + std::to_string(tx.number);
            return false;
        }
    }

    // Sounds: the quotation and the narrations of the double-text cards (the
    // narrated card's own comes with the title's other narrations).
    const std::string audio = media + "/audio/";
    return write_wav(audio + std::to_string(kQuotationLink) + ".wav", synth_tone(660, 1.5, kDemoAudioRate, 0.3),
                     kDemoAudioRate, error) &&
           write_narration(audio + "canova.wav", "Canova, seconda voce.", error) &&
           write_narration(audio + "tiziano.wav", "Tiziano, seconda voce.", error);
}

}  // namespace demo
