#include "text/text_pane.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "platform/database.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/title_file.h"

bool valid_pane(int n) { return n >= 0 && n <= 3; }

namespace {

// How a card's text is formatted as it is read: the whole text in arial at
// the guide's size (and, on the panes that ask for it, in one colour), and
// each link in the colour of the visited state of its card. The guide's state
// is taken when the text is loaded, so that the parts read later are formatted
// as the first ones were.
platform::RichText::Format text_format(const Guide& g, bool whole_text_colour) {
    const double size = 10.0 * g.font_scale;
    const bool light = kind_on_show(g).light_text;
    std::optional<platform::Color> colour;
    if (whole_text_colour) colour = light ? platform::rgb(255, 255, 255) : platform::rgb(0, 0, 0);
    const platform::Color visited = g.colour_link_visited;
    const platform::Color unvisited = g.colour_link_unvisited;
    // Each card's visited state, by its code (the first row of a code counts).
    auto cards = std::make_shared<std::unordered_map<int32_t, bool>>();
    for (const ScreenRow& row : g.screen_table) cards->emplace(row.codice, row.visited == 1);
    return [=](platform::richtext::Document& doc, int32_t start, int32_t end, size_t first_link) {
        doc.apply_style(start, end, [&](platform::richtext::Style& s) {
            s.font_name = "arial";
            if (size > 0 && size <= 1638) s.font_size = size;  // the pane's range of sizes
            if (colour) s.color = *colour;
        });
        for (size_t i = first_link; i < doc.links().size();) {
            const platform::richtext::Link l = doc.links()[i];
            const int64_t card = floor_div(l.value, 10);
            const auto row = cards->find(static_cast<int32_t>(card));
            if (row != cards->end())
                doc.apply_style(l.start, l.end,
                                [&](platform::richtext::Style& s) { s.color = row->second ? visited : unvisited; });
            if (light && starts_with_nine(card)) {
                // On a light text (the index's) these links are plain black text.
                doc.apply_style(l.start, l.end, [](platform::richtext::Style& s) { s.color = platform::rgb(0, 0, 0); });
                doc.remove_link(i);
                continue;
            }
            ++i;
        }
    };
}

void load_into_pane(Guide& g, const std::string& path, int n, bool whole_text_colour) {
    if (!valid_pane(n)) return;
    platform::RichText& pane = g.main.testo[n];
    // The keyboard guard of the pane (Form_KeyDown, Form_KeyUp) always sees
    // the keys first: key presses go to the form.
    pane.FileName = path;
    pane.PaneMode = -1;

    {
        if (!platform::title_file_readable(path)) {
            // The pane keeps its old document and the per-pane state stays.
            pane.Visible = false;
            return;
        }
    }

    g.text_scroll[n] = g.pending_text_scroll[n];
    g.text_link_value[n] = 0;

    pane.set_BatchUpdate(1);
    pane.Visible = false;
    pane.Enabled = false;

    pane.NewDocument();
    pane.FileFormat = platform::RichText::kFormatAtx;
    // A document that cannot be read leaves the pane empty. A long one is
    // formatted part by part as it is read (our pane has no further paragraph
    // settings to reset).
    pane.LoadFile(text_format(g, whole_text_colour));

    pane.set_SelStart(0);
    pane.set_ScrollTop(g.pending_text_scroll[n]);

    pane.Enabled = true;
    pane.set_BatchUpdate(0);
    pane.Refresh();
    g.pending_text_scroll[n] = 0;
}

int32_t px_y(const Guide& g, int32_t pixels) { return pixels * g.twips_per_pixel_y; }
int32_t px_x(const Guide& g, int32_t pixels) { return pixels * g.twips_per_pixel_x; }

// Steps 2 to 8 of the set-up of a pane's scroll bar.
void place_scrollbar(Guide& g, int n) {
    platform::RichText& pane = g.main.testo[n];
    platform::ArrowShape& up = g.main.scrollup[n];
    platform::ArrowShape& down = g.main.scrolldown[n];
    platform::ImageBox& thumb = g.main.ascensore[n];

    // The text fits: no bar. Asked without laying out the whole text.
    if (!pane.DocHeightExceeds(int64_t(pane.Height) + px_y(g, 4))) return;

    up.Left = pane.Left + pane.Width + px_x(g, 2);
    up.Top = pane.Top - px_y(g, 8);
    down.Left = pane.Left + pane.Width + px_x(g, 2);
    down.Top = pane.Top + pane.Height;
    thumb.Left = pane.Left + pane.Width + px_x(g, 5);

    const int64_t u = up.Top, h = up.Height, d = down.Top;
    const int64_t track_top = u + h;
    // At the top of the text the thumb is at the top of its track whatever
    // the text's height: the whole height is needed only further down.
    double top = double(track_top);
    if (g.text_scroll[n] != 0) {
        const double travel = double(int64_t(pane.DocHeight()) - pane.Height);  // more than 4 pixels here
        top += double(d - u + h - px_y(g, 58)) * g.text_scroll[n] / travel;
    }
    thumb.Top = nearest_int(top);
    if (d - thumb.Height < thumb.Top) thumb.Top = static_cast<int32_t>(d - thumb.Height);

    up.Visible = true;
    down.Visible = true;
    thumb.Visible = true;
}

void clear_pane(Guide& g, int n) {
    if (!valid_pane(n)) return;
    g.main.scrolldown[n].Visible = false;
    g.main.scrollup[n].Visible = false;
    g.main.ascensore[n].Visible = false;
    platform::RichText& pane = g.main.testo[n];
    pane.set_BatchUpdate(1);
    pane.PaneMode = 0;
    pane.Visible = false;
    pane.set_Text("");
    pane.FileName = "";
    pane.NewDocument();
    pane.set_BatchUpdate(0);
}

}  // namespace

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool starts_with_nine(int64_t n) {
    uint64_t m = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    while (m >= 10) m /= 10;
    return m == 9;
}

std::string text_document_path(const Guide& g, int64_t number) {
    return media_path(g, "text\\" + std::to_string(number) + ".atx");
}

void load_text_pane(Guide& g, const std::string& path) { load_into_pane(g, path, 0, true); }

void load_multi_text_pane(Guide& g, const std::string& path, int16_t n) { load_into_pane(g, path, n, false); }

void save_corpus_pane(Guide& g, const std::string& path) {
    platform::RichText& pane = g.main.testo[1];
    pane.set_SelStart(0);
    pane.set_SelLength(pane.TextLength());
    pane.FileFormat = platform::RichText::kFormatText;
    pane.PaneMode = 2;
    pane.FileName = path;
    pane.SaveFile();
}

void setup_text_scrollbar(Guide& g) {
    const bool light = kind_on_show(g).light_text;
    const platform::Color thumb = light ? platform::rgb(255, 255, 255) : platform::rgb(0, 0, 0);
    const platform::Color arrows = light ? platform::rgb(250, 250, 250) : platform::rgb(0, 0, 0);
    g.main.ascensore[0].BackColor = thumb;
    for (platform::ArrowShape* a : {&g.main.scrollup[0], &g.main.scrolldown[0]}) a->FillColor = a->LineColor = arrows;
    place_scrollbar(g, 0);
}

void setup_multi_text_scrollbar(Guide& g, int16_t n) {
    if (!valid_pane(n)) return;
    g.main.ascensore[n].Height = px_y(g, 36);
    place_scrollbar(g, n);
}

void clear_text_pane(Guide& g) { clear_pane(g, 0); }

void clear_multi_text_pane(Guide& g, int16_t n) { clear_pane(g, n); }

namespace {

// Stage pixels of a control's edges.
struct Edges {
    int left, top, right, bottom;
};
Edges edges_of(const Guide& g, const platform::Control& c) {
    const int tx = g.twips_per_pixel_x > 0 ? g.twips_per_pixel_x : 15;
    const int ty = g.twips_per_pixel_y > 0 ? g.twips_per_pixel_y : 15;
    const int left = (c.Left - g.stage_left) / tx, top = (c.Top - g.stage_top) / ty;
    return {left, top, left + c.Width / tx, top + c.Height / ty};
}

// The widest of the card's pictures (the one on show included), in pixels.
int widest_card_picture(const Guide& g) {
    int widest = g.main.fx_roll1.PictureWidth();
    const int n = std::min<int>(g.picture_count, 100);
    for (int i = 1; i <= n; ++i) {
        if (g.picture_paths[i].empty()) continue;
        if (platform::Picture p = platform::load_picture(g.picture_paths[i])) widest = std::max(widest, p->width);
    }
    return widest;
}

constexpr int kGap = 8;         // between the text and a picture or button beside it
constexpr int kMinWidth = 120;  // narrower than this, the pane keeps its place
constexpr int kPictureCentreX = 201;

}  // namespace

void place_card_text_pane(Guide& g) {
    const std::string& key = current_layout_key(g);
    const bool narrow = key == layout::testo || key == layout::testo_img_lista || key == layout::testo_lista;
    int left = narrow ? 220 : 180, top = 103;
    const int right = left + (narrow ? 400 : 440), bottom = top + 240;

    // The text starts right of the card's picture (centred on x 201), never over it.
    const platform::ImageBox& picture = g.main.fx_roll1;
    if (picture.Visible && picture.DrawMode == 1 && picture.PictureWidth() > 0) {
        const int picture_right = kPictureCentreX + (widest_card_picture(g) + 1) / 2;
        if (right - (picture_right + kGap) >= kMinWidth) left = std::max(left, picture_right + kGap);
    }
    // ... and below a button or an icon row that stands over its upper part.
    std::vector<const platform::ImageBox*> above;
    if (g.main.fx_roll2.Visible) above.push_back(&g.main.fx_roll2);
    g.main.icona_app.for_each([&](int, platform::ImageBox& icon) {
        if (icon.Visible) above.push_back(&icon);
    });
    for (const platform::ImageBox* c : above) {
        const Edges e = edges_of(g, *c);
        if (e.right <= left || e.left >= right || e.bottom <= top || e.top >= (top + bottom) / 2) continue;
        // Child-card icons show their title under them: room for it too.
        const int below = e.bottom + kGap + (c->Index >= 1 ? 16 : 0);
        if (bottom - below >= 80) top = std::max(top, below);
    }
    place_on_stage(g, g.main.testo[0], int16_t(left), int16_t(top), int16_t(right - left), int16_t(bottom - top));
}
