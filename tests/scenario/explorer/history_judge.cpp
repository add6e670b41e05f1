#include "scenario/explorer/history_judge.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "engine/screen_names.h"
#include "platform/panorama.h"
#include "scenario/explorer/reach.h"

namespace explore {

// The kinds whose screens the history records when they are left.
bool recorded(const std::string& kind) {
    static const std::set<std::string> kinds = {kind::mainmenu,
                                                kind::menu,
                                                kind::menunoroll,
                                                kind::menu_zoomroll,
                                                kind::menu_icone,
                                                kind::mappa,
                                                kind::menunoroll_menuroll,
                                                kind::videoaudio_icone,
                                                kind::slide_img_icone,
                                                kind::scheda_video,
                                                kind::slide_audio,
                                                kind::sigla_video,
                                                kind::scheda_videomenu,
                                                kind::scheda_menu_img,
                                                kind::scheda_testi_multipli,
                                                kind::scheda_doppiotestoimg,
                                                kind::scheda_testoimg,
                                                kind::scheda_testo_iconeimg,
                                                kind::scheda_testoimgcitazioni,
                                                kind::scheda_videotestoimg,
                                                kind::scheda_videoaudiotestoimg,
                                                kind::scheda_audiotestoimg,
                                                kind::scheda_testoicone,
                                                kind::indice,
                                                kind::album,
                                                kind::panorama};
    return kinds.count(kind) > 0;
}

bool HistoryJudge::same_screen(const Entry& e, const std::string& kind, int32_t code) {
    // The main menu takes its code 0 in its build: it is known by its kind.
    if (e.kind == kind::mainmenu) return kind == e.kind;
    // A panorama's entry reopens the panorama of its row.
    if (e.kind == kind::panorama) return kind == e.kind && code == e.code;
    return code == e.code;
}

int32_t HistoryJudge::entry_code(const HistoryEntry& e) const {
    // A panorama's entry keeps its view in the code and row fields, and its screen by the row of the
    // screen table its restore opens.
    if (e.kind == kind::panorama) return model_.code_at_row(int32_t(std::lround(e.view1)));
    return e.code;
}

// The panorama's view of an entry: the pan as it was, the tilt and zoom to the nearest whole number.
bool HistoryJudge::same_panorama_view(const View& was, double pan, double tilt, double zoom) {
    return std::abs(was.pan - pan) <= 1e-6 && std::abs(was.tilt - tilt) <= 0.5 + 1e-9 &&
           std::abs(was.zoom - zoom) <= 0.5 + 1e-9;
}

bool HistoryJudge::same_entry(const Entry& e, const HistoryEntry& h) const {
    if (!same_screen(e, h.kind, entry_code(h))) return false;
    // A panorama's entry the guide made anew (a back and a new push in one step) may hold another
    // view: the route's entry is then not the guide's.
    if (e.kind != kind::panorama || !e.view) return true;
    return same_panorama_view(*e.view, h.view2, h.code, h.row);
}

HistoryJudge::Entry HistoryJudge::adopted(const HistoryEntry& h) const {
    return Entry{h.kind, entry_code(h), -1, std::nullopt, false};
}

std::string HistoryJudge::named(const Entry& e) { return e.kind + " " + std::to_string(e.code); }

const HistoryJudge::Entry* HistoryJudge::entry(size_t at, const std::string& kind, int32_t code) const {
    return at < stack_.size() && same_screen(stack_[at], kind, code) ? &stack_[at] : nullptr;
}

void HistoryJudge::begin_action(const Before& b, const Step& step) {
    Guide& g = guide();
    action_ = Action{};
    const bool input =
        step.kind == Step::click || step.kind == Step::double_click ||
        (step.kind == Step::command && (step.name == "indietro" || step.name == "aiuto" || step.name == "indice" ||
                                        step.name == "mainmenu" || step.name == "musica"));
    if (!input || !b.settled || !history_known_ || b.history >= kHistoryCapacity - 5) return;
    if (g.main.fullpict.shown() || g.main.imgfull.shown() || g.approfondimento.is_shown() || g.notfound.is_shown())
        return;
    action_.on = true;
    action_.back = step.kind == Step::command && step.name == "indietro";
    action_.click = step.kind != Step::command;
    action_.what = to_text(step);
    action_.kind = b.kind, action_.code = b.code, action_.mode = b.mode;
    action_.main_hidden = b.main_hidden;
    action_.opens = st_.opens().size();
    action_.view = view_now();
}

// Where the step's click landed, read when its first open begins: the screen clicked is still on show,
// with what the click's own move lit under the pointer (a click with no move since the screen opened
// lights a piece there before its press lands).
void HistoryJudge::landed(harness::Point p) {
    const auto& m = guide().main;
    const platform::Control* under = st_.scenario().control_at(p);
    action_.on_window = under == &m || under == &m.sfondo;
    action_.on_clip = under == &m.video;
    // The open may have taken the code of the screen it opens already: the spots are the clicked one's.
    const std::vector<Item> spots = model_.spots(action_.code);
    action_.on_spot = std::any_of(spots.begin(), spots.end(), [p](const Item& i) { return i.hit(p.x, p.y); });
}

bool HistoryJudge::opening(Guide& gg, const OpenRecord& r, bool inside_build) {
    if (gg.notfound.is_shown() || gg.approfondimento.is_shown()) action_.window = true;
    const bool judged = action_.on && !action_.judged && !action_.window && st_.opens().size() == action_.opens &&
                        st_.quiet() && !inside_build;
    if (judged) judge_open(gg, r);
    return judged;
}

// The screen's own open and close take no entry and add none.
void HistoryJudge::opened(const Guide& gg, bool judged, size_t at, const std::string& kind) {
    if (judged && st_.opens().size() == at + 1 && st_.quiet() && action_.count_after >= 0 &&
        gg.history_count != action_.count_after && !st_.ended() && !gg.program_ending)
        st_.note("the open of " + kind + " " + std::to_string(gg.current_code) + " from " + action_.kind + " " +
                 std::to_string(action_.code) + " left " + std::to_string(gg.history_count) +
                 " history entries, the route's own history has " + std::to_string(action_.count_after));
}

void HistoryJudge::built(const Guide& gg, uint64_t generation) {
    const auto& opens = st_.opens();
    if (restore_due_ && restore_due_->entry.kind == kind::panorama && restore_due_->open < opens.size() &&
        opens[restore_due_->open].generation == generation && gg.screen_kind == kind::panorama)
        restore_due_->built = view_now();
}

// A card, a menu with a text or the index opened forward shows its text from the first line
// and a card its list from the first row: checked now and once the step that built it is
// over (the text may come after).
void HistoryJudge::screen_built(const std::string& kind, const OpenRecord& open) {
    if ((is_card(kind) || kind == kind::menu || kind == kind::indice) && open.forward) {
        check_card_top();
        card_due_ = guide().screen_generation;
    }
}

void HistoryJudge::judge_open(const Guide& gg, const OpenRecord& r) {
    action_.judged = true;
    const std::string on = " (on " + action_.kind + " " + std::to_string(action_.code) + ")";
    if (action_.back || !r.forward) {
        if (stack_.empty()) {
            st_.note("back with an empty history opened " + r.kind + " " + std::to_string(r.code) + on);
            return;
        }
        const Entry top = stack_.back();
        stack_.pop_back();
        action_.count_after = int(stack_.size());
        if (!same_screen(top, r.kind, r.code))
            st_.note("back opened " + r.kind + " " + std::to_string(r.code) + ", not " + named(top) +
                     " that the route left last (" + std::to_string(stack_.size() + 1) + " entries deep" + on + ")");
        else if (gg.history_count != action_.count_after)
            st_.note("back to " + named(top) + " left " + std::to_string(gg.history_count) +
                     " history entries, the route's own history has " + std::to_string(action_.count_after) + on);
        else {
            ++reach_log().backs;
            if (top.view)
                restore_due_ = Due{top, st_.opens().size(), st_.step_index(), std::nullopt};
            else
                ++reach_log().backs_unjudged;
        }
        return;
    }
    bool push = action_.pushes.value_or(recorded(action_.kind));
    // A click on a lead-in or a clip that hands on to its own screen (another kind of the same code)
    // adds no entry; nor does a text card's video icon, which reopens the card as its video card.
    // A click on that screen that opens its own row again (its lead-in or clip first) adds one.
    static const std::set<std::string> fixed = {kind::help,  kind::scelta_musica, kind::indice,
                                                kind::album, kind::mainmenu,      kind::mondo};
    static const std::set<std::string> hands_on = {
        kind::sigla_video,  kind::slide_audio,      kind::slide_noaudio,        kind::slide_img_icone,
        kind::scheda_video, kind::videoaudio_icone, kind::scheda_videotestoimg, kind::scheda_videoaudiotestoimg};
    const bool video_icon = action_.kind == kind::scheda_testoimg && r.kind == kind::scheda_videoaudiotestoimg;
    if (!action_.pushes && r.kind != action_.kind && r.code == action_.code && action_.click && !fixed.count(r.kind) &&
        (hands_on.count(action_.kind) || video_icon))
        push = false;
    // A video card's click on its window opens the target it remembers with no entry (a hot spot there,
    // which wins on every screen, and the world map with one), and its clip hands on to a screen of its
    // own or goes up; a lit piece of the ancestor's menu, a label, a link push the card as anywhere else.
    if (action_.kind == kind::scheda_video && action_.click && action_.point) landed(*action_.point);
    if (action_.kind == kind::scheda_video && action_.click && !action_.pushes &&
        (action_.on_window || action_.on_clip)) {
        push = (action_.on_window && action_.on_spot) || r.kind == kind::mondo;
        ++reach_log().gestures[std::string("a video card's ") +
                               (action_.on_clip   ? "clip"
                                : action_.on_spot ? "hot spot"
                                                  : "window") +
                               " clicked"];
    }
    const int expected = int(stack_.size()) + (push ? 1 : 0);
    if (gg.history_count != expected)
        st_.note(std::string(gg.history_count < expected ? "a history entry missing" : "a history entry too many") +
                 ": " + r.kind + " " + std::to_string(r.code) + " opened from " + action_.kind + " " +
                 std::to_string(action_.code) + " by " + action_.what + " with " + std::to_string(gg.history_count) +
                 " entries, the route's own history has " + std::to_string(expected));
    if (push) stack_.push_back(Entry{action_.kind, action_.code, action_.mode, view_now(), action_.main_hidden});
    action_.count_after = int(stack_.size());
}

void HistoryJudge::check_card_top() {
    Guide& g = guide();
    const std::string kind = g.screen_kind;
    for (int i = 0; i < 4; ++i) {
        platform::RichText& pane = g.main.testo[i];
        if (pane.shown() && pane.ScrollTop() != 0)
            st_.note("a card opened forward does not show its text from the first line: " + kind + " " +
                     std::to_string(g.current_code) + ", testo(" + std::to_string(i) + ") scrolled " +
                     std::to_string(pane.ScrollTop() / 15) + " px");
    }
    // The open's own record says whether a row of the list opened the card: its build may end
    // steps later.
    const OpenRecord* open = st_.open_on_show();
    if (g.main.lista_testo.shown() && g.main.lista_testo.TopIndex() != 0 && !(open && open->from_list))
        st_.note("a card opened forward does not show its list from the first row: " + kind + " " +
                 std::to_string(g.current_code) + ", first row in view " +
                 std::to_string(g.main.lista_testo.TopIndex()));
}

HistoryJudge::View HistoryJudge::view_now() const {
    Guide& g = guide();
    View v;
    for (int i = 0; i < 4; ++i)
        if (g.main.testo[i].shown() && !g.main.testo[i].FileName.empty()) {
            v.file[size_t(i)] = g.main.testo[i].FileName;
            v.scroll[size_t(i)] = g.main.testo[i].ScrollTop();
        }
    if (g.main.listaindice.shown()) v.index_top = g.main.listaindice.TopIndex();
    v.search = g.main.Text1.Text();
    if (g.main.numero_img.shown()) v.picture = g.main.numero_img.Caption;
    if (g.main.icona.exists(1) && g.main.icona[1].shown()) v.album = g.main.icona[1].FileName();
    v.zoom_left = g.main.zoom.Left, v.zoom_top = g.main.zoom.Top;
    if (g.screen_kind == kind::panorama) {
        double roll = 0;
        platform::GX_GetVisDir(v.pan, v.tilt, roll, v.zoom);
    }
    return v;
}

// What a back step to an entry of `kind` must bring again: the fields the entry records and
// its restore gives back ("" when all agree).
std::string HistoryJudge::restore_differs(const std::string& kind, const std::string& tipo, const View& was,
                                          const View& now) {
    std::ostringstream o;
    auto pane = [&](int i) {
        const size_t k = size_t(i);
        if (was.file[k] != now.file[k])
            o << " testo(" << i << ") shows " << (now.file[k].empty() ? "no text" : now.file[k]) << ", not "
              << (was.file[k].empty() ? "no text" : was.file[k]) << ";";
        else if (!was.file[k].empty() && was.scroll[k] != now.scroll[k])
            o << " testo(" << i << ") at " << now.scroll[k] / 15 << " px, not " << was.scroll[k] / 15 << ";";
    };
    auto picture = [&] {
        if (was.picture != now.picture) o << " picture " << now.picture << ", not " << was.picture << ";";
    };
    static const std::set<std::string> cards = {kind::scheda_testoimg, kind::scheda_testo_iconeimg};
    static const std::set<std::string> quoted = {kind::scheda_testoimgcitazioni, kind::scheda_audiotestoimg,
                                                 kind::scheda_videotestoimg, kind::scheda_videoaudiotestoimg,
                                                 kind::scheda_doppiotestoimg};
    if (kind == kind::menu) {
        pane(0);
        if (was.zoom_left != now.zoom_left) o << " zoom at " << now.zoom_left << ", not " << was.zoom_left << ";";
    } else if (kind == kind::menu_zoomroll) {
        if (was.zoom_top != now.zoom_top) o << " zoom at " << now.zoom_top << ", not " << was.zoom_top << ";";
    } else if (kind == kind::scheda_menu_img) {
        picture();
    } else if (kind == kind::scheda_testi_multipli) {
        for (int i = 0; i < 4; ++i) pane(i);
    } else if (cards.count(kind)) {
        pane(0);
        picture();
        if (tipo == "testo+img+lista") pane(1);
    } else if (quoted.count(kind) || kind == kind::scheda_testoicone) {
        pane(0);
        if (kind != kind::scheda_testoicone) picture();
    } else if (kind == kind::indice) {
        pane(0);
        if (was.index_top != now.index_top)
            o << " index list from row " << now.index_top << ", not " << was.index_top << ";";
        if (was.search != now.search) o << " search box \"" << now.search << "\", not \"" << was.search << "\";";
    } else if (kind == kind::album) {
        if (was.album != now.album) o << " first thumbnail " << now.album << ", not " << was.album << ";";
    } else if (kind == kind::panorama) {
        // The entry keeps the tilt and zoom to the nearest whole number.
        if (!same_panorama_view(was, now.pan, now.tilt, now.zoom))
            o << " view " << now.pan << "/" << now.tilt << "/" << now.zoom << ", not " << was.pan << "/" << was.tilt
              << "/" << was.zoom << ";";
    }
    return o.str();
}

// No user action puts one screen in the history twice: the entries an action adds are
// distinct, and one click adds one at most (a double click is two clicks).
void HistoryJudge::judge_step(const Before& b, const Step& step) {
    Guide& g = guide();
    const bool input = step.kind != Step::wait;
    if (input && b.history < 90 && g.history_count > b.history) {
        const int most = step.kind == Step::double_click ? 2 : 1;
        std::set<std::pair<std::string, int32_t>> added;
        for (int i = b.history; i < g.history_count; ++i)
            added.insert({g.history[size_t(i)].kind, g.history[size_t(i)].code});
        // A click that opens the screen on show again (its own item under the pointer) pushes it,
        // as every forward open does: a double click there pushes it twice.
        // (A panorama's entry keeps its view, not its code: the kind tells the screen on show.)
        const bool reopened_twice =
            step.kind == Step::double_click && added.size() == 1 && added.begin()->first == b.kind;
        if (g.history_count - b.history > most || (!reopened_twice && int(added.size()) < g.history_count - b.history))
            st_.note("one action added " + std::to_string(g.history_count - b.history) + " history entries (" +
                     to_text(step) + " on " + b.kind + " " + std::to_string(b.code) + ")");
    }
    judge_history(b, step);
}

// A screen a back step reopened comes to rest with what its entry recorded, unless the user has
// done something on it first (a move of the pointer is not that) or another screen came.
void HistoryJudge::check_restored(const Step& step) {
    if (!restore_due_) return;
    Guide& g = guide();
    const Due& due = *restore_due_;
    const bool moved = step.kind == Step::slow_move || step.kind == Step::jump || step.kind == Step::jump_back;
    if (due.open >= st_.opens().size() || st_.opens()[due.open].generation != g.screen_generation ||
        (st_.step_index() != due.step && step.kind != Step::wait && !moved) || !st_.quiet() ||
        g.main.fullpict.shown()) {
        restore_due_.reset();
        return;
    }
    if (!st_.settled() || g.approfondimento.is_shown() || g.notfound.is_shown()) return;
    const std::string differs =
        restore_differs(due.entry.kind, model_.tipo(due.entry.code), *due.entry.view, due.built.value_or(view_now()));
    if (!differs.empty())
        st_.note("back to " + named(due.entry) + " does not bring what it showed when it was left:" + differs);
    restore_due_.reset();
}

// The check of a card built during the step, unless the step itself scrolled it, or scheduled
// input landed in the step (a click on the text's arrow once the card is built scrolls it).
void HistoryJudge::check_card_due(const Step& step) {
    if (card_due_ && *card_due_ == guide().screen_generation && step.kind != Step::hold && step.kind != Step::thumb &&
        st_.quiet())
        check_card_top();
    card_due_.reset();
}

void HistoryJudge::judge_history(const Before& b, const Step& step) {
    Guide& g = guide();
    const bool quiet = st_.quiet();  // no scheduled input landed in the step
    const bool back = step.kind == Step::command && step.name == "indietro" && st_.command_reached() && b.settled &&
                      quiet && b.history < kHistoryCapacity - 5;
    // A click of the user's own that opened no screen: one that shows a picture full size pushes
    // the screen under it; any other leaves the history as it is.
    if (action_.on && !action_.judged && !action_.back && quiet && st_.opens().size() == action_.opens &&
        !g.approfondimento.is_shown() && !g.notfound.is_shown()) {
        // A row of the list of a card's siblings opens the sibling in place: it pushes the card too.
        const bool full = g.main.fullpict.shown(), in_place = st_.from_list() && g.current_code != b.code;
        const int expected = int(stack_.size()) + (full || in_place ? 1 : 0);
        if (g.history_count != expected)
            st_.note(std::string(g.history_count < expected ? "a history entry missing" : "a history entry too many") +
                     ": " + to_text(step) + " on " + b.kind + " " + std::to_string(b.code) +
                     (full       ? " showed a picture full size"
                      : in_place ? " opened " + std::to_string(g.current_code) + " in place"
                                 : " opened nothing") +
                     " with " + std::to_string(g.history_count) + " entries, the route's own history has " +
                     std::to_string(expected));
        if (full || in_place) stack_.push_back(Entry{b.kind, b.code, b.mode, action_.view, action_.main_hidden});
    }
    if (back && history_known_ && !action_.judged) {
        if (stack_.empty()) {
            if (st_.opens().size() > b.opens)
                st_.note("back with an empty history opened " + st_.opens()[b.opens].kind + " " +
                         std::to_string(st_.opens()[b.opens].code) + " (on " + b.kind + " " + std::to_string(b.code) +
                         ")");
        } else {
            const Entry top = stack_.back();
            const OpenRecord* reopened = nullptr;
            for (size_t i = b.opens; i < st_.opens().size() && !reopened; ++i)
                if (!st_.opens()[i].forward) reopened = &st_.opens()[i];
            if (!reopened)
                st_.note("back opened nothing (on " + b.kind + " " + std::to_string(b.code) +
                         ", the route's history has " + named(top) + " on top)");
            else if (!same_screen(top, reopened->kind, reopened->code))
                st_.note("back opened " + reopened->kind + " " + std::to_string(reopened->code) + ", not " +
                         named(top) + " that the route left last (" + std::to_string(stack_.size()) +
                         " entries deep, on " + b.kind + " " + std::to_string(b.code) + ")");
            else if (g.history_count != int(stack_.size()) - 1)
                st_.note("back to " + named(top) + " left " + std::to_string(g.history_count) +
                         " history entries, the route's own history has " + std::to_string(stack_.size() - 1) +
                         " (on " + b.kind + " " + std::to_string(b.code) + ")");
            stack_.pop_back();
        }
    }
    // Entries added by the step: the first names the screen on show when it began.
    if (!back && g.history_count > b.history) {
        const HistoryEntry& first = g.history[size_t(b.history)];
        const Entry was{b.kind, b.code, -1, std::nullopt, false};
        if (step.kind != Step::wait && quiet && b.settled && history_known_ && b.history < kHistoryCapacity - 5 &&
            !same_screen(was, first.kind, entry_code(first)))
            st_.note("the history entry of " + to_text(step) + " names " + first.kind + " " +
                     std::to_string(entry_code(first)) + ", not " + named(was) + " on show when it began");
    }
    // The stack follows the entries taken and added otherwise (a close that gives back its
    // entry, a scheduled input, a page turned in place); a full history is read whole.
    if (g.history_count >= kHistoryCapacity - 5 || !history_known_) {
        stack_.clear();
        for (int i = 0; i < g.history_count; ++i) stack_.push_back(adopted(g.history[size_t(i)]));
        history_known_ = g.history_count < kHistoryCapacity - 5;
        return;
    }
    // The entry a step's own action added names the screen on show when it began; scheduled input
    // that lands in the step may open other screens first, and its entries are read as they are.
    // Where the model could not foresee what the step did (scheduled input, a screen that opens
    // by itself, a picture shown full size closing), its stack takes the guide's entries from the
    // first that names another screen; a view it did not record is not judged.
    const bool own_action = !back && quiet && step.kind != Step::wait && !action_.judged;
    size_t keep = 0;
    while (keep < stack_.size() && int(keep) < g.history_count && same_entry(stack_[keep], g.history[keep])) ++keep;
    if (keep < stack_.size() || int(keep) < g.history_count) ++reach_log().adopted_steps;
    stack_.resize(keep);
    for (int i = int(stack_.size()); i < g.history_count; ++i)
        stack_.push_back(i == b.history && own_action ? Entry{b.kind, b.code, b.mode, std::nullopt, b.main_hidden}
                                                      : adopted(g.history[size_t(i)]));
}

}  // namespace explore
