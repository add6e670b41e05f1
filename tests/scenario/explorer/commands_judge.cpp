#include "scenario/explorer/commands_judge.h"

#include <algorithm>
#include <cstdlib>

#include "engine/screen_names.h"
#include "scenario/explorer/reach.h"

namespace explore {

void CommandsJudge::opening(const Guide& gg, const OpenRecord& r) {
    const std::string& kind = r.kind;
    if (kind == kind::help) help_page_ = 1;
    // The command labels the open leaves (a build inside the open is checked with them). The close of
    // the screen on show gives back those a lead-in found; a back step brings those of the entry it
    // reopens instead; then the kind's open sets its mode, if it sets one.
    if (before_lead_in_) {
        labels_mode_ = before_lead_in_->first;
        labels_main_hidden_ = before_lead_in_->second;
        before_lead_in_.reset();
    }
    // The back step takes its entry off first, so the entry it reopens is the guide's slot
    // history_count; where the route's stack names another screen there (scheduled input in
    // the step took entries the stack follows only at the step's end), the labels are unknown.
    if (!r.forward) {
        const HistoryJudge::Entry* e = history_.entry(size_t(std::max(0, int(gg.history_count))), kind, r.code);
        labels_mode_ = e ? e->mode : int16_t(-1);
        labels_main_hidden_ = e && e->main_hidden;
    }
    if (const int16_t m = mode_of(kind, r.code); m >= 0) {
        labels_mode_ = m;
        labels_main_hidden_ = kind == kind::mainmenu;
    }
    // The lead-ins (the narrated and the silent show, the lead-in clip) hide every label for their
    // time (mode 0) and keep those they found, which the screen they hand on to gets back; a lead-in
    // after a lead-in keeps those of the screen before the first.
    if (kind == kind::sigla_video || kind == kind::slide_audio || kind == kind::slide_noaudio) {
        before_lead_in_ = std::make_pair(labels_mode_, labels_main_hidden_);
        labels_mode_ = 0;
        labels_main_hidden_ = false;
    }
}

// The command labels on show are those of the mode the route set (the main menu's own hidden
// where the main menu set it).
void CommandsJudge::check_labels() {
    ++reach_log().label_checks;
    if (labels_mode_ < 0 || labels_mode_ > 6) {
        ++reach_log().label_checks_skipped;
        return;
    }
    static const char* const kModes[7] = {"........", "x.xxxx.x", "xxxxxxxx", "x..xxx.x",
                                          "xx.xxxxx", "x.xxx..x", "..xxxx.x"};
    auto& m = guide().main;
    const platform::Control* labels[8] = {&m.lbl_aiuto,    &m.lbl_copia,        &m.lbl_indice, &m.lbl_indietro,
                                          &m.lbl_mainmenu, &m.lbl_sceltamusica, &m.lbl_stampa, &m.lbl_uscita};
    for (int i = 0; i < 8; ++i) {
        const bool want = kModes[labels_mode_][i] == 'x' && !(i == 4 && labels_main_hidden_);
        if (labels[i]->Visible != want)
            st_.note("the command label " + labels[i]->Name + (want ? " hidden" : " on show") + " in mode " +
                     std::to_string(labels_mode_) + (labels_main_hidden_ ? " set on the main menu" : "") + " (" +
                     guide().screen_kind + " " + std::to_string(guide().current_code) + ")");
    }
}

// The mode of the command labels the open of a kind sets; -1 for the kinds that keep the
// labels of the screen before (the slide shows and lead-in clips, whose mode 0 hides all of
// them for their time, are left out too).
int16_t CommandsJudge::mode_of(const std::string& kind, int32_t code) const {
    if (kind == kind::mainmenu) return 1;
    if (kind == kind::menu) return model_.tipo(code) == layout::menudoppio_testo ? 2 : 1;
    if (kind == kind::scheda_testoimg || kind == kind::scheda_testo_iconeimg) return 2;
    if (kind == kind::indice) return 4;
    if (kind == kind::album) return 3;
    if (kind == kind::scelta_musica) return 5;
    if (kind == kind::help) return 6;
    return -1;
}

// The help page's zones: the arrows turn the page within the title's pages, the close zone is a back
// step; elsewhere nothing.
std::optional<Expect> CommandsJudge::help_click(harness::Point p, const std::string& on) {
    auto in = [&](int x0, int x1, int y0, int y1) { return x0 <= p.x && p.x <= x1 && y0 <= p.y && p.y <= y1; };
    if (in(591, 606, 31, 37)) return Expect{kByHistory, on, "the help's close zone"};
    if (help_page_ == 0) {
        // The page on show, after input the model did not follow: its background's number.
        const std::string& shown = guide().background_path;
        const size_t at = shown.rfind("help");
        help_page_ = at == std::string::npos ? 1 : std::max(1, std::atoi(shown.c_str() + at + 4));
    }
    int page = help_page_;
    const bool next = in(619, 627, 43, 56), previous = in(569, 577, 43, 56);
    if (next && help_page_ < model_.help_pages)
        ++page;
    else if (previous && help_page_ > 1)
        --page;
    // An arrow at its end (next on the last page, previous on the first) turns no page: the page stays,
    // as it does under a click elsewhere on it.
    const bool at_end = (next || previous) && page == help_page_;
    Expect e{kOpensNothing, on,
             at_end ? std::string(next ? "help arrow past the last page" : "help arrow before the first page")
                    : "help page " + std::to_string(help_page_)};
    help_page_ = page;
    e.then = [this, page, on]() -> std::string {
        const std::string want = "help" + std::to_string(page) + ".jpg";
        const std::string& shown = guide().background_path;
        if (shown.ends_with("/" + want) || shown.ends_with("\\" + want)) return "";
        return "the help shows " + shown + ", not page " + std::to_string(page) + " (" + on + ")";
    };
    return e;
}

}  // namespace explore
