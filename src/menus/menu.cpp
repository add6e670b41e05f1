#include "menus/menu.h"

#include "engine/background.h"
#include "engine/history.h"
#include "engine/screen_kinds.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "engine/sound.h"
#include "engine/still_on_show.h"
#include "engine/toolbar.h"
#include "engine/window_click.h"
#include "guide/guide.h"
#include "menus/hot_spots.h"
#include "menus/hover_kinds.h"
#include "menus/hover_menus.h"
#include "menus/mainmenu.h"
#include "menus/roll_clicks.h"
#include "platform/strings.h"
#include "text/text_list.h"
#include "text/text_pane.h"

namespace {

constexpr platform::Color kWhite = platform::rgb(255, 255, 255);

// The zoom strip's window on the stage, pixels.
constexpr int16_t kStripWidth = 375, kStripHeight = 75;
// How far one click of an arrow moves the zoom strip, and its step, in pixels.
constexpr int kZoomShift = 75, kZoomStep = 5;

// The row whose background, items and roll-over sheet the layout shows. A
// parent or grandparent that has no row (the main menu among them) leaves
// the screen on its own row.
int32_t menu_source_row(const Guide& g, MenuSource source) {
    const int levels = source == MenuSource::Parent ? 1 : source == MenuSource::Grandparent ? 2 : 0;
    int32_t row = g.current_row;
    for (int i = 0; i < levels; ++i) {
        const int32_t code = row_at(g, row).padre;
        const int32_t up = code == 0 ? -1 : find_screen_row(g, code);
        if (up < 0) return g.current_row;
        row = up;
    }
    return row;
}

// The code whose items the menu shows: that of its source row.
int32_t menu_source_code(const Guide& g, MenuSource source, int32_t row) {
    return source == MenuSource::Own || row == g.current_row ? g.current_code : row_at(g, row).codice;
}

void set_caption_outline(Guide& g) {
    g.main.didascalia.EffectOn = 1;
    g.main.didascalia.EffectColor = kWhite;
}

// Places the strip arrows at the right of the strip and shows the one that
// can still move it: next while its right end is beyond the window, previous
// once it has left its start.
void place_strip_arrows(Guide& g) {
    auto& next = g.main.scrollnext;
    auto& previous = g.main.scrollprevious;
    next.Left = 615 * g.twips_per_pixel_x + g.stage_left;
    next.Top = 90 * g.twips_per_pixel_y + g.stage_top;
    previous.Left = 565 * g.twips_per_pixel_x + g.stage_left;
    previous.Top = 90 * g.twips_per_pixel_y + g.stage_top;
    const int32_t width = g.main.zoom.PictureWidth();
    const int32_t left = g.main.zoom.Left;
    next.Visible = left > (kStripWidth - width) * g.twips_per_pixel_x;
    previous.Visible = left < 0;
}

// The zoom strip of a menu: 75 pixels to the left (next, -1) or to the right
// (previous, +1) in steps of 5, then the arrow that can no longer move it hidden.
// A screen opened in one of the steps' pauses (a command clicked meanwhile)
// keeps its own strip and arrows: the move stops there.
void move_zoom_strip(Guide& g, int direction) {
    const StillOnShow still(g);
    auto& zoom = g.main.zoom;
    const int32_t step = kZoomStep * g.twips_per_pixel_x;
    const int32_t target = zoom.Left + direction * kZoomShift * g.twips_per_pixel_x;
    if (direction < 0) {
        while (zoom.Left > target) {
            zoom.Left -= step;
            g.rt.loop().do_events();
            if (!still()) return;
        }
    } else {
        while (zoom.Left < target) {
            zoom.Left += step;
            g.rt.loop().do_events();
            if (!still()) return;
        }
    }
    zoom.Left = target;
    if (direction < 0) {
        if (zoom.Left <= (kStripWidth - zoom.PictureWidth()) * g.twips_per_pixel_x) g.main.scrollnext.Visible = false;
        g.main.scrollprevious.Visible = true;
    } else {
        if (zoom.Left == 0) g.main.scrollprevious.Visible = false;
        g.main.scrollnext.Visible = true;
    }
    g.zoom_not_scrolled = 0;
}

// The text pane beside the menu, loaded with text current_code x 10 + 1. A
// text key without its testi_menu row (or with an empty field) shows no text.
void show_menu_text(Guide& g, const MenuLayout& layout) {
    int16_t x = layout.text_x, y = layout.text_y, w = layout.text_w, h = layout.text_h;
    if (layout.text == MenuTextBox::FromTable) {
        g.Data1.query("select * from testi_menu where codice=" + platform::sql_num(g.current_code));
        auto fx = g.Data1.Fields("x").try_int16(), fy = g.Data1.Fields("y").try_int16();
        auto fw = g.Data1.Fields("l").try_int16(), fh = g.Data1.Fields("a").try_int16();
        if (!fx || !fy || !fw || !fh) return;
        x = *fx, y = *fy, w = *fw, h = *fh;
    }
    place_on_stage(g, g.main.testo[0], x, y, w, h);
    load_text_pane(g, text_document_path(g, int64_t(g.current_code) * 10 + 1));
    g.main.testo[0].Visible = true;
    setup_text_scrollbar(g);
}

// "menudoppio+testo": the own entry stays lit on the parent's menu, drawn at
// the item's own corner. Data1 holds the parent's items.
void show_current_entry(Guide& g, int32_t parent_row) {
    auto& roll = g.main.fx_roll1;
    g.target_row = parent_row;
    roll.DrawMode = 0;
    roll.AutoSize = false;
    roll.set_FileName(sfondi(g, row_at(g, parent_row).prefisso, "_rol.bmp"));
    g.Data1.FindFirst("salto=" + platform::sql_num(g.current_code));
    g.hovered_target = g.Data1.Fields("salto").int32();
    roll.Visible = false;
    if (!g.Data1.NoMatch()) {
        roll.SourceX = g.Data1.Fields("x_roll").int16();
        roll.SourceY = g.Data1.Fields("y_roll").int16();
        roll.Width = g.Data1.Fields("l_roll").int16() * g.twips_per_pixel_x;
        roll.Height = g.Data1.Fields("a_roll").int16() * g.twips_per_pixel_y;
        roll.Left = g.Data1.Fields("x").int16() * g.twips_per_pixel_x + g.stage_left;
        roll.Top = g.Data1.Fields("y").int16() * g.twips_per_pixel_y + g.stage_top;
        roll.Visible = true;
    }
    g.hovered_target = -1;
}

}  // namespace

MenuLayout menu_layout(const std::string& key) {
    MenuLayout l;
    if (key == layout::menu_lista) {
        l.source = MenuSource::Parent;
        l.list = true;
    } else if (key == layout::menu_lista_testo) {
        l.source = MenuSource::Grandparent;
        l.list = l.list_of_parent = true;
        l.text = MenuTextBox::Fixed;
        l.text_x = 353, l.text_y = 142, l.text_w = 245, l.text_h = 226;
    } else if (key == layout::menudoppio_testo) {
        l.source = MenuSource::Parent;
        l.current_entry = true;
        l.text = MenuTextBox::Fixed;
        l.text_x = 270, l.text_y = 125, l.text_w = 325, l.text_h = 270;
        l.toolbar_mode = toolbar::card;
    } else if (key == layout::menurighe_didaroll || key == layout::slideaudio_menu_didaroll) {
        l.caption = MenuCaption::Serif;
    } else if (key == layout::menurighe_animazione || key == layout::slide_menu_animazione) {
        l.animation = true;
    } else if (key == layout::menu_didaroll_scorrimento) {
        l.zoom_strip = true;
        l.caption = MenuCaption::WhiteOutline;
    } else if (key == layout::slideaudio_menu_didaroll_scorrimento) {
        l.zoom_strip = true;
        l.caption = MenuCaption::Serif;
    } else if (key == layout::slideaudio_menu_didaroll_testo) {
        l.text = MenuTextBox::FromTable;
        l.caption = MenuCaption::Serif;
    } else if (key == layout::slideaudio_menu_didaroll_testo_scorrimento) {
        l.text = MenuTextBox::FromTable;
        l.zoom_strip = true;
        l.caption = MenuCaption::Serif;
    }
    // "menurighe", "menuroll", "slide+menu", "slideaudio+menu", "video+menuroll",
    // "Videoaudio+menurighe": the own menu and nothing more.
    return l;
}

void open_menu(Guide& g) {
    if (!begin_open(g, kind::menu)) return;
    const StillOnShow still(g);
    const MenuLayout layout = menu_layout(current_layout_key(g));
    set_toolbar_labels(g, layout.toolbar_mode);

    if (layout.zoom_strip) {
        const std::string& prefisso = row_at(g, g.current_row).prefisso;
        place_on_stage(g, g.main.finestrazoom, 0, 0, kStripWidth, kStripHeight);
        g.main.roll_zoom.DrawMode = 0;
        g.main.roll_zoom.AutoSize = false;
        g.main.roll_zoom.set_FileName(sfondi(g, prefisso, "_rol2.bmp"));
        g.main.zoom.set_FileName(sfondi(g, prefisso, "_ico.bmp"));
        g.rt.loop().do_events();
        if (!still()) return;  // another screen opened meanwhile
        // The left edge stays: 0 from the screen opener, the saved one from back.
        g.main.zoom.Top = 0;
        g.main.zoom.Visible = true;
    }

    const int32_t row = menu_source_row(g, layout.source);
    if (layout.source != MenuSource::Own) g.target_row = row;
    show_background(g, sfondi(g, row_at(g, row).prefisso, "_sfd.bmp"), transition::wide_stripes_fast);
}

void build_menu(Guide& g) {
    const StillOnShow still(g);
    const MenuLayout layout = menu_layout(current_layout_key(g));
    const int32_t source_row = menu_source_row(g, layout.source);

    // 1. The zoom strip, or the text list.
    if (layout.zoom_strip) {
        set_caption_outline(g);
        g.main.finestrazoom.Visible = true;
        g.rt.loop().do_events();
        if (!still()) return;
        place_strip_arrows(g);
    } else if (layout.list && g.keep_mode != keep::list) {
        fill_text_list(g, layout.list_of_parent ? row_at(g, g.current_row).padre : g.current_code);
        platform::TreeList& list = g.main.lista_testo;
        list.Visible = true;
        list.Refresh();
        update_text_list_arrows(g);
        for (int32_t r = 0; r < list.ListCount(); ++r)
            if (list.ItemData(r) == g.current_code) list.set_Selected(r, true);
    }

    // 2. The text pane beside the menu.
    if (layout.text != MenuTextBox::None) {
        show_menu_text(g, layout);
        g.rt.loop().do_events();
        if (!still()) return;
    }

    // 3. The screen is seen; music, hot spots and the own items.
    g.zoom_not_scrolled = 1;
    mark_visited(g);
    g.hovered_target = -1;
    play_background_music(g);
    if (!still()) return;
    load_hot_spot_table(g);
    g.Data1.query("select * from menu where codice_menu=" + platform::sql_num(g.current_code));

    // 4. The items of the menu shown, when it is an ancestor's, and the caption's font.
    if (layout.source != MenuSource::Own) {
        if (layout.source == MenuSource::Grandparent) g.target_row = source_row;
        g.Data1.query("select * from menu where codice_menu=" +
                      platform::sql_num(menu_source_code(g, layout.source, source_row)));
    }
    if (layout.caption == MenuCaption::Serif) {
        g.main.didascalia.FontName = "TIMES NEW ROMAN";
        set_caption_outline(g);
    }

    // 5. The sprite animation.
    if (layout.animation) {
        start_menu_animation(g);
        if (!still()) return;
    }

    // 6. The roll-over sheet; the double menu shows its own entry lit.
    if (layout.current_entry) {
        show_current_entry(g, source_row);
    } else {
        if (layout.source != MenuSource::Own) g.target_row = source_row;
        g.main.fx_roll1.DrawMode = 0;
        g.main.fx_roll1.AutoSize = false;
        g.main.fx_roll1.set_FileName(sfondi(g, row_at(g, source_row).prefisso, "_rol.bmp"));
    }

    // 7. Ready for the pointer.
    g.rt.loop().do_events();
    if (!still()) return;
    g.input_ready = 1;
    g.keep_mode = keep::nothing;
    g.intro_played = 0;
}

void start_menu_animation(Guide& g) { start_menu_animation(g, row_at(g, g.current_row).prefisso); }

void start_menu_animation(Guide& g, const std::string& prefisso) {
    const StillOnShow still(g);
    auto& sprite = g.main.fx_roll2;
    sprite.DrawMode = 0;
    sprite.AutoSize = false;
    sprite.set_FileName(media_path(g, "animazio\\" + prefisso + ".bmp"));
    g.rt.loop().do_events();
    if (!still()) return;
    g.Data2.query("select * from animazione order by ordine");
    if (!g.Data2.Eof()) {
        show_animation_frame(g);
        sprite.Visible = true;
    }
    g.main.timer_slide.set_Interval(200);
    g.main.timer_slide.set_Enabled(true);
}

void show_animation_frame(Guide& g) {
    auto& sprite = g.main.fx_roll2;
    const platform::RecordSet& d = g.Data2;
    sprite.SourceX = d.Fields("x_roll").int16();
    sprite.SourceY = d.Fields("y_roll").int16();
    sprite.Width = d.Fields("l").int16() * g.twips_per_pixel_x;
    sprite.Height = d.Fields("a").int16() * g.twips_per_pixel_y;
    sprite.Left = d.Fields("x_inter").int16() * g.twips_per_pixel_x + g.stage_left;
    sprite.Top = d.Fields("y_inter").int16() * g.twips_per_pixel_y + g.stage_top;
}

// The next frame of the sprite, hidden while it changes its animation.
void sprite_step(Guide& g) {
    platform::RecordSet& d = g.Data2;
    if (d.row_count() == 0 || !d.has_field("nome_animazione")) return;
    const std::string name = d.Fields("nome_animazione").str();
    d.MoveNext();
    if (d.Eof()) d.MoveFirst();
    if (d.Fields("nome_animazione").str() != name) g.main.fx_roll2.Visible = false;
    show_animation_frame(g);
    g.main.fx_roll2.Visible = true;
}

void save_menu_view(Guide& g, HistoryEntry& e) {
    save_code_and_row(g, e);
    e.view1 = g.text_scroll[0];
    e.view2 = g.main.zoom.Left;
}

void (*menu_hover_branch(const Guide& g))(Guide&) {
    // Menus beside a text light their own item.
    if (platform::is_one_of(current_layout_key(g), {layout::menu1_testo, layout::menudoppio_testo}))
        return hover_menu_with_text;
    return hover_menu_items;
}

void register_menu_kind(Guide& g) {
    register_screen_kind(g, kind::menu,
                         {.open = open_menu,
                          .build = build_menu,
                          .close = close_menu,
                          .save_history = save_menu_view,
                          .restore_history =
                              [](Guide& gg, const HistoryEntry& e) {
                                  restore_code_and_row(gg, e);
                                  gg.pending_text_scroll[0] = nearest_int(e.view1);
                                  gg.main.zoom.Left = nearest_int(e.view2);
                                  return true;
                              },
                          .window_click = [](Guide& gg) { open_remembered_target(gg); },
                          .hover = [](Guide& gg) { menu_hover_branch(gg)(gg); },
                          .roll1_click = [](Guide& gg) { open_remembered_target(gg); },
                          .roll1_move = roll1_move_as_window,
                          .caption_click = [](Guide& gg) { open_remembered_target(gg); },
                          .slide_timer = sprite_step,
                          .animates_on_slide_timer = true,
                          .zoom_items_hover = hover_zoom_strip,
                          // The arrows move the zoom strip the other way: next shows the items on the right.
                          .picture_arrows = [](Guide& gg, int direction) { move_zoom_strip(gg, -direction); },
                          .text_links = LinkRule::OpenCards,
                          .scroll_arrows = ScrollArrows::TextAndList});
}
