#include "scenario/explorer/leftovers_judge.h"

#include <algorithm>
#include <set>

#include "engine/screen_names.h"
#include "scenario/explorer/reach.h"

namespace explore {

// One table for every control of the main window. A control inside another (the curtain's
// labels, the full-size picture's arrows, the album's thumbnails) is on show only inside its
// container and goes with it. What the guide shows on purpose where it seems out of place,
// one line each:
//   - the curtain bar comes down from the top edge of every screen, and its panels under it;
//   - the album keeps the index's search box on show, off the screen's right edge, for the keys;
//   - copy and print respond in the labels' modes 2 and 4 only, and a screen whose open sets no
//     mode keeps the labels of the screen before it (a back step those its entry kept);
//   - at rest the pointer holds what a build leaves hidden: the parent's piece over its item,
//     the full-size picture of a card or of the album;
//   - the music choice's knob is icona_app(0), the cards' and the slides' audio or video icon;
//     its bar and its handle are the roll-over pictures fx_roll1 and fx_roll2;
//   - a screen opened from a clip in its place (up from a video card to its parent's text, a
//     video text card's card when its clip ends) keeps the clip's window;
//   - the interactive video loads its pictures itself and fills the stage: the background
//     control the screen before left on show (a map's) stays under the clip.
const std::vector<LeftoversJudge::MayShow>& LeftoversJudge::leftovers_table() {
    using K = const Judged&;
    auto in = [](std::set<std::string> kinds) { return [kinds](K s) { return kinds.count(s.kind) > 0; }; };
    auto never = [](K) { return false; };
    auto card = [](K s) { return is_card(s.kind); };
    auto slide = [](K s) { return s.kind.rfind("slide", 0) == 0; };
    // Rows this table does not judge (no function): a control shown only inside a container of its
    // own, and with it (judged with its container); the curtain bar and the command bar's underline,
    // on every screen; the command bar's labels, which the mode table judges (commands_judge.h).
    const std::function<bool(K)> with_container, every_screen, by_mode;
    // The screens with no roll-over pictures or captions: the index, the help pages and the
    // shows and clips of the start.
    static const std::set<std::string> bare = {kind::indice,     kind::help,        kind::quibavi,
                                               kind::slide_velk, kind::sigla_video, kind::sigla_cd_video};
    // The screens that show no text pane and no text list of their own.
    static const std::set<std::string> textless = {
        kind::mainmenu, kind::mappa,   kind::menu_icone, kind::panorama,      kind::album,       kind::help,
        kind::mondo,    kind::quibavi, kind::slide_velk, kind::scelta_musica, kind::sigla_video, kind::sigla_cd_video};
    auto has_text = [](K s) { return !textless.count(s.kind); };
    // The screens that play a clip: the video cards and menus, the lead-in clips, the icon menu
    // after its lead-in clip, the panorama with a narrated clip; and a screen opened from one.
    auto clip = [](K s) {
        static const std::set<std::string> kinds = {kind::scheda_video,
                                                    kind::scheda_videomenu,
                                                    kind::scheda_videotestoimg,
                                                    kind::scheda_videoaudiotestoimg,
                                                    kind::sigla_video,
                                                    kind::sigla_cd_video,
                                                    kind::videoaudio_icone,
                                                    kind::mainmenuvideo,
                                                    kind::quibavi,
                                                    kind::menu_icone,
                                                    kind::panorama};
        return kinds.count(s.kind) > 0 || kinds.count(s.in_place_of) > 0;
    };
    auto copy_and_print = [](K s) {
        // In the labels' modes 2 and 4 only: the mode the kind's open set, or the one a kind that sets
        // none kept from the screen before. Not judged while the mode is unknown (a back step to an
        // entry the model took from the guide) and under the shows and clips that hide the labels
        // for their time.
        if (s.mode < 0 || s.kind.rfind("slide", 0) == 0 || s.kind.rfind("sigla", 0) == 0) return true;
        return s.mode == 2 || s.mode == 4;
    };
    auto curtain = [](K s) { return s.bar; };
    // The arrows of the text panes and the lists (the zoom menu's strip, the album's tree).
    auto text_arrows = [card](K s) {
        return card(s) || s.kind == kind::indice || s.kind == kind::menu || s.kind == kind::menu_zoomroll ||
               s.kind == kind::album;
    };
    auto at_rest_on = [](std::function<bool(K)> where) { return [where](K s) { return s.at_rest && where(s); }; };
    static const std::vector<MayShow> table = {
        // The background control stays over the stage only where its hot-spot map serves (the
        // maps, the icon map), on the world map, under the logo show and the lead-in clips, and
        // under the interactive video (the one before left it).
        {"sfondo", in({kind::mappa, kind::menu_icone, kind::mondo, kind::slide_velk, kind::sigla_video,
                       kind::sigla_cd_video, kind::scheda_videomenu})},
        {"video", clip},
        {"fx_roll1", [](K s) { return !bare.count(s.kind) && s.kind != kind::album; }},
        // On the index and the album it is the button that switches between them.
        {"fx_roll2", [](K s) { return !bare.count(s.kind) || s.kind == kind::indice; }},
        // The parent's piece shows only while the pointer is over the parent's item.
        {"fx_roll3", [](K s) { return s.at_rest; }},
        {"finestrazoom", in({kind::menu_zoomroll, kind::scheda_videomenu, kind::mainmenuvideo})},
        {"zoom", with_container},
        {"roll_zoom", with_container},
        // icona(0) brings an icon menu's icons in; icona(1..20) are the album's thumbnails.
        {"icona", in({kind::menu_icone, kind::album})},
        {"sf_album", in({kind::album})},
        {"icona_app",
         [card, slide](K s) {
             return card(s) || slide(s) || s.kind == kind::videoaudio_icone || s.kind == kind::scelta_musica;
         }},
        // The world button is never shown.
        {"mondo", never},
        {"tendina", every_screen},
        {"tenda1", curtain},
        {"tenda2", curtain},
        {"tenda3", curtain},
        {"tenda4", curtain},
        {"voce_tenda", with_container},
        {"Line1", with_container},
        {"voce_tenda_aperta", with_container},
        {"voce_tenda_aperta2", with_container},
        {"voce_tenda_aperta3", with_container},
        {"voce_tenda_aperta4", with_container},
        {"triangolo", with_container},
        {"triangolo2", with_container},
        {"triangolo3", with_container},
        {"Shape1", with_container},
        {"Shape2", with_container},
        {"Shape3", with_container},
        {"Shape4", with_container},
        {"line1_shape1", with_container},
        // The picture strip and the card sequence are the cards' own.
        {"scrollnext", card},
        {"scrollprevious", card},
        {"next_scheda", card},
        {"previous_scheda", card},
        {"scrollup", text_arrows},
        {"scrolldown", text_arrows},
        {"ascensore", [card](K s) { return card(s) || s.kind == kind::indice || s.kind == kind::menu; }},
        {"didascalia", [](K s) { return !bare.count(s.kind) && s.kind != kind::album; }},
        {"didaimg",
         [card, slide](K s) { return card(s) || slide(s) || s.kind == kind::album || s.kind == kind::panorama; }},
        {"numero_img", card},
        {"didascheda", card},
        {"lbl_aiuto", by_mode},
        {"lbl_copia", copy_and_print},
        {"lbl_indice", by_mode},
        {"lbl_indietro", by_mode},
        {"lbl_mainmenu", [](K s) { return s.kind != kind::mainmenu; }},
        {"lbl_sceltamusica", by_mode},
        {"lbl_stampa", copy_and_print},
        {"lbl_uscita", by_mode},
        {"Line2", every_screen},
        {"labelmusica", in({kind::scelta_musica})},
        {"testo", has_text},
        {"lista_testo", has_text},
        {"listaindice", in({kind::indice})},
        {"lista_album", in({kind::album})},
        {"Text1", in({kind::indice, kind::album})},
        {"ricerca_next", in({kind::indice})},
        {"ricerca_previous", in({kind::indice})},
        {"panorama", in({kind::panorama})},
        {"fullpict", at_rest_on([card](K s) { return card(s) || s.kind == kind::album; })},
        {"imgfull", with_container},
        {"dida_immagine_full", with_container},
        {"scrollprev_full", with_container},
        {"scrollnext_full", with_container},
    };
    return table;
}

// The kind of the screen the one on show was opened from in its place: the screen of its own
// row (a lead-in, a clip that hands on to its screen) or of a child's (up from a video card to
// its parent's text); "" for another.
std::string LeftoversJudge::in_place_of() const {
    const OpenRecord* open = st_.open_on_show();
    if (!open || open == &st_.opens().front()) return "";
    const OpenRecord& before = *(open - 1);
    const bool own_or_child = before.code == open->code || model_.padre(before.code) == open->code;
    return own_or_child ? before.kind : "";
}

uint64_t LeftoversJudge::look_of(const platform::Control& c) {
    platform::PaintKey k;
    k.add(uint64_t(uint32_t(c.Left)) << 32 | uint32_t(c.Top));
    k.add(uint64_t(uint32_t(c.Width)) << 32 | uint32_t(c.Height));
    const_cast<platform::Control&>(c).paint_key(k);
    return k.value();
}

bool LeftoversJudge::of_no_screen(const platform::Control& c, const forms::MainForm& m) {
    for (const platform::Control* up = &c; up; up = up->container())
        if (up == &m.tendina || up == &m.tenda1 || up == &m.tenda2 || up == &m.tenda3 || up == &m.tenda4) return true;
    return c.Name.rfind("lbl_", 0) == 0 || &c == &m.Line2 || &c == &m.sfondo;
}

void LeftoversJudge::closed(Guide& gg, const std::string& kind) {
    Carried c;
    c.generation = gg.screen_generation;
    c.kind = kind;
    for (const OpenRecord& r : st_.opens())
        if (r.generation + 1 == gg.screen_generation) c.code = r.code;
    std::vector<const platform::Control*> on_show;
    shown_controls(gg.main, on_show);
    for (const platform::Control* k : on_show)
        if (!of_no_screen(*k, gg.main)) c.controls.push_back({k, look_of(*k)});
    ++reach_log().gestures["closes watched"];
    if (!c.controls.empty()) ++reach_log().gestures["closes that left controls on show"];
    carried_ = std::move(c);
}

// A control the screen before left on show, unchanged since its close, is a leftover whatever the
// kind on show may show: the screen on show did not put it there. Not judged: the screen of the same
// code opened in the closed one's place (a lead-in's, the card as its video card), the list a row of
// which opened the card, the clip's window kept by a screen opened from the clip.
void LeftoversJudge::check_owners(const std::string& kind, bool at_rest) {
    Guide& g = guide();
    if (!carried_ || carried_->generation != g.screen_generation || carried_->code == g.current_code) return;
    const OpenRecord* open = st_.open_on_show();
    for (const auto& [c, look] : carried_->controls) {
        if (!c->shown() || look_of(*c) != look) continue;
        if ((c == &g.main.lista_testo && open && open->from_list) || (c == &g.main.video && !in_place_of().empty()))
            continue;
        st_.note("left on show by the screen before: " + control_name(*c) + " of " + carried_->kind + " " +
                 std::to_string(carried_->code) + " over " + kind + " " + std::to_string(g.current_code) +
                 (at_rest ? " at rest" : " built"));
        return;
    }
}

void LeftoversJudge::check(const std::string& kind, bool at_rest) {
    Guide& g = guide();
    check_owners(kind, at_rest);
    const Judged s{kind, model_.tipo(g.current_code), at_rest, commands_.mode(), g.main.tendina.shown(), in_place_of()};
    std::vector<const platform::Control*> on_show;
    shown_controls(g.main, on_show);
    const std::string over = " over " + kind + " " + std::to_string(g.current_code) +
                             (s.layout.empty() ? "" : " (" + s.layout + ")") + (at_rest ? " at rest" : " built");
    const auto& table = leftovers_table();
    for (const platform::Control* c : on_show) {
        auto row =
            std::find_if(table.begin(), table.end(), [c](const MayShow& m) { return base_name(*c) == m.control; });
        if (row == table.end())
            st_.note("on show, and not in the leftovers table: " + control_name(*c) + over);
        else if (row->on && !row->on(s))
            st_.note("left on show: " + control_name(*c) + over);
    }
}

}  // namespace explore
