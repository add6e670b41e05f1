#include "scenario/explorer/click_judge.h"

#include <algorithm>
#include <cmath>

#include "engine/screen_names.h"
#include "scenario/explorer/history_judge.h"
#include "scenario/explorer/reach.h"

namespace explore {

void ClickJudge::hook(Guide& g) {
    // The chapter title a move over the interactive video's window comes onto.
    if (chapter_hook_) return;
    chapter_hook_ = true;
    auto& window = g.main.finestrazoom;
    window.MouseMove = [this, own = window.MouseMove](int b, int sh, float x, float y) {
        Guide& gg = guide();
        if (gg.input_ready == 1 && gg.screen_kind == kind::scheda_videomenu) {
            const int px = int(std::lround(x / gg.twips_per_pixel_x)), py = int(std::lround(y / gg.twips_per_pixel_y));
            for (const Model::Chapter& c : model_.chapters)
                if (c.hit(px, py)) {
                    chapter_hovered_ = c.salto;
                    break;
                }
        }
        if (own) own(b, sh, x, y);
    };
}

void ClickJudge::built(const std::string& kind) {
    if (kind != kind::scelta_musica) return;
    music_chosen_.clear();
    for (const auto& [k, title] : model_.music_titles) music_chosen_.insert(k);
    music_list_.clear();
    music_list_known_ = false;
}

// What a click at p must open, from the title's tables, when the screen is at rest and the
// click reaches the window, a lit piece or the items' own control.
std::optional<Expect> ClickJudge::expected_click(harness::Point p) {
    Guide& g = guide();
    if (!st_.settled()) return std::nullopt;
    const platform::Control* under = st_.scenario().control_at(p);
    const std::string on = g.screen_kind + " " + std::to_string(g.current_code);
    // The card arrows act whatever the hover found.
    if (under == &g.main.next_scheda || under == &g.main.previous_scheda)
        return arrow_click(under == &g.main.next_scheda, on);
    // The card icons, the album's thumbnails, the music labels and the curtain's items answer
    // by their own click, whatever the hover found.
    if (auto e = control_click(under, on)) return e;
    if (st_.pointer_unknown()) return std::nullopt;
    if (g.screen_kind == kind::help && under == &g.main) return commands_.help_click(p, on);
    if (g.screen_kind == kind::scheda_videomenu && under == &g.main.zoom) return chapter_click(p, on);
    const std::string t = model_.tipo(g.current_code);
    if (g.screen_kind == kind::indice && under == &g.main.listaindice) return index_click(p, on);
    if (g.screen_kind == kind::album && under == &g.main.lista_album) return album_click(p, on);
    // The wide picture of the zoom-roll menu: its own items, in the picture's pixels; no hot spot there.
    if (g.screen_kind == kind::menu_zoomroll && (under == &g.main.zoom || under == &g.main.roll_zoom)) {
        const harness::Point corner = harness::inside(g, g.main.zoom, 0, 0);
        for (const Item& i : model_.rows("menu", g.current_code))
            if (i.salto != g.current_code && i.hit(p.x - corner.x, p.y - corner.y)) return Expect{i.salto, on};
        return Expect{kOpensNothing, on};
    }
    // The maps: the hot spots, then the region under the pointer (on the icon map, also an icon).
    // The lit name of a region answers for its region, wherever the pointer is: not judged.
    const bool icon_map = g.screen_kind == kind::menu_icone && t == layout::Brund_mappamenuicone;
    if (g.screen_kind == kind::mappa || icon_map) {
        if (under != &g.main.sfondo && under != &g.main.fx_roll1) return std::nullopt;
        for (const Item& i : model_.spots(g.current_code))
            if (i.hit(p.x, p.y)) return Expect{i.salto, on};
        auto areas = model_.areas.find(g.current_code);
        auto rows = model_.map_rows.find(g.current_code);
        if (areas == model_.areas.end() || rows == model_.map_rows.end()) return std::nullopt;
        const int area = areas->second.area_at(p.x, p.y);
        for (const Region& r : rows->second)
            if (r.hid == area || (r.icon && r.icon->hit(p.x, p.y))) {
                if (!r.salto) return std::nullopt;
                return Expect{*r.salto, on};
            }
        return std::nullopt;
    }
    const std::vector<Item> items = model_.items(g.screen_kind, g.current_code);
    if (items.empty()) return std::nullopt;
    // Where the items are (the cards judged here show an ancestor's menu), fx_roll2 is the
    // second piece of the lit item, not a button of the card.
    if (under != &g.main && under != &g.main.sfondo && under != &g.main.fx_roll1 && under != &g.main.fx_roll2 &&
        under != &g.main.fx_roll3)
        return std::nullopt;
    // The zoom-roll menu loads no hot spots.
    if (g.screen_kind != kind::menu_zoomroll)
        for (const Item& i : model_.spots(g.current_code))
            if (i.hit(p.x, p.y)) return Expect{i.salto, on};
    for (const Item& i : items) {
        if (!i.hit(p.x, p.y)) continue;
        // The screen's own item in its parent's menu beside its own answers nothing.
        if ((g.screen_kind == kind::menu_zoomroll || g.screen_kind == kind::menunoroll_menuroll) &&
            i.salto == g.current_code)
            return Expect{kOpensNothing, on};
        return Expect{i.salto, on};
    }
    return std::nullopt;
}

// The element of a control array that `c` is, or -1.
template <typename T>
int ClickJudge::element_of(platform::ControlArray<T>& array, const platform::Control* c) {
    if (!c || c->Index < 0 || !array.exists(c->Index)) return -1;
    return &array[c->Index] == c ? c->Index : -1;
}

// The picture shown full size is `name`: the view on show with its large picture.
std::function<std::string()> ClickJudge::full_view_of(const std::string& name, const std::string& where) {
    return [this, name, where]() -> std::string {
        const auto& m = guide().main;
        if (!m.fullpict.shown()) return "no picture shown full size (" + where + ")";
        if (!m.imgfull.FileName().ends_with(name + "n.jpg"))
            return "the picture shown full size is " + m.imgfull.FileName() + ", not " + name + " (" + where + ")";
        return "";
    };
}

std::optional<Expect> ClickJudge::control_click(const platform::Control* under, const std::string& on) {
    Guide& g = guide();
    auto& m = g.main;
    const std::string t = model_.tipo(g.current_code);
    // A card's icons: on the icon strip each shows its picture full size (a history entry); on a
    // card with its children's icons each shows the child's in-depth text, with no entry and no open;
    // on the video card the play, resume and pause buttons swap the last two.
    if (const int i = element_of(m.icona_app, under); i >= 0) {
        const std::string item = "card icon " + std::to_string(i);
        if (g.screen_kind == kind::scheda_testo_iconeimg && i >= 1) {
            const std::vector<std::string> strip = model_.strip(g.current_code);
            if (size_t(i) > strip.size()) return std::nullopt;
            Expect e{kOpensNothing, on, item};
            e.then = full_view_of(strip[size_t(i - 1)], on + ", " + item);
            return e;
        }
        if (g.screen_kind == kind::scheda_testoimg && i >= 1 && t == "testo+img+approfondimento") {
            const std::vector<int32_t> children = model_.children(g.current_code);
            if (size_t(i) > children.size()) return std::nullopt;
            Expect e{kOpensNothing, on, item};
            const std::string file = std::to_string(int64_t(children[size_t(i - 1)]) * 10 + 1) + ".atx";
            e.at_once = true;
            e.then = [this, file, item, on]() -> std::string {
                const std::string& shown = guide().approfondimento.testo.FileName;
                if (shown.ends_with("/" + file) || shown.ends_with("\\" + file)) return "";
                return "the in-depth text shows " + (shown.empty() ? std::string("nothing") : shown) + ", not " + file +
                       " (" + on + ", " + item + ")";
            };
            return e;
        }
        if (g.screen_kind == kind::scheda_video && i >= 1 && i <= 3 && m.icona_app.exists(2) && m.icona_app.exists(3)) {
            Expect e{kOpensNothing, on, item};
            const bool playing = i != 3;
            e.at_once = true;
            e.then = [this, playing, item, on]() -> std::string {
                auto& a = guide().main.icona_app;
                if (a[2].Visible == !playing && a[3].Visible == playing) return "";
                return std::string("the video card shows its ") + (a[2].Visible ? "resume" : "pause") +
                       " button after " + item + " (" + on + ")";
            };
            return e;
        }
        return std::nullopt;
    }
    // A thumbnail of the album shows its picture full size (a history entry): the picture of the
    // entry on show at the thumbnail's place on the page.
    if (const int k = element_of(m.icona, under); k >= 1 && g.screen_kind == kind::album) {
        const auto it = model_.album_pictures.find(g.current_code);
        if (it == model_.album_pictures.end() || !m.icona.exists(1)) return std::nullopt;
        const std::vector<std::string>& pictures = it->second;
        // The page's first picture, found among the entry's by the first thumbnail.
        size_t first = pictures.size();
        for (size_t j = 0; j < pictures.size(); ++j)
            if (m.icona[1].FileName().ends_with(pictures[j] + "n.jpg")) {
                first = j;
                break;
            }
        if (first + size_t(k) - 1 >= pictures.size()) return std::nullopt;
        Expect e{kOpensNothing, on, "thumbnail " + std::to_string(k)};
        e.then = full_view_of(pictures[first + size_t(k) - 1], on + ", thumbnail " + std::to_string(k));
        return e;
    }
    if (const int i = element_of(m.labelmusica, under); i >= 1 && g.screen_kind == kind::scelta_musica)
        return music_click(i, on);
    // The curtain's items open the entry's target (not the screen on show again, but on the index,
    // the album, the help and the main menu).
    int level = -1, slot = -1;
    if ((slot = element_of(m.voce_tenda, under)) >= 0)
        level = 0;
    else if ((slot = element_of(m.voce_tenda_aperta, under)) >= 0)
        level = 1;
    else if ((slot = element_of(m.voce_tenda_aperta2, under)) >= 0)
        level = 2;
    else if ((slot = element_of(m.voce_tenda_aperta3, under)) >= 0)
        level = 3;
    else if ((slot = element_of(m.voce_tenda_aperta4, under)) >= 0)
        level = 4;
    if (level < 0) return std::nullopt;
    const std::string caption = static_cast<const platform::Label*>(under)->Caption;
    std::set<int32_t> targets;
    for (const Model::CurtainItem& c : model_.curtain)
        if (c.indent == level && c.posizione == slot && c.voce == caption) targets.insert(c.salto);
    const std::string item = "curtain item \"" + caption + "\" (level " + std::to_string(level) + ")";
    if (targets.empty()) {
        st_.note("the curtain shows an item no index entry has: " + item + " on " + on);
        return std::nullopt;
    }
    // Items of the same slot and label under two parents: not judged.
    if (targets.size() > 1) return std::nullopt;
    const int32_t target = *targets.begin();
    static const std::set<std::string> reopen = {kind::indice, kind::album, kind::help, kind::mainmenu};
    if (target == g.current_code && !reopen.count(g.screen_kind)) return Expect{kOpensNothing, on, item};
    if (!model_.screens.count(target)) return std::nullopt;
    // The screen on show is pushed, when its kind is one the history records (the album's code is
    // its entry's: the target may share it).
    Expect e{target, on, item};
    e.pushes = recorded(g.screen_kind);
    return e;
}

// A label of the music choice: a track not chosen joins the list with its number, the clear label
// empties the list, the remove-last label takes its last track off. What the list held before the
// screen was built is not the model's: every track starts chosen, so the model judges the list from
// a clear on.
std::optional<Expect> ClickJudge::music_click(int i, const std::string& on) {
    const int n = int(model_.music_titles.size());
    if (n <= 0 || i > n + 2) return std::nullopt;
    Expect e{kOpensNothing, on, "music label " + std::to_string(i)};
    e.at_once = true;
    if (i <= n) {
        if (music_chosen_.count(i) || !music_list_known_ || int(music_list_.size()) >= n) return e;
        music_chosen_.insert(i);
        music_list_.push_back(i);
    } else if (i == n + 1) {
        music_chosen_.clear();
        music_list_.clear();
        music_list_known_ = true;
    } else {
        if (!music_list_known_ || music_list_.empty()) return e;
        music_chosen_.erase(music_list_.back());
        music_list_.pop_back();
    }
    e.then = [this, n, on, item = e.item]() -> std::string {
        auto& labels = guide().main.labelmusica;
        for (int k = 1; k <= n && labels.exists(k); ++k) {
            std::string want = model_.music_titles.count(k) ? model_.music_titles.at(k) : "";
            const auto at = std::find(music_list_.begin(), music_list_.end(), k);
            if (at != music_list_.end()) want = " " + std::to_string(at - music_list_.begin() + 1) + ": " + want;
            if (labels[k].Caption != want)
                return "the music label " + std::to_string(k) + " reads \"" + labels[k].Caption + "\", not \"" + want +
                       "\" (" + on + ", after " + item + ")";
        }
        return "";
    };
    return e;
}

// The lit chapter title of the interactive video: the same clip plays on from the chapter's frame,
// the chapter's screen becoming the current one, with no open; the chapter window goes. The title
// clicked is the one the pointer last came onto over the window, or the current screen's when the
// window lit the chapter playing.
std::optional<Expect> ClickJudge::chapter_click(harness::Point p, const std::string& on) {
    const Guide& g = guide();
    const auto row = std::find_if(model_.chapters.begin(), model_.chapters.end(),
                                  [p](const Model::Chapter& c) { return c.hit(p.x, p.y); });
    if (row == model_.chapters.end()) return std::nullopt;
    std::set<int32_t> may = {row->salto, g.current_code};
    if (chapter_hovered_) may.insert(*chapter_hovered_);
    Expect e{kOpensNothing, on, "chapter title of " + std::to_string(row->salto)};
    e.at_once = true;
    e.then = [this, may, on, item = e.item]() -> std::string {
        const Guide& gg = guide();
        const int32_t code = gg.current_code;
        const auto chapter = std::find_if(model_.chapters.begin(), model_.chapters.end(),
                                          [code](const Model::Chapter& c) { return c.salto == code; });
        if (!may.count(code) || chapter == model_.chapters.end())
            return "the " + item + " made " + std::to_string(code) + " the current screen (" + on + ")";
        if (gg.main.finestrazoom.Visible || gg.main.zoom.Visible)
            return "the chapter window stays after a click on the " + item + " (" + on + ")";
        const int32_t at = gg.main.video.Position();
        if (at < chapter->frame || at > chapter->frame + 15)
            return "the clip plays at frame " + std::to_string(at) + ", not from chapter " + std::to_string(code) +
                   "'s frame " + std::to_string(chapter->frame) + " (" + on + ")";
        return "";
    };
    return e;
}

// A card arrow opens the next or the previous card of the card's sequence, wrapping at its ends;
// it pushes no entry but before a slide show. Previous onto the card on show opens nothing.
std::optional<Expect> ClickJudge::arrow_click(bool next, const std::string& on) {
    const Guide& g = guide();
    const auto [group, codes] = model_.sequence(g.current_code);
    const std::string item = next ? "next card" : "previous card";
    const auto it = std::find(codes.begin(), codes.end(), group);
    if (it == codes.end()) return Expect{kOpensNothing, on, item};
    const long i = it - codes.begin(), n = long(codes.size());
    const int32_t target = model_.ungrouped(codes[size_t(next ? (i + 1) % n : (i + n - 1) % n)]);
    if (!model_.screens.count(target)) return std::nullopt;
    Expect e{!next && target == g.current_code ? kOpensNothing : target, on, item};
    e.pushes = model_.tipo(target) == "slide";
    return e;
}

// The row of a list under p, in the list's own numbering, and whether p is on its mark.
std::optional<std::pair<int32_t, bool>> ClickJudge::list_row_at(const Guide& g, const platform::TreeList& list,
                                                                harness::Point p) {
    const harness::Point corner = harness::inside(g, list, 0, 0);
    const double x = p.x - corner.x, y = p.y - corner.y;
    const int32_t r = list.HitTest(x, y, 1);
    if (r < 0) return std::nullopt;
    return std::make_pair(r, list.HitTest(x, y, 2) == r);
}

// A row of the index: its mark opens the row's card (a leaf's, of a screen of the tree); a
// click elsewhere on it opens nothing and shows the row's text.
std::optional<Expect> ClickJudge::index_click(harness::Point p, const std::string& on) {
    const Guide& g = guide();
    const platform::TreeList& list = g.main.listaindice;
    const auto at = list_row_at(g, list, p);
    if (!at || size_t(at->first) >= model_.index_rows.size()) return std::nullopt;
    const size_t r = size_t(at->first);
    const ListRow& row = model_.index_rows[r];
    const bool leaf = r + 1 >= model_.index_rows.size() || model_.index_rows[r + 1].level <= row.level;
    // The box of a row with children toggles it; the click after it shows the row's text.
    const int32_t text = r < model_.index_texts.size() ? model_.index_texts[r] : 0;
    Expect e{kOpensNothing, on, "index row " + std::to_string(r) + " \"" + row.text + "\""};
    if (at->second && leaf && row.data > 0) {
        if (!model_.screens.count(row.data)) return std::nullopt;
        e.target = row.data;
        return e;
    }
    e.text = text;
    if (g.main.testo[0].Visible) e.text_before = g.main.testo[0].FileName;
    return e;
}

// A row of the album: it opens nothing and shows the pictures of its entry.
std::optional<Expect> ClickJudge::album_click(harness::Point p, const std::string& on) {
    const Guide& g = guide();
    const auto at = list_row_at(g, g.main.lista_album, p);
    if (!at || size_t(at->first) >= model_.album_rows.size()) return std::nullopt;
    const ListRow& row = model_.album_rows[size_t(at->first)];
    Expect e{kOpensNothing, on, "album row " + std::to_string(at->first) + " \"" + row.text + "\""};
    // The entry already on show stays where its pages were turned.
    if (row.data != g.current_code) e.album = row.data;
    return e;
}

void ClickJudge::check_click(const Expect& e, size_t opens_before, harness::Point p) {
    const std::string where = " (click at " + std::to_string(p.x) + "," + std::to_string(p.y) + " on " + e.on +
                              (e.item.empty() ? "" : ", " + e.item) + ")";
    // The clicks judged, by what was clicked (the item's name without its number or label).
    ++reach_log().judged[e.item.empty() ? "item" : e.item.substr(0, e.item.find_first_of("0123456789\"("))];
    if (e.then) {
        if (e.at_once) {
            if (const std::string f = e.then(); !f.empty()) st_.note(f);
        } else {
            then_due_ = Then{e.then, guide().screen_generation, st_.step_index()};
        }
    }
    if (e.target == kByHistory) return;
    if (e.target == kOpensNothing) {
        if (st_.opens().size() != opens_before)
            st_.note("a click on an item that answers nothing opened " + st_.opens()[opens_before].kind + " " +
                     std::to_string(st_.opens()[opens_before].code) + where);
        else
            check_list_click(e, where);
        return;
    }
    if (st_.opens().size() == opens_before) {
        st_.note("a click on the item of " + std::to_string(e.target) + " opened nothing" + where);
        return;
    }
    const OpenRecord& r = st_.opens()[opens_before];
    if (e.target == 55555 ? r.kind != kind::mondo : r.code != e.target)
        st_.note("a click on the item of " + std::to_string(e.target) + " opened " + r.kind + " " +
                 std::to_string(r.code) + where);
}

// What a row of the index or of the album shows once clicked: the row's text in the pane, the
// entry's pictures in the thumbnails.
void ClickJudge::check_list_click(const Expect& e, const std::string& where) {
    Guide& g = guide();
    if (e.text && g.screen_kind == kind::indice) {
        platform::RichText& pane = g.main.testo[0];
        const std::string file = std::to_string(*e.text) + ".atx";
        const bool shown = pane.Visible && !pane.FileName.empty();
        if (*e.text <= 0 ? shown
                         : !shown || !(pane.FileName.ends_with("/" + file) || pane.FileName.ends_with("\\" + file)))
            st_.note("the index shows the text " + (shown ? pane.FileName : std::string("(none)")) + ", not " +
                     (*e.text <= 0 ? std::string("none") : "text " + std::to_string(*e.text)) + where);
        // A text the click brought in starts at its first line.
        else if (*e.text > 0 && pane.FileName != e.text_before && pane.ScrollTop() != 0)
            st_.note("the index shows text " + std::to_string(*e.text) + " scrolled " +
                     std::to_string(pane.ScrollTop() / 15) + " px, not from its first line" + where);
    }
    if (e.album && g.screen_kind == kind::album && g.input_ready == 1) {
        static const std::vector<std::string> none;
        auto it = model_.album_pictures.find(*e.album);
        const std::vector<std::string>& pictures = it == model_.album_pictures.end() ? none : it->second;
        // The first page: up to sixteen thumbnails from the entry's first picture, and no more.
        if (pictures.size() < 16) {
            const platform::ImageBox& slot = g.main.icona[int(pictures.size()) + 1];
            if (slot.Visible && !slot.FileName().empty()) {
                st_.note("the album shows " + slot.FileName() + " in thumbnail " + std::to_string(pictures.size() + 1) +
                         ", past the " + std::to_string(pictures.size()) + " pictures of entry " +
                         std::to_string(*e.album) + where);
                return;
            }
        }
        for (size_t k = 0; k < std::min<size_t>(pictures.size(), 16); ++k) {
            const platform::ImageBox& slot = g.main.icona[int(k) + 1];
            if (!slot.FileName().ends_with(pictures[k] + "n.jpg") || !slot.Visible) {
                st_.note("the album shows " + (slot.Visible ? slot.FileName() : std::string("no picture")) +
                         " in thumbnail " + std::to_string(k + 1) + ", not " + pictures[k] + " of entry " +
                         std::to_string(*e.album) + where);
                return;
            }
        }
    }
}

// A click's check that waits for rest: judged once the guide is at rest on the screen it was made
// on, unless the user did something else there first (a move is not that) or another screen came.
void ClickJudge::check_then(const Step& step) {
    if (!then_due_) return;
    Guide& g = guide();
    const bool moved = step.kind == Step::slow_move || step.kind == Step::jump || step.kind == Step::jump_back;
    if (then_due_->generation != g.screen_generation ||
        (st_.step_index() != then_due_->step && step.kind != Step::wait && !moved)) {
        then_due_.reset();
        return;
    }
    if (!st_.settled() || g.approfondimento.is_shown() || g.notfound.is_shown()) return;
    if (const std::string f = then_due_->check(); !f.empty()) st_.note(f);
    then_due_.reset();
}

}  // namespace explore
