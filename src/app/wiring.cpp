#include "app/wired_guide.h"
#include "engine/background.h"
#include "engine/card_navigation.h"
#include "engine/message_box.h"
#include "engine/screen_kinds.h"
#include "engine/toolbar.h"
#include "engine/window_click.h"
#include "media/music.h"
#include "media/music_choice.h"
#include "media/panorama_screen.h"
#include "media/video_screens.h"
#include "menus/curtain.h"
#include "menus/hover.h"
#include "menus/hover_kinds.h"
#include "menus/map.h"
#include "menus/roll_clicks.h"
#include "pictures/album.h"
#include "pictures/card_pictures.h"
#include "pictures/full_picture.h"
#include "pictures/slide_shows.h"
#include "startup/startup.h"
#include "text/card_icons.h"
#include "text/index_screen.h"
#include "text/print_copy.h"
#include "text/search_box.h"
#include "text/text_links.h"
#include "text/text_list.h"
#include "text/text_scroll.h"

namespace {

using PointerHandler = void (*)(Guide&, int, int, float, float);
using PointerHandlerAt = void (*)(Guide&, int, int, int, float, float);

}  // namespace

void wire_forms(Guide& g) {
    // A control's pointer event (button, shift, x, y) handed on to its handler.
    auto move = [&g](PointerHandler h) { return [&g, h](int b, int s, float x, float y) { h(g, b, s, x, y); }; };
    // The same for element i of a control array.
    auto move_at = [&g](PointerHandlerAt h, int i) {
        return [&g, h, i](int b, int s, float x, float y) { h(g, i, b, s, x, y); };
    };
    // Press, drag and release of element i of a control array.
    auto press_at = [move_at](auto& control, int i, PointerHandlerAt down, PointerHandlerAt drag, PointerHandlerAt up) {
        control.MouseDown = move_at(down, i);
        control.MouseMove = move_at(drag, i);
        control.MouseUp = move_at(up, i);
    };
    g.main.sfondo.Notify = [&g] { main_form::sfondo_Notify(g); };
    g.main.SoundPlayer1.Notify = [&g] { main_form::SoundPlayer1_Notify(g); };
    g.main.KeyDown = [&g](int key, int shift) { main_form::Form_KeyDown(g, key, shift); };
    g.main.KeyUp = [&g](int key, int shift) { main_form::Form_KeyUp(g, key, shift); };
    g.main.timer_exit.on_Timer = [&g] { main_form::timer_exit_Timer(g); };
    g.main.timer_slide.on_Timer = [&g] { main_form::timer_slide_Timer(g); };
    // The video control and the chapter timer of the interactive video menu.
    g.main.video.Notify = [&g] { main_form::video_Notify(g); };
    g.main.video.Click = [&g] { main_form::video_Click(g); };
    g.main.video.DblClick = [&g] { main_form::video_DblClick(g); };
    g.main.video.Signal = [&g] { main_form::video_Signal(g); };
    g.main.video.MouseMove = [&g](int b, int s, float x, float y) { main_form::video_MouseMove(g, b, s, x, y); };
    g.main.timer_mondo.on_Timer = [&g] { main_form::timer_mondo_Timer(g); };
    g.main.Click = [&g] { main_form::Form_Click(g); };
    g.main.MouseMove = move(main_form::Form_MouseMove);
    g.main.fullpict.MouseMove = move(main_form::fullpict_MouseMove);
    // The full-screen picture: the picture closes the view, the arrows page it.
    g.main.imgfull.Click = [&g] { main_form::imgfull_Click(g); };
    g.main.scrollnext_full.Click = [&g] { main_form::scrollnext_full_Click(g); };
    g.main.scrollprev_full.Click = [&g] { main_form::scrollprev_full_Click(g); };
    g.main.imgfull.MouseMove = move(main_form::imgfull_MouseMove);
    g.main.scrollnext_full.MouseMove = move(main_form::scrollnext_full_MouseMove);
    g.main.scrollprev_full.MouseMove = move(main_form::scrollprev_full_MouseMove);
    g.main.dida_immagine_full.MouseMove = move(main_form::dida_immagine_full_MouseMove);

    // The background picture, the roll-over pictures and the caption over the stage.
    g.main.sfondo.Click = [&g] { main_form::sfondo_Click(g); };
    g.main.sfondo.MouseMove = move(main_form::sfondo_MouseMove);
    g.main.fx_roll1.Click = [&g] { main_form::fx_roll1_Click(g); };
    g.main.fx_roll1.MouseMove = move(main_form::fx_roll1_MouseMove);
    g.main.fx_roll2.Click = [&g] { main_form::fx_roll2_Click(g); };
    g.main.fx_roll2.MouseMove = move(main_form::fx_roll2_MouseMove);
    g.main.fx_roll3.Click = [&g] { main_form::fx_roll3_Click(g); };
    g.main.fx_roll3.MouseMove = move(main_form::fx_roll3_MouseMove);
    // The zoom window: the wide picture, its lit item and the window around them:
    // the menus' zoom strip, unless the kind on show uses them for its own.
    g.main.zoom.MouseMove = [&g](int b, int s, float x, float y) {
        if (const auto own = kind_on_show(g).zoom_move)
            own(g, b, s, x, y);
        else
            main_form::zoom_MouseMove(g, b, s, x, y);
    };
    g.main.zoom.Click = [&g] {
        if (const auto own = kind_on_show(g).zoom_click)
            own(g);
        else
            main_form::zoom_Click(g);
    };
    g.main.roll_zoom.MouseMove = move(main_form::roll_zoom_MouseMove);
    g.main.roll_zoom.Click = [&g] { main_form::roll_zoom_Click(g); };
    g.main.finestrazoom.MouseMove = [&g](int b, int s, float x, float y) {
        if (const auto own = kind_on_show(g).zoom_window_move)
            own(g, b, s, x, y);
        else
            main_form::finestrazoom_MouseMove(g, b, s, x, y);
    };
    g.main.finestrazoom.Click = [&g] { main_form::finestrazoom_Click(g); };
    g.main.didascalia.Click = [&g] { main_form::didascalia_Click(g); };
    g.main.didascalia.MouseMove = move(main_form::didascalia_MouseMove);

    // Command labels and the message box.
    {
        using namespace main_form;
        forms::MainForm& m = g.main;
        m.lbl_aiuto.MouseMove = move(lbl_aiuto_MouseMove);
        m.lbl_copia.MouseMove = move(lbl_copia_MouseMove);
        m.lbl_indice.MouseMove = move(lbl_indice_MouseMove);
        m.lbl_indietro.MouseMove = move(lbl_indietro_MouseMove);
        m.lbl_mainmenu.MouseMove = move(lbl_mainmenu_MouseMove);
        m.lbl_sceltamusica.MouseMove = move(lbl_sceltamusica_MouseMove);
        m.lbl_stampa.MouseMove = move(lbl_stampa_MouseMove);
        m.lbl_uscita.MouseMove = move(lbl_uscita_MouseMove);
        m.lbl_aiuto.Click = [&g] { lbl_aiuto_Click(g); };
        m.lbl_indice.Click = [&g] { lbl_indice_Click(g); };
        m.lbl_indietro.Click = [&g] { lbl_indietro_Click(g); };
        m.lbl_mainmenu.Click = [&g] { lbl_mainmenu_Click(g); };
        m.lbl_sceltamusica.Click = [&g] { lbl_sceltamusica_Click(g); };
        m.lbl_uscita.Click = [&g] { lbl_uscita_Click(g); };
        m.lbl_stampa.Click = [&g] { lbl_stampa_Click(g); };
        m.lbl_copia.Click = [&g] { lbl_copia_Click(g); };
    }
    // The card arrows.
    g.main.next_scheda.Click = [&g] { main_form::next_scheda_Click(g); };
    g.main.previous_scheda.Click = [&g] { main_form::previous_scheda_Click(g); };
    g.main.next_scheda.MouseMove = move(main_form::next_scheda_MouseMove);
    g.main.previous_scheda.MouseMove = move(main_form::previous_scheda_MouseMove);
    // The picture arrows, the picture caption and the card title.
    g.main.scrollnext.Click = [&g] { main_form::scrollnext_Click(g); };
    g.main.scrollprevious.Click = [&g] { main_form::scrollprevious_Click(g); };
    g.main.scrollnext.MouseMove = move(main_form::scrollnext_MouseMove);
    g.main.scrollprevious.MouseMove = move(main_form::scrollprevious_MouseMove);
    g.main.didaimg.MouseMove = move(main_form::didaimg_MouseMove);
    g.main.didascheda.Click = [&g] { main_form::didascheda_Click(g); };
    g.main.didascheda.MouseMove = move(main_form::didascheda_MouseMove);
    g.notfound.MouseMove = move(notfound_form::Form_MouseMove);
    g.notfound.Click = [&g] { notfound_form::Form_Click(g); };
    g.notfound.KeyDown = [&g](int key, int shift) { notfound_form::Form_KeyDown(g, key, shift); };

    // Text panes, their scroll arrows and thumbs.
    using namespace main_form;
    g.main.testo.wire([&g, press_at](int i, platform::RichText& t) {
        t.RichTextChange = [&g, i](int32_t a, int32_t v, int32_t b) { testo_RichTextChange(g, i, a, v, b); };
        t.Click = [&g, i] { testo_Click(g, i); };
        t.VScroll = [&g, i] { testo_VScroll(g, i); };
        press_at(t, i, testo_MouseDown, testo_MouseMove, testo_MouseUp);
    });
    g.main.scrollup.wire([press_at](int i, platform::ArrowShape& a) {
        press_at(a, i, scrollup_MouseDown, scrollup_MouseMove, scrollup_MouseUp);
    });
    g.main.scrolldown.wire([press_at](int i, platform::ArrowShape& a) {
        press_at(a, i, scrolldown_MouseDown, scrolldown_MouseMove, scrolldown_MouseUp);
    });
    g.main.ascensore.wire([press_at](int i, platform::ImageBox& a) {
        press_at(a, i, ascensore_MouseDown, ascensore_MouseMove, ascensore_MouseUp);
    });
    g.main.timer_scroll_testo.on_Timer = [&g] { timer_scroll_testo_Timer(g); };
    // The list timer: the lists' steps, unless the kind on show steps something of its own.
    g.main.timer_scroll_lista.on_Timer = [&g] {
        if (const auto own = kind_on_show(g).list_timer)
            own(g);
        else
            timer_scroll_lista_Timer(g);
    };
    g.main.lista_testo.Click = [&g] { lista_testo_Click(g); };
    g.main.lista_testo.MouseMove = [&g](int, int, float x, float y) { lista_testo_MouseMove(g, x, y); };
    // The wheel has moved the view already: only the arrows follow it.
    g.main.lista_testo.VScroll = [&g](int, int, int) { update_text_list_arrows(g); };

    // The index list, the search box and its find buttons.
    {
        platform::TreeList& l = g.main.listaindice;
        l.Click = [&g] { listaindice_Click(g); };
        l.MarkClick = [&g](int32_t row) { listaindice_MarkClick(g, row); };
        l.MouseMove = [&g](int b, int s, float x, float y) { listaindice_MouseMove(g, b, s, x, y); };
        l.MouseUp = [&g](int b, int s, float x, float y) { listaindice_MouseUp(g, b, s, x, y); };
        l.Expand = [&g](int32_t row) { listaindice_Expand(g, row); };
        l.Collapse = [&g](int32_t row) { listaindice_Collapse(g, row); };
        // The wheel has moved the view already: only the arrows follow it.
        l.VScroll = [&g](int, int, int) { update_index_list_arrows(g); };
        g.main.Text1.Change = [&g] { Text1_Change(g); };
        g.main.Text1.KeyPress = [&g](int key) { Text1_KeyPress(g, key); };
        g.main.Text1.MouseMove = [&g](int b, int s, float x, float y) { Text1_MouseMove(g, b, s, x, y); };
        g.main.ricerca_next.Click = [&g] { ricerca_next_click(g); };
        g.main.ricerca_previous.Click = [&g] { ricerca_previous_click(g); };
        g.main.ricerca_next.MouseMove = [&g](int b, int s, float x, float y) { ricerca_next_MouseMove(g, b, s, x, y); };
        g.main.ricerca_previous.MouseMove = [&g](int b, int s, float x, float y) {
            ricerca_previous_MouseMove(g, b, s, x, y);
        };
    }

    // The panorama box (its Click does nothing: a click is taken on the release).
    g.main.panorama.MouseDown = move(panorama_MouseDown);
    g.main.panorama.MouseMove = move(panorama_MouseMove);
    g.main.panorama.MouseUp = move(panorama_MouseUp);

    // The curtain menu: the bar, the panels and their items.
    g.main.tendina.MouseMove = [&g](int, int, float, float) { tendina_MouseMove(g); };
    g.main.tendina.Click = [&g] { tendina_Click(g); };
    g.main.tenda1.MouseMove = [&g](int, int, float, float) { tenda1_MouseMove(g); };
    auto items = [&g](platform::ControlArray<platform::Label>& labels, void (*hover)(Guide&, int),
                      void (*click)(Guide&, int)) {
        labels.wire([&g, hover, click](int i, platform::Label& l) {
            l.MouseMove = [&g, hover, i](int, int, float, float) { hover(g, i); };
            l.Click = [&g, click, i] { click(g, i); };
        });
    };
    items(g.main.voce_tenda, voce_tenda_MouseMove, voce_tenda_Click);
    items(g.main.voce_tenda_aperta, voce_tenda_aperta_MouseMove, voce_tenda_aperta_Click);
    items(g.main.voce_tenda_aperta2, voce_tenda_aperta2_MouseMove, voce_tenda_aperta2_Click);
    items(g.main.voce_tenda_aperta3, voce_tenda_aperta3_MouseMove, voce_tenda_aperta3_Click);
    items(g.main.voce_tenda_aperta4, voce_tenda_aperta4_MouseMove, voce_tenda_aperta4_Click);

    // The music-choice screen: its labels and the volume knob icona_app(0).
    g.main.labelmusica.wire([&g](int i, platform::CaptionLabel& l) {
        const auto index = static_cast<int16_t>(i);
        l.Click = [&g, index] { labelmusica_Click(g, index); };
        l.MouseMove = [&g, index](int b, int s, float x, float y) { labelmusica_MouseMove(g, index, b, s, x, y); };
    });
    // The icon row icona_app: the entries of the kind on show (the card icons,
    // the video card's buttons, the music screen's volume knob).
    g.main.icona_app.wire([&g](int i, platform::ImageBox& icon) {
        icon.Click = [&g, i] { card_icon_Click(g, i); };
        icon.MouseDown = [&g, i](int b, int s, float x, float y) {
            if (const auto own = kind_on_show(g).icon_press) own(g, i, b, s, x, y);
        };
        icon.MouseMove = [&g, i](int b, int s, float x, float y) { card_icon_MouseMove(g, i, b, s, x, y); };
        icon.MouseUp = [&g, i](int b, int s, float x, float y) {
            if (const auto own = kind_on_show(g).icon_release) own(g, i, b, s, x, y);
        };
    });

    // The album: its tree, its thumbnails and the pane around them.
    g.main.lista_album.Click = [&g] { lista_album_Click(g); };
    g.main.lista_album.Expand = [&g](int32_t row) { lista_album_Expand(g, row); };
    g.main.lista_album.Collapse = [&g](int32_t) { lista_album_Collapse(g); };
    g.main.lista_album.MouseMove = [&g](int b, int s, float x, float y) { lista_album_MouseMove(g, b, s, x, y); };
    g.main.lista_album.MouseUp = [&g](int, int, float, float) { lista_album_MouseUp(g); };
    // The wheel has moved the view already: only the arrows follow it.
    g.main.lista_album.VScroll = [&g](int, int, int) { update_album_list_arrows(g); };
    g.main.icona.wire([&g](int i, platform::ImageBox& icon) {
        icon.Click = [&g, i] { icona_Click(g, i); };
        icon.MouseMove = [&g, i](int b, int s, float x, float y) { icona_MouseMove(g, i, b, s, x, y); };
    });
    g.main.sf_album.MouseMove = [&g](int, int, float, float) { sf_album_MouseMove(g); };
}
