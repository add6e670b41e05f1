// Drawing a step from the stage: a gesture chosen from what is on show, most often aimed at a point
// of interest (an item of the title's tables, a region, a row, a control), preferring what the walks
// of the set have not reached yet: screens not shown, moments of a screen's coming in that scheduled
// input has not landed in yet, and what few screens offer (the curtain, the album, a chapter title, a
// picture shown full size, the index left and come back to).
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/screen_names.h"
#include "scenario/explorer/reach.h"
#include "scenario/explorer/walker.h"

namespace explore {

// One random step from what is on the stage, walked and checked.
// One gesture: a step drawn from what is on the stage; a click mostly aimed first (a glide
// or a jump onto a point of interest); then, as often as not, time until the screen is idle.
std::optional<Finding> Walker::random_step(Route& route) {
    std::vector<Step> gesture;
    if (route.empty() && chance(0.7)) {
        // Half the walks begin on a screen of the title's tree, as a link there would open it;
        // half of those on a screen that shows an ancestor's menu beside its own content.
        std::vector<int32_t> codes, beside;
        for (const auto& [code, info] : model_.screens) {
            codes.push_back(code);
            for (const char* k : {kind::panorama, kind::scheda_video, kind::scheda_testoimg})
                if (model_.ancestor_menu(k, code, info.tipo) >= 0) {
                    beside.push_back(code);
                    break;
                }
        }
        std::vector<int32_t> from = !beside.empty() && chance(0.5) ? beside : codes;
        // Mostly a screen the walks of the set have not shown yet.
        std::vector<int32_t> fresh;
        for (int32_t c : from)
            if (unreached(c)) fresh.push_back(c);
        if (!fresh.empty() && chance(0.8)) from = fresh;
        Step open;
        open.kind = Step::open;
        open.n = from[size_t(pick(int(from.size())))];
        Step idle;
        idle.kind = Step::wait;
        idle.secs = -1;
        for (const Step& step : {open, idle}) {
            route.push_back(step);
            if (auto f = run(step)) return f;
        }
        return std::nullopt;
    }
    // At rest on what the walks of a set seldom come to, now and then what only it offers, while the
    // set has judged it few times.
    if (settled()) {
        const std::vector<Step> seldom = seldom_judged();
        if (!seldom.empty()) return run_steps(route, seldom);
    }
    // On a screen with a menu, now and then the impatient user's flick: onto an item, straight
    // onto another and back, and a click; most often where an ancestor's menu stands beside the
    // content, whose items the pointer crosses on its way to the screen's own.
    if (settled()) {
        Guide& g = s_->g();
        const std::vector<Item> items = model_.items(g.screen_kind, g.current_code);
        const bool beside = model_.ancestor_menu(g.screen_kind, g.current_code, model_.tipo(g.current_code)) >= 0;
        // The menus whose parent's menu stands beside their own, where the screen's own item
        // answers nothing: something of the screen lit (a tile of the wide picture, an item),
        // then straight onto the own item in the parent's menu, and a click.
        const bool own_item_beside = g.screen_kind == kind::menu_zoomroll || g.screen_kind == kind::menunoroll_menuroll;
        if (own_item_beside && !items.empty() && chance(0.4)) {
            gesture = light_and_jump(items, g.current_code);
            if (chance(0.5)) gesture.push_back(idle_step());
            for (const Step& step : gesture) {
                route.push_back(step);
                if (auto f = run(step)) return f;
            }
            return std::nullopt;
        }
        if (items.size() >= 2 && chance(beside ? 0.25 : 0.05)) {
            gesture = flick(items);
            if (chance(0.5)) gesture.push_back(idle_step());
            for (const Step& step : gesture) {
                route.push_back(step);
                if (auto f = run(step)) return f;
            }
            return std::nullopt;
        }
    }
    // Now and then a look elsewhere and back: a command or two, then back (to the index: a row of it
    // clicked), so that what a back step brings is judged on every kind of screen.
    if (settled() && chance(0.05)) {
        const std::vector<std::string> away = commands_away();
        if (!away.empty()) {
            Step go;
            go.kind = Step::command;
            go.name = away[size_t(pick(int(away.size())))];
            gesture = {go, idle_step()};
            if (chance(0.5)) {
                Step more = go;
                more.name = away[size_t(pick(int(away.size())))];
                gesture.push_back(more), gesture.push_back(idle_step());
            }
            Step back;
            back.kind = Step::command;
            back.name = "indietro";
            gesture.push_back(back), gesture.push_back(idle_step());
            for (const Step& step : gesture) {
                route.push_back(step);
                if (auto f = run(step)) return f;
            }
            if (s_->g().screen_kind == kind::indice && settled() && chance(0.6)) {
                Step move;
                move.kind = Step::jump;
                const harness::Point p = index_row_point();
                move.x = p.x, move.y = p.y;
                Step click;
                click.kind = Step::click;
                for (const Step& step : {move, click, idle_step()}) {
                    route.push_back(step);
                    if (auto f = run(step)) return f;
                }
            }
            return std::nullopt;
        }
    }
    // Now and then what only a few screens offer: the curtain dropped from the top edge and one of
    // its items clicked; on the index, the album with a row and a thumbnail clicked; on the
    // interactive video, a chapter title.
    if (settled() && chance(is_card(s_->g().screen_kind) && s_->g().main.numero_img.shown() ? 0.12 : 0.04))
        return rare_gesture(route);
    // Near its end a walk may leave the guide as a user does: "Uscita", then "Esci".
    if (steps_total_ > 0 && route.size() + 10 >= size_t(steps_total_) && settled() && chance(0.05) &&
        s_->g().main.lbl_uscita.shown()) {
        Step leave;
        leave.kind = Step::command;
        leave.name = "uscita-esci";
        route.push_back(leave);
        return run(leave);
    }
    // Now and then a link of a text opens a screen (most often one not shown yet).
    if (settled() && chance(0.03)) {
        std::vector<int32_t> fresh;
        for (const auto& [code, info] : model_.screens)
            if (unreached(code)) fresh.push_back(code);
        if (!fresh.empty()) {
            Step open;
            open.kind = Step::open;
            open.n = fresh[size_t(pick(int(fresh.size())))];
            for (const Step& step : {open, idle_step()}) {
                route.push_back(step);
                if (auto f = run(step)) return f;
            }
            return std::nullopt;
        }
    }
    // Now and then a link opens a screen while input is scheduled into its coming in: the screen
    // with the most moments of its coming in not tried yet, at one of them.
    if (settled() && chance(0.04)) {
        int most = 0;
        std::vector<int32_t> least;
        for (const auto& [code, info] : model_.screens) {
            const int untried = untried_moments(code);
            if (untried > most) most = untried, least.clear();
            if (untried == most) least.push_back(code);
        }
        if (!least.empty()) {
            Step open;
            open.kind = Step::open;
            open.n = least[size_t(pick(int(least.size())))];
            Step later = later_step();
            later.secs = later_moment(open.n);
            Step wait;
            wait.kind = Step::wait;
            wait.secs = later.secs + 0.5;
            for (const Step& step : {later, open, wait}) {
                route.push_back(step);
                if (auto f = run(step)) return f;
            }
            return std::nullopt;
        }
    }
    Step s = draw();
    if (s.kind == Step::drag) {
        // A drag begins on what drags: the pointer goes there first.
        const std::optional<harness::Point> at = drag_start();
        if (!at) {
            s = wait_step();
        } else {
            Step move;
            move.kind = Step::jump;
            move.x = at->x, move.y = at->y;
            gesture.push_back(move);
            s.x = std::clamp(at->x + pick(241) - 120, 1, 638);
            s.y = std::clamp(at->y + pick(241) - 120, 1, 478);
        }
    }
    if (s.kind == Step::later) {
        // Scheduled input, then an aimed click (or a command) that starts what it lands in: most
        // often on an item, whose open and build have waits of their own.
        harness::Point p = aim();
        // Most often the click is on an item: the likelier one whose screen has had scheduled
        // input at fewer moments of its coming in, and the input set for a moment (a quarter of
        // a second of the first five) not tried on that screen yet.
        if (settled() && s.secs > 0 && chance(0.6)) {
            std::vector<const Item*> weighted;
            const std::vector<Item> items = open_items();
            for (const Item& i : items)
                for (int k = 1 + untried_moments(i.salto); k > 0; --k) weighted.push_back(&i);
            if (!weighted.empty()) {
                const Item& to = *weighted[size_t(pick(int(weighted.size())))];
                p = to.centre();
                s.secs = later_moment(to.salto);
            }
        }
        // An impatient user clicks again, now and then, soon after.
        gesture.push_back(s);
        double longest = s.secs;
        if (s.secs > 0 && chance(0.3)) {
            Step again = later_step();
            again.secs = s.secs + (1 + pick(12)) * 0.05;
            longest = again.secs;
            gesture.push_back(again);
        }
        Step move;
        move.kind = Step::jump;
        move.x = p.x, move.y = p.y;
        Step then;
        then.kind = Step::click;
        const std::vector<std::string> shown = commands_shown();
        if (!shown.empty() && chance(0.3)) {
            then.kind = Step::command;
            then.name = shown[size_t(pick(int(shown.size())))];
        } else {
            gesture.push_back(move);
        }
        gesture.push_back(then);
        Step wait;
        wait.kind = Step::wait;
        wait.secs = longest + 0.5;
        gesture.push_back(wait);
        for (const Step& step : gesture) {
            route.push_back(step);
            if (auto f = run(step)) return f;
        }
        return std::nullopt;
    }
    if ((s.kind == Step::click || s.kind == Step::double_click) && chance(0.6)) {
        const harness::Point p = aim();
        Step move;
        move.kind = chance(0.5) ? Step::jump : Step::slow_move;
        move.x = p.x, move.y = p.y;
        gesture.push_back(move);
    }
    gesture.push_back(s);
    if (s.kind != Step::wait && chance(0.5)) {
        Step idle;
        idle.kind = Step::wait;
        idle.secs = -1;
        gesture.push_back(idle);
    }
    for (const Step& step : gesture) {
        route.push_back(step);
        if (auto f = run(step)) return f;
    }
    return std::nullopt;
}

// The steps of a gesture run one by one, each drawn from what the one before left on show.
std::optional<Finding> Walker::run_steps(Route& route, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        route.push_back(step);
        if (auto f = run(step)) return f;
    }
    return std::nullopt;
}

Step Walker::step_to(Step::Kind k, harness::Point p) {
    Step s;
    s.kind = k;
    s.x = p.x, s.y = p.y;
    return s;
}

Step Walker::click_step() {
    Step s;
    s.kind = Step::click;
    return s;
}

// The middle of a control on the stage.
harness::Point Walker::middle(const platform::Control& c) {
    const harness::Point p = harness::inside(s_->g(), c, 0, 0);
    return {p.x + c.Width / 30, p.y + c.Height / 30};
}

Step Walker::command_step(const std::string& name) {
    Step s;
    s.kind = Step::command;
    s.name = name;
    return s;
}

std::optional<Finding> Walker::rare_gesture(Route& route) {
    Guide& g = s_->g();
    auto& m = g.main;
    // A card's picture shown full size, paged and closed; the main menu and back: the card comes
    // back on the picture it showed. Now and then on a picture card a link opens first (those after
    // a slide show are seldom at rest in a walk).
    if (!is_card(g.screen_kind) && chance(0.15)) {
        std::vector<int32_t> picture_cards;
        for (const auto& [code, info] : model_.screens)
            if (info.tipo == "slide+img+icone") picture_cards.push_back(code);
        if (!picture_cards.empty()) {
            Step open;
            open.kind = Step::open;
            open.n = picture_cards[size_t(pick(int(picture_cards.size())))];
            if (auto f = run_steps(route, {open, idle_step()})) return f;
        }
    }
    if (m.fx_roll1.shown() && m.numero_img.shown() && is_card(g.screen_kind) && settled() && chance(0.5)) {
        if (auto f = run_steps(route, {step_to(Step::jump, middle(m.fx_roll1)), click_step(), idle_step()})) return f;
        if (!m.fullpict.shown()) return std::nullopt;
        ++reach_log().gestures["a picture full size, paged, closed, away and back on " + g.screen_kind];
        std::vector<Step> rest;
        if (m.scrollnext_full.shown())
            rest = {step_to(Step::jump, middle(m.scrollnext_full)), click_step(), idle_step()};
        for (const Step& s : {step_to(Step::jump, {320, 240}), click_step(), idle_step(), command_step("mainmenu"),
                              idle_step(), command_step("indietro"), idle_step()})
            rest.push_back(s);
        return run_steps(route, rest);
    }
    // The index left and brought back: a text read down first (the restore hands its scroll on),
    // a word searched now and then, the index left for a screen the history keeps no entry of and
    // now and then for another index, then back, and a row clicked (most often one whose text
    // scrolls): its text starts at its first line, the word is the one left.
    if (m.lbl_indice.shown() && g.screen_kind != kind::indice && g.screen_kind != kind::album && chance(0.4)) {
        std::vector<Step> steps;
        if (m.testo[0].shown() && m.scrolldown[0].shown()) {
            Step read;
            read.kind = Step::hold;
            read.name = "down";
            read.secs = 2;
            steps.push_back(read);
        }
        steps.push_back(command_step("indice"));
        steps.push_back(idle_step());
        if (chance(0.5)) {
            Step word;
            word.kind = Step::type;
            static const char* kWords[] = {"Roma", "Venezia", "chiesa", "la"};
            word.name = kWords[pick(4)];
            steps.push_back(word);
            steps.push_back(idle_step());
        }
        const bool again = chance(0.5);
        steps.push_back(command_step(again || chance(0.5) ? (chance(0.5) ? "musica" : "aiuto") : "mainmenu"));
        steps.push_back(idle_step());
        if (again) steps.push_back(command_step("indice")), steps.push_back(idle_step());
        steps.push_back(command_step("indietro"));
        steps.push_back(idle_step());
        if (auto f = run_steps(route, steps)) return f;
        if (g.screen_kind != kind::indice || !settled()) return std::nullopt;
        return run_steps(route, {step_to(Step::jump, index_row_point()), click_step(), idle_step()});
    }
    if (g.screen_kind == kind::scheda_videomenu && !model_.chapters.empty() && chance(0.7)) {
        return run_steps(route, chapter_title_click());
    }
    if ((g.screen_kind == kind::indice || g.screen_kind == kind::album) && chance(0.6)) {
        if (g.screen_kind == kind::indice)
            if (auto f = run_steps(route, {step_to(Step::jump, {519, 19}), click_step(), idle_step()})) return f;
        for (int k = 0; k < 4 && g.screen_kind == kind::album && settled(); ++k) {
            const platform::TreeList& list = m.lista_album;
            const int32_t first = list.TopIndex(), last = std::max(first, list.LastVisible());
            // Most often a row in view whose entry has pictures (a click on a row opens its children).
            std::vector<int32_t> in_view, with;
            int16_t rect[4];
            // A row inside a closed branch has its shown ancestor's place: it is not in view.
            int last_top = -1;
            for (int32_t r = first; r <= last && size_t(r) < model_.album_rows.size(); ++r) {
                if (!list.ItemRect(r, 16, rect) || rect[1] == last_top) continue;
                last_top = rect[1];
                in_view.push_back(r);
                if (model_.album_pictures.count(model_.album_rows[size_t(r)].data)) with.push_back(r);
            }
            if (in_view.empty()) break;
            const bool pictures = !with.empty() && chance(0.7);
            const int32_t row =
                pictures ? with[size_t(pick(int(with.size())))] : in_view[size_t(pick(int(in_view.size())))];
            list.ItemRect(row, 16, rect);
            const harness::Point corner = harness::inside(g, list, 0, 0);
            // On its text, or on its mark (which opens its children).
            const int x =
                pictures || chance(0.5) ? std::min(int(rect[2]) - 2, int(rect[0]) + 20) : std::max(1, int(rect[0]) - 9);
            const harness::Point p{corner.x + x, corner.y + (rect[1] + rect[3]) / 2};
            if (auto f = run_steps(route, {step_to(Step::jump, p), click_step(), idle_step()})) return f;
            if (m.icona.exists(1) && m.icona[1].shown() && chance(0.6)) {
                return run_steps(route, thumbnail_click());
            }
        }
        return std::nullopt;
    }
    // The curtain: the pointer into the top band, along a bar item, down its panel onto an item
    // (deeper now and then), and a click; now and then straight after a command, while the screen
    // it opens waits for its build.
    std::vector<Step> lead;
    const std::vector<std::string> shown = commands_shown();
    if (!shown.empty() && chance(0.4)) {
        // Back most often: it brings screens whose builds are long (a panorama, an icon menu's fly-in).
        const std::string c =
            chance(0.5) && command("indietro")->shown() ? "indietro" : shown[size_t(pick(int(shown.size())))];
        if (c.rfind("uscita", 0) != 0) lead.push_back(command_step(c));
    }
    const bool hurried = !lead.empty();
    lead.push_back(step_to(Step::jump, {40 + pick(560), 3}));
    if (!hurried) lead.push_back(idle_step());
    if (auto f = run_steps(route, lead)) return f;
    std::vector<platform::Control*> bar;
    for (int i = 0; i < 8; ++i)
        if (m.voce_tenda.exists(i) && m.voce_tenda[i].shown()) bar.push_back(&m.voce_tenda[i]);
    if (bar.empty()) return std::nullopt;
    harness::Point at = middle(*bar[size_t(pick(int(bar.size())))]);
    if (auto f = run_steps(route, {step_to(Step::slow_move, at)})) return f;
    auto panel_items = [](auto& labels, int count) {
        std::vector<platform::Control*> out;
        for (int i = 0; i < count; ++i)
            if (labels.exists(i) && labels[i].shown() && !labels[i].Caption.empty()) out.push_back(&labels[i]);
        return out;
    };
    for (int level = 1; level <= 4 && chance(level == 1 ? 0.8 : 0.5); ++level) {
        const std::vector<platform::Control*> items = level == 1   ? panel_items(m.voce_tenda_aperta, 25)
                                                      : level == 2 ? panel_items(m.voce_tenda_aperta2, 24)
                                                      : level == 3 ? panel_items(m.voce_tenda_aperta3, 15)
                                                                   : panel_items(m.voce_tenda_aperta4, 16);
        if (items.empty()) break;
        const harness::Point to = middle(*items[size_t(pick(int(items.size())))]);
        // Straight down the column first (along the row above), then across onto the item.
        const harness::Point down = level == 1 ? harness::Point{at.x, to.y} : harness::Point{to.x, at.y};
        if (auto f = run_steps(route, {step_to(Step::slow_move, level == 1 ? down : to), step_to(Step::slow_move, to)}))
            return f;
        at = to;
    }
    std::vector<Step> rest = {click_step()};
    if (chance(0.5)) rest.push_back(idle_step());
    return run_steps(route, rest);
}

// The gestures whose judges the walks of a set seldom reach, on the screen at rest that offers them,
// each while the set has judged it few times: a chapter title of the interactive video; a thumbnail
// of the album; the help's arrows up to either end and once past it; and a text pane of the four-text
// card read down, or the album's page turned, then a command away and back, whose restore brings the
// pane's line or the page again. Nothing when the screen offers none, or by chance.
std::vector<Step> Walker::seldom_judged() {
    Guide& g = s_->g();
    auto& m = g.main;
    const ReachLog& r = reach_log();
    auto count = [](const std::map<std::string, int>& in, const std::string& key) {
        const auto it = in.find(key);
        return it == in.end() ? 0 : it->second;
    };
    if (g.screen_kind == kind::scheda_videomenu && !model_.chapters.empty() &&
        count(r.judged, "chapter title of ") < 3 && chance(0.6)) {
        return chapter_title_click();
    }
    if (g.screen_kind == kind::help && model_.help_pages > 0 &&
        (count(r.judged, "help arrow before the first page") < 2 ||
         count(r.judged, "help arrow past the last page") < 2) &&
        chance(0.6)) {
        // From any page, as many clicks as the title has pages reach the end and go once past it.
        std::vector<Step> steps;
        for (const harness::Point arrow : {harness::Point{573, 50}, harness::Point{623, 50}})
            for (int i = 0; i < model_.help_pages; ++i)
                for (const Step& s : {step_to(Step::jump, arrow), click_step(), idle_step()}) steps.push_back(s);
        return steps;
    }
    const bool four_texts = g.screen_kind == kind::scheda_testi_multipli;
    const bool album_page = g.screen_kind == kind::album;
    const std::string moved = "a text or a page moved, away and back on " + g.screen_kind;
    if ((four_texts || album_page) && count(r.gestures, moved) < 3 && chance(album_page ? 0.9 : 0.5)) {
        std::vector<int> arrows;
        // The album's page arrow is the first; the others move its list.
        for (int i = 0; i < (album_page ? 1 : 4); ++i)
            if (m.scrolldown[i].shown()) arrows.push_back(i);
        const std::vector<std::string> away = commands_away();
        if (album_page && arrows.empty()) {
            // No page to turn: an entry with more pictures than a page shows them, its row clicked, or
            // the mark of the row in view that holds it in its closed branch (a row inside a closed
            // branch has its shown ancestor's place).
            const platform::TreeList& list = m.lista_album;
            const int32_t first = list.TopIndex(), last = std::max(first, list.LastVisible());
            const auto& rows = model_.album_rows;
            for (size_t big = 0; big < rows.size(); ++big) {
                const auto pictures = model_.album_pictures.find(rows[big].data);
                if (pictures == model_.album_pictures.end() || pictures->second.size() <= 16 ||
                    rows[big].data == g.current_code)
                    continue;
                // The row and its ancestors, the row first.
                std::vector<size_t> chain{big};
                for (size_t k = big; k-- > 0 && rows[chain.back()].level > 0;)
                    if (rows[k].level < rows[chain.back()].level) chain.push_back(k);
                // From the top ancestor down to the deepest row shown: the entry's row, or the closed
                // branch to open.
                int16_t rect[4], below[4];
                size_t c = chain.size() - 1;
                if (!list.ItemRect(int32_t(chain[c]), 16, rect)) continue;
                while (c > 0 && list.ItemRect(int32_t(chain[c - 1]), 16, below) && below[1] != rect[1]) {
                    --c;
                    std::copy(below, below + 4, rect);
                }
                const int32_t row = int32_t(chain[c]);
                if (row < first || row > last) continue;
                const harness::Point corner = harness::inside(g, list, 0, 0);
                const int x = c == 0 ? std::min(int(rect[2]) - 2, int(rect[0]) + 20) : std::max(1, int(rect[0]) - 9);
                return {step_to(Step::jump, {corner.x + x, corner.y + (rect[1] + rect[3]) / 2}), click_step(),
                        idle_step()};
            }
        }
        if (arrows.empty() || away.empty() || !command("indietro")->shown()) return {};
        ++reach_log().gestures[moved];
        Step read;
        read.kind = Step::hold;
        read.name = "down";
        read.n = arrows[size_t(pick(int(arrows.size())))];
        // A press turns the album's page once; a text reads on while the arrow is held.
        read.secs = album_page ? 0.1 : 0.5 + pick(4) * 0.5;
        return {read,
                idle_step(),
                command_step(away[size_t(pick(int(away.size())))]),
                idle_step(),
                command_step("indietro"),
                idle_step()};
    }
    if (g.screen_kind == kind::album && m.icona.exists(1) && m.icona[1].shown() && count(r.judged, "thumbnail ") < 6 &&
        chance(0.4)) {
        return thumbnail_click();
    }
    return {};
}

// The commands that leave the screen on show for another, to come back by the back command.
std::vector<std::string> Walker::commands_away() {
    std::vector<std::string> away;
    for (const char* name : {"mainmenu", "musica", "aiuto", "indice"})
        if (platform::Control* c = command(name); c && c->shown()) away.push_back(name);
    return away;
}

// A chapter title of the interactive video, glided onto and clicked.
std::vector<Step> Walker::chapter_title_click() {
    const Model::Chapter& c = model_.chapters[size_t(pick(int(model_.chapters.size())))];
    return {step_to(Step::slow_move, {int(c.x + c.l / 2), int(c.y + c.a / 2)}), click_step(), idle_step()};
}

// A thumbnail of the album's page on show, clicked (the first is on show).
std::vector<Step> Walker::thumbnail_click() {
    auto& icons = s_->g().main.icona;
    std::vector<int> shown;
    for (int i = 1; i <= 16; ++i)
        if (icons.exists(i) && icons[i].shown()) shown.push_back(i);
    return {step_to(Step::jump, middle(icons[shown[size_t(pick(int(shown.size())))]])), click_step(), idle_step()};
}

int Walker::pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
bool Walker::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

// A point of interest on the stage: an item of the screen's tables (one whose screen the
// walks have not shown yet six times as likely), a map's region, a row of a list, the help
// page's arrows, any control on show, or the bare window.
harness::Point Walker::aim() {
    Guide& g = s_->g();
    std::vector<harness::Point> points;
    auto inside_rect = [&](double x, double y, double l, double a) {
        // Mostly the middle; at times anywhere inside.
        if (chance(0.7)) return harness::Point{int(x + l / 2), int(y + a / 2)};
        const int w = std::max(1, int(l) - 2), h = std::max(1, int(a) - 2);
        return harness::Point{int(x) + 1 + pick(w), int(y) + 1 + pick(h)};
    };
    auto add_item = [&](const Item& i) {
        const int weight = unreached(i.salto) ? 8 : 2;
        for (int k = 0; k < weight; ++k) points.push_back(inside_rect(i.x, i.y, i.l, i.a));
    };
    for (const Item& i : model_.items(g.screen_kind, g.current_code)) add_item(i);
    for (const Item& i : model_.spots(g.current_code)) add_item(i);
    if (g.screen_kind == kind::mappa)
        if (auto r = model_.regions.find(g.current_code); r != model_.regions.end())
            for (const Item& i : r->second) add_item(i);
    if (g.screen_kind == kind::help)
        points.push_back({573, 50}), points.push_back({623, 50}), points.push_back({598, 34});
    // The zoom-roll menu's own items, on its wide picture where it is scrolled to.
    if (g.screen_kind == kind::menu_zoomroll && g.main.zoom.shown()) {
        const harness::Point corner = harness::inside(g, g.main.zoom, 0, 0);
        for (Item i : model_.rows("menu", g.current_code)) {
            i.x += corner.x, i.y += corner.y;
            if (i.x + i.l / 2 > 0 && i.x + i.l / 2 < 640) add_item(i);
        }
    }
    // The index's album button, lit only under the pointer; its rows, those whose text scrolls the likelier.
    if (g.screen_kind == kind::indice) {
        points.push_back({519, 19});
        for (int k = 0; k < 4; ++k) points.push_back(index_row_point());
    }
    // The rows in view of the lists on show.
    for (const platform::TreeList* list : {&g.main.lista_testo, &g.main.listaindice, &g.main.lista_album}) {
        if (!list->shown() || list->ListCount() <= 0) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t first = list->TopIndex(), last = std::max(first, list->LastVisible());
            const int32_t row = first + pick(last - first + 1);
            int16_t rect[4];
            if (!list->ItemRect(row, 16, rect)) continue;
            const harness::Point corner = harness::inside(g, *list, 0, 0);
            const int left = std::max(0, int(rect[0]) - 24), right = std::max(left + 1, int(rect[2]));
            points.push_back({corner.x + left + pick(right - left), corner.y + (rect[1] + rect[3]) / 2});
        }
    }
    // Every control on show a user may point at.
    std::vector<const platform::Control*> controls;
    shown_controls(g.main, controls);
    for (const platform::Control* c : controls) {
        if (c == &g.main.sfondo) continue;
        const harness::Point p = harness::inside(g, *c, 0, 0);
        const int w = std::max(1, c->Width / 15), h = std::max(1, c->Height / 15);
        points.push_back(inside_rect(p.x, p.y, w, h));
    }
    if (points.empty() || chance(0.1)) points.push_back({20 + pick(600), 40 + pick(400)});
    harness::Point p = points[size_t(pick(int(points.size())))];
    p.x = std::clamp(p.x, 1, 638);
    p.y = std::clamp(p.y, 1, 478);
    return p;
}

// A point on a row of the index in view, off its mark: most often a row whose text is long
// enough to scroll (the longest of the rows in view).
harness::Point Walker::index_row_point() {
    const Guide& g = s_->g();
    const platform::TreeList& list = g.main.listaindice;
    const harness::Point corner = harness::inside(g, list, 0, 0);
    const int32_t first = list.TopIndex(), last = std::max(first, list.LastVisible());
    int32_t row = first + pick(last - first + 1);
    if (chance(0.6)) {
        std::uintmax_t longest = 0;
        for (int32_t r = first; r <= last; ++r) {
            if (size_t(r) >= model_.index_texts.size()) break;
            std::error_code e;
            const std::uintmax_t size = std::filesystem::file_size(
                dir_ + "/media/text/" + std::to_string(model_.index_texts[size_t(r)]) + ".atx", e);
            if (!e && size > longest) longest = size, row = r;
        }
    }
    int16_t rect[4];
    if (!list.ItemRect(row, 16, rect)) return {corner.x + 60, corner.y + 10};
    return {corner.x + std::min(int(rect[2]) - 2, int(rect[0]) + 30), corner.y + (rect[1] + rect[3]) / 2};
}

// A screen of the tree no walk of the set has shown yet.
bool Walker::unreached(int32_t code) const {
    const auto& shown = reach_log().shown;
    auto t = shown.find(title_);
    return model_.screens.count(code) && (t == shown.end() || !t->second.count(code));
}

// The commands on show, each as often as a user draws it (back the most).
std::vector<std::string> Walker::commands_shown() {
    std::vector<std::string> shown;
    for (const char* name :
         {"indietro", "indietro", "indietro", "mainmenu", "mainmenu", "indice", "aiuto", "musica", "uscita",
          "uscita-esc", "uscita-tardi", "copia", "stampa", "cerca-avanti", "cerca-indietro"}) {
        platform::Control* c = command(name);
        if (c && c->shown()) shown.push_back(name);
    }
    // On a screen outside the tree (the index, the help pages, the music choice, the album) a
    // user looks a while and goes back: the way out is drawn more often.
    if (outside_tree(s_->g().screen_kind))
        for (const char* name : {"indietro", "indietro", "indietro", "mainmenu", "mainmenu"})
            if (platform::Control* c = command(name); c && c->shown()) shown.push_back(name);
    return shown;
}

Step Walker::draw() {
    Guide& g = s_->g();
    Step s;
    int roll = pick(100);
    // A while on a screen outside the tree is enough: a command takes the user on.
    if (outside_tree(g.screen_kind) && chance(0.25)) roll = 60;
    // At rest, where an item leads to a screen whose open no scheduled input has landed in yet
    // (a wait, as often), or has had it at few moments (a step in four), the step is input
    // scheduled into that open.
    if (settled() && ((roll >= 51 && roll < 80) || roll >= 88)) {
        bool fresh = false, few = false;
        for (const Item& i : open_items()) {
            fresh = fresh || !landed_in(i.salto);
            few = few || untried_moments(i.salto) > 0;
        }
        if ((roll >= 88 && fresh && chance(0.5)) || (few && chance(0.25))) roll = 80;
    }
    // A text that scrolls is read, now and then to its end.
    bool scrolls = false;
    for (int i = 0; i < 4; ++i) scrolls = scrolls || g.main.scrolldown[i].shown();
    if (scrolls && chance(0.06)) roll = 68;
    // A picture shown full size is double-clicked as often as it is clicked.
    if (g.main.fullpict.shown() && roll >= 51 && chance(0.3)) roll = 52;
    if (roll < 16) {
        s.kind = Step::slow_move;
    } else if (roll < 26) {
        s.kind = Step::jump;
    } else if (roll < 33) {
        s.kind = Step::jump_back;
    } else if (roll < 51) {
        s.kind = Step::click;
    } else if (roll < 54) {
        s.kind = Step::double_click;
    } else if (roll < 66) {
        s.kind = Step::command;
    } else if (roll < 70) {
        s.kind = Step::hold;
    } else if (roll < 72) {
        s.kind = Step::thumb;
    } else if (roll < 77) {
        s.kind = Step::drag;
    } else if (roll < 80) {
        s.kind = Step::type;
    } else if (roll < 88) {
        s.kind = Step::later;
    } else {
        s.kind = Step::wait;
    }
    switch (s.kind) {
        case Step::slow_move:
        case Step::jump:
        case Step::jump_back: {
            const harness::Point p = aim();
            s.x = p.x, s.y = p.y;
            break;
        }
        case Step::command: {
            const std::vector<std::string> shown = commands_shown();
            if (shown.empty()) return wait_step();
            s.name = shown[size_t(pick(int(shown.size())))];
            break;
        }
        case Step::hold: {
            std::vector<std::pair<std::string, int>> shown;
            for (int i = 0; i < 4; ++i) {
                if (g.main.scrollup[i].shown()) shown.push_back({"up", i});
                if (g.main.scrolldown[i].shown()) shown.push_back({"down", i}), shown.push_back({"down", i});
            }
            if (shown.empty()) return wait_step();
            const auto& [name, i] = shown[size_t(pick(int(shown.size())))];
            s.name = name, s.n = i;
            static const double kHolds[] = {0.1, 0.5, 2.0, 30.0};
            s.secs = kHolds[pick(4)];
            break;
        }
        case Step::thumb: {
            std::vector<int> shown;
            for (int i = 0; i < 4; ++i)
                if (g.main.ascensore[i].shown()) shown.push_back(i);
            if (shown.empty()) return wait_step();
            s.n = shown[size_t(pick(int(shown.size())))];
            s.y = pick(400) - 150;
            break;
        }
        case Step::drag: {
            // From where the pointer is (a gesture aims at a panorama or the knob first) to a
            // point up to 120 pixels away.
            const harness::Point from = pointer();
            s.x = std::clamp(from.x + pick(241) - 120, 1, 638);
            s.y = std::clamp(from.y + pick(241) - 120, 1, 478);
            break;
        }
        case Step::type: {
            if (!g.main.Text1.shown()) return wait_step();
            static const char* kWords[] = {"Roma", "Venezia", "chiesa", "valle", "zqxw", "la", "Firenze"};
            s.name = kWords[pick(7)];
            break;
        }
        case Step::later:
            return later_step();
        case Step::wait:
            return wait_step();
        default:
            break;
    }
    return s;
}

// Input scheduled for later: a command or a click on a point of interest.
Step Walker::later_step() {
    Step s;
    s.kind = Step::later;
    static const double kLater[] = {0, 0, 0.02, 0.1, 0.3, 0.6, 1.0, 1.5, 2.5, 4.0};
    s.secs = kLater[pick(10)];
    // As often, any moment of the next five seconds (a twentieth of a second apart): the
    // pauses of a build are short and each has its own time.
    if (chance(0.5)) s.secs = (1 + pick(100)) * 0.05;
    // In a build, a command most often: it always has somewhere to go.
    const std::vector<std::string> shown = commands_shown();
    if (!shown.empty() && chance(s.secs <= 0 ? 0.7 : 0.4)) {
        s.name = shown[size_t(pick(int(shown.size())))];
        if (s.name == "uscita-esc" || s.name == "uscita-tardi") s.name = "uscita";
    } else {
        const harness::Point p = aim();
        s.name = "click", s.x = p.x, s.y = p.y;
    }
    return s;
}

// The moments (quarter seconds) of a screen's coming in that scheduled input may be set for:
// those of the longest coming in seen and a little after it, the first five seconds while none
// was seen.
int Walker::moments_of(int32_t code) {
    const auto& seen = reach_log().coming_in[title_];
    auto it = seen.find(code);
    if (it == seen.end()) return 20;
    return std::clamp(int(std::ceil((it->second + 0.5) / 0.25)), 2, 20);
}

// The moments of `code` not tried yet.
int Walker::untried_moments(int32_t code) {
    const auto& tried = reach_log().later_moments[title_];
    auto it = tried.find(code);
    int n = 0;
    for (int q = 0; q < moments_of(code); ++q) n += it == tried.end() || !it->second.count(q);
    return n;
}

// A moment of `code` not tried yet (any, once all were), noted as tried; in seconds.
double Walker::later_moment(int32_t code) {
    auto& tried = reach_log().later_moments[title_][code];
    std::vector<int> fresh;
    for (int q = 0; q < moments_of(code); ++q)
        if (!tried.count(q)) fresh.push_back(q);
    const int q = fresh.empty() ? pick(moments_of(code)) : fresh[size_t(pick(int(fresh.size())))];
    tried.insert(q);
    return q * 0.25 + (1 + pick(5)) * 0.05;
}

// The items of the screen on show that open a screen: its menus' and its hot spots.
std::vector<Item> Walker::open_items() const {
    const Guide& g = s_->g();
    std::vector<Item> items = model_.items(g.screen_kind, g.current_code);
    const std::vector<Item> spots = model_.spots(g.current_code);
    items.insert(items.end(), spots.begin(), spots.end());
    return items;
}

// Whether scheduled input of the set has landed in the open or build of screen `code`.
bool Walker::landed_in(int32_t code) const {
    const auto& landed = reach_log().landed;
    auto t = landed.find(title_);
    return t != landed.end() && t->second.count(code);
}

// Where a drag begins: a panorama's box, the music knob, a thumb; none when nothing on show drags.
std::optional<harness::Point> Walker::drag_start() {
    Guide& g = s_->g();
    std::vector<const platform::Control*> draggable;
    if (g.main.panorama.shown()) draggable.push_back(&g.main.panorama);
    if (g.screen_kind == kind::scelta_musica && g.main.icona_app.exists(0) && g.main.icona_app[0].shown())
        draggable.push_back(&g.main.icona_app[0]);
    for (int i = 0; i < 4; ++i)
        if (g.main.ascensore[i].shown()) draggable.push_back(&g.main.ascensore[i]);
    if (draggable.empty()) return std::nullopt;
    const platform::Control* c = draggable[size_t(pick(int(draggable.size())))];
    const harness::Point p = harness::inside(g, *c, 0, 0);
    const int w = std::max(1, c->Width / 15), h = std::max(1, c->Height / 15);
    return harness::Point{p.x + w / 4 + pick(std::max(1, w / 2)), p.y + h / 4 + pick(std::max(1, h / 2))};
}

// A glide onto one item, a jump onto another and straight back, then a click.
std::vector<Step> Walker::flick(const std::vector<Item>& items) {
    const int n = int(items.size());
    const int i = pick(n);
    int j = pick(n - 1);
    if (j >= i) ++j;
    auto at = [&](const Item& it) {
        if (chance(0.7)) return it.centre();
        const int w = std::max(1, int(it.l) - 2), h = std::max(1, int(it.a) - 2);
        return harness::Point{int(it.x) + 1 + pick(w), int(it.y) + 1 + pick(h)};
    };
    Step onto, flicked, click;
    onto.kind = Step::slow_move;
    const harness::Point a = at(items[size_t(i)]), b = at(items[size_t(j)]);
    onto.x = a.x, onto.y = a.y;
    flicked.kind = Step::jump_back;
    flicked.x = b.x, flicked.y = b.y;
    click.kind = Step::click;
    return {onto, flicked, click};
}

// A glide onto a point of interest (it lights what is there), a jump straight onto an item (the
// one of the screen `own`, where there is one), and a click.
std::vector<Step> Walker::light_and_jump(const std::vector<Item>& items, int32_t own) {
    std::vector<const Item*> owns;
    for (const Item& it : items)
        if (it.salto == own) owns.push_back(&it);
    const Item& to = !owns.empty() ? *owns[size_t(pick(int(owns.size())))] : items[size_t(pick(int(items.size())))];
    harness::Point a = aim();
    // Most often a point of the wide picture below the parent's menu, where its tiles light.
    if (s_->g().screen_kind == kind::menu_zoomroll && chance(0.6)) a = {20 + pick(600), 120 + pick(280)};
    const int w = std::max(1, int(to.l) - 2), h = std::max(1, int(to.a) - 2);
    const harness::Point b =
        chance(0.5) ? to.centre() : harness::Point{int(to.x) + 1 + pick(w), int(to.y) + 1 + pick(h)};
    Step onto, jump, click;
    onto.kind = Step::slow_move;
    onto.x = a.x, onto.y = a.y;
    jump.kind = Step::jump;
    jump.x = b.x, jump.y = b.y;
    click.kind = Step::click;
    return {onto, jump, click};
}

Step Walker::idle_step() {
    Step s;
    s.kind = Step::wait;
    s.secs = -1;
    return s;
}

Step Walker::wait_step() {
    Step s;
    s.kind = Step::wait;
    static const double kWaits[] = {0.0, 0.05, 0.3, 1.0, -1.0, -1.0};
    s.secs = kWaits[pick(6)];
    return s;
}

}  // namespace explore
