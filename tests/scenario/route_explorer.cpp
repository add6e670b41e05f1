#include "scenario/route_explorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>

#include "engine/screen_names.h"
#include "engine/screen_opener.h"
#include "engine/screen_table.h"
#include "guide/guide.h"
#include "harness/scenario.h"
#include "make-demo-title/demo_video_screens.h"

namespace explore {

// ---------------------------------------------------------------- routes

std::string to_text(const Step& s) {
    std::ostringstream o;
    o << char(s.kind);
    switch (s.kind) {
        case Step::slow_move:
        case Step::jump:
        case Step::jump_back:
            o << ' ' << s.x << ' ' << s.y;
            break;
        case Step::click:
        case Step::double_click:
            break;
        case Step::command:
            o << ' ' << s.name;
            break;
        case Step::hold:
            o << ' ' << s.name << ' ' << s.n << ' ' << s.secs;
            break;
        case Step::thumb:
            o << ' ' << s.n << ' ' << s.y;
            break;
        case Step::open:
            o << ' ' << s.n;
            break;
        case Step::wait:
            if (s.secs < 0)
                o << " idle";
            else
                o << ' ' << s.secs;
            break;
    }
    return o.str();
}

std::string to_text(const Route& r) {
    std::string out;
    for (const Step& s : r) out += (out.empty() ? "" : "; ") + to_text(s);
    return out;
}

bool parse_route(const std::string& text, Route& out) {
    out.clear();
    std::istringstream all(text);
    std::string item;
    while (std::getline(all, item, ';')) {
        std::istringstream in(item);
        char k = 0;
        if (!(in >> k)) continue;  // an empty step
        Step s;
        s.kind = Step::Kind(k);
        switch (k) {
            case 'S':
            case 'J':
            case 'B':
                if (!(in >> s.x >> s.y)) return false;
                break;
            case 'C':
            case 'D':
                break;
            case 'K':
                if (!(in >> s.name)) return false;
                break;
            case 'H':
                if (!(in >> s.name >> s.n >> s.secs)) return false;
                break;
            case 'T':
                if (!(in >> s.n >> s.y)) return false;
                break;
            case 'O':
                if (!(in >> s.n)) return false;
                break;
            case 'W': {
                std::string v;
                if (!(in >> v)) return false;
                s.secs = v == "idle" ? -1 : std::stod(v);
                break;
            }
            default:
                return false;
        }
        out.push_back(s);
    }
    return true;
}

// ---------------------------------------------------------------- the title's tables

namespace {

// A rectangle of a table row: hit when x < px < x + l and y < py < y + a.
struct Item {
    int32_t salto = 0;
    double x = 0, y = 0, l = 0, a = 0;
    bool hit(int px, int py) const { return x < px && px < x + l && y < py && py < y + a; }
    harness::Point centre() const { return {int(x + l / 2), int(y + a / 2)}; }
};

struct ScreenInfo {
    int32_t padre = 0;
    std::string tipo;
};

// What the explorer knows of a title: read from its database, never from the engine.
struct Model {
    std::map<int32_t, ScreenInfo> screens;
    std::map<int32_t, int> row_of;  // code -> index of its first row in struttura
    // table -> codice_menu -> rows in the order the database returns them
    std::map<std::string, std::map<int32_t, std::vector<Item>>> tables;

    explicit Model(const std::string& dir) {
        int i = 0;
        for (const auto& r : harness::query(dir, "select codice, padre, tipo from struttura order by rowid")) {
            const int32_t code = std::stoi(r.at("codice"));
            if (!screens.count(code)) {
                screens[code] = {r.at("padre").empty() ? 0 : std::stoi(r.at("padre")), r.at("tipo")};
                row_of[code] = i;
            }
            ++i;
        }
        for (const char* t : {"menu", "menu_icone", "hotspot_menu", "hotspot_menu_padre", "hotspot_menu_nonno",
                              "hotspot_menu_bisnonno"}) {
            auto& table = tables[t];
            for (const auto& r : harness::query(dir, std::string("select * from ") + t)) {
                auto num = [&](const char* k) -> std::optional<double> {
                    auto it = r.find(k);
                    if (it == r.end() || it->second.empty()) return std::nullopt;
                    return std::stod(it->second);
                };
                auto cm = num("codice_menu"), salto = num("salto"), x = num("x"), y = num("y"), l = num("l"),
                     a = num("a");
                // The engine skips a row with an empty field; so does the model.
                if (!cm || !salto || !x || !y || !l || !a) continue;
                table[int32_t(*cm)].push_back({int32_t(*salto), *x, *y, *l, *a});
            }
        }
    }

    const std::vector<Item>& rows(const std::string& table, int32_t code) const {
        static const std::vector<Item> none;
        auto t = tables.find(table);
        if (t == tables.end()) return none;
        auto it = t->second.find(code);
        return it == t->second.end() ? none : it->second;
    }
    int32_t padre(int32_t code) const {
        auto it = screens.find(code);
        return it == screens.end() ? -1 : it->second.padre;
    }
    std::string tipo(int32_t code) const {
        auto it = screens.find(code);
        return it == screens.end() ? "" : it->second.tipo;
    }

    // The rectangle spots of a screen: its own, then its parent's, grandparent's and great-grandparent's.
    std::vector<Item> spots(int32_t code) const {
        std::vector<Item> out = rows("hotspot_menu", code);
        if (code == 0) return out;
        int32_t c = code;
        for (const char* t : {"hotspot_menu_padre", "hotspot_menu_nonno", "hotspot_menu_bisnonno"}) {
            if (!screens.count(c)) break;
            c = padre(c);
            if (c > 0) {
                const auto& more = rows(t, c);
                out.insert(out.end(), more.begin(), more.end());
            }
            if (!screens.count(c)) break;
        }
        return out;
    }

    // The code of the ancestor whose menu a screen of `kind` and layout key `tipo` shows beside
    // its content (the parent for "...+menu", then one more level for each of "padre", "nonno",
    // "bisnonno"); -1 when the screen shows none.
    int32_t ancestor_menu(const std::string& kind, int32_t code, const std::string& tipo) const {
        static const std::set<std::string> panorama_keys = {
            "panorama+menu",        "videoaudio+panorama+menu",      "videoaudio+panorama+menupadre",
            "videoaudio+menupadre", "videoaudio+panorama+menunonno", "videoaudio+panorama+menubisnonno"};
        static const std::set<std::string> card_keys = {"testo+menupadre", "testo+menunonno", "testo+menubisnonno"};
        bool shows = false;
        if (kind == kind::panorama) shows = panorama_keys.count(tipo) > 0;
        if (kind == kind::scheda_video) shows = panorama_keys.count(tipo) > 0 && tipo != "panorama+menu";
        if (kind == kind::scheda_testoimg) shows = card_keys.count(tipo) > 0;
        if (!shows) return -1;
        auto ends = [&](const char* tail) {
            const std::string t(tail);
            return tipo.size() >= t.size() && tipo.compare(tipo.size() - t.size(), t.size(), t) == 0;
        };
        int up = 1;
        if (ends("menupadre")) up = 2;
        if (ends("menunonno")) up = 3;
        if (ends("menubisnonno")) up = 4;
        int32_t c = code;
        for (int i = 0; i < up && c > 0; ++i) c = padre(c);
        return c;
    }

    // The items that a click on the screen (kind, code) may open, in the order the engine tests them.
    std::vector<Item> items(const std::string& kind, int32_t code) const {
        const std::string t = tipo(code);
        if (kind == kind::mainmenu) return rows("menu", 0);
        if (kind == kind::menu) return rows("menu", code);
        if (kind == kind::menu_icone && t != layout::Brund_mappamenuicone) return rows("menu_icone", code);
        const int32_t a = ancestor_menu(kind, code, t);
        if (a >= 0) return rows("menu", a);
        return {};
    }
};

// ---------------------------------------------------------------- the rich title

// The copy of the demo that adds what the demo lacks: a panorama whose menu holds
// its parent, a text card, a panorama and a video card on each layout of an ancestor's
// menu, a long text, and the icon menus' fly-in (the INI switch `fast` off).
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
        "(700, 70111, 372, 278, 240, 40, 1, 0, 40, 240, 40, 372, 278);";
    if (const std::string e = harness::run_sql(dir, sql); !e.empty()) ADD_FAILURE() << "rich title: " << e;
    // The icon menus build themselves icon by icon.
    harness::set_ini(dir, "fast", "1");
    // A long text: Roma's, forty times over.
    const std::string roma = dir + "/media/text/1011.atx";
    std::ifstream in(roma, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string longer;
    for (int i = 0; i < 40; ++i) longer += text;
    harness::replace_file(roma, longer);
    return dir;
}

}  // namespace

const char* title_name(Title t) { return t == Title::demo ? "demo" : "rich"; }

std::string title_dir(Title t) {
    // A guide started on a copy removes the copy when it ends: each walk makes its own.
    return t == Title::demo ? harness::demo_title_dir() : make_rich_title();
}

// ---------------------------------------------------------------- the walk

namespace {

double now_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// The kinds of cards whose text pane and list a forward open shows from the top.
bool is_card(const std::string& kind) { return kind.rfind("scheda", 0) == 0; }

// A control on show, by name and index.
std::string control_name(const platform::Control& c) {
    return c.Name + (c.Index >= 0 ? "(" + std::to_string(c.Index) + ")" : "");
}

struct OpenRecord {
    std::string kind;
    int32_t code = 0;
    uint64_t generation = 0;
    bool forward = true;  // not opened by a back step
    double at = 0;        // virtual time of the open
    bool built = false;
    bool from_list = false;  // opened by a click on a row of the text list
};

class Walker {
public:
    Walker(Title t, uint64_t seed)
        : title_(t),
          dir_(title_dir(t)),
          model_(model_of(t, dir_)),
          rng_(seed),
          s_(std::make_unique<harness::Scenario>(dir_)) {
        hook_kinds();
    }

    std::optional<Finding> start() {
        s_->start();
        hook_kinds();
        s_->advance(1.0);
        settle(10.0);
        return take();
    }

    // One random step from what is on the stage, walked and checked.
    // One gesture: a step drawn from what is on the stage; a click mostly aimed first (a glide
    // or a jump onto a point of interest); then, as often as not, time until the screen is idle.
    std::optional<Finding> random_step(Route& route) {
        std::vector<Step> gesture;
        if (route.empty() && chance(0.5)) {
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
            const std::vector<int32_t>& from = !beside.empty() && chance(0.5) ? beside : codes;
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
        // On a screen with a menu, now and then the impatient user's flick: onto an item, straight
        // onto another and back, and a click; most often where an ancestor's menu stands beside the
        // content, whose items the pointer crosses on its way to the screen's own.
        if (settled()) {
            Guide& g = s_->g();
            const std::vector<Item> items = model_.items(g.screen_kind, g.current_code);
            const bool beside = model_.ancestor_menu(g.screen_kind, g.current_code, model_.tipo(g.current_code)) >= 0;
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
        const Step s = draw();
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

    std::optional<Finding> run(const Step& step) {
        Guide& g = s_->g();
        const Before b = before();
        ++step_index_;
        StepWatch watch(*this, step);
        switch (step.kind) {
            case Step::slow_move:
                glide(step.x, step.y);
                break;
            case Step::jump:
                s_->move(step.x, step.y);
                break;
            case Step::jump_back: {
                const harness::Point from = pointer();
                s_->move(step.x, step.y);
                pending_input_ = pending();
                s_->move(from);
                break;
            }
            case Step::click:
            case Step::double_click: {
                const harness::Point p = pointer();
                from_list_ = s_->control_at(p) == &g.main.lista_testo;
                // The second press of a double click opens nothing: no click is expected of it.
                const bool second = press(p);
                const std::optional<Expect> expect = second ? std::nullopt : expected_click(p);
                const size_t opens = opens_.size();
                s_->click(p);
                if (expect) check_click(*expect, opens, p);
                if (step.kind == Step::double_click) {
                    pending_input_ = pending();
                    press(p);
                    s_->click(p);
                }
                break;
            }
            case Step::command:
                // The click lands where the label is; a picture on show over the whole screen
                // covers the bar, and the click then goes to it.
                if (platform::Control* label = command(step.name)) {
                    if (label->shown()) {
                        const harness::Point p = harness::label_point(g, *label);
                        command_reached_ = !press(p) && s_->control_at(p) == label;
                        s_->click(p);
                    }
                }
                break;
            case Step::hold:
                if (platform::Control* a = arrow(step.name, step.n); a && a->shown()) {
                    const double x = a->form_x_px() + a->Width / 30.0, y = a->form_y_px() + a->Height / 30.0;
                    s_->rt().pointer_move(x, y);
                    first_press_ = false;  // a held press makes no double click with the next
                    s_->rt().pointer_down(x, y);
                    pending_input_ = false;  // the time held lets builds end: a release is no open
                    pass(step.secs);
                    s_->rt().pointer_up(x, y);
                    s_->rt().loop().do_events();
                }
                break;
            case Step::thumb:
                if (step.n >= 0 && step.n < 4 && g.main.ascensore[step.n].shown()) {
                    platform::Control& t = g.main.ascensore[step.n];
                    double x = t.form_x_px() + t.Width / 30.0, y = t.form_y_px() + t.Height / 30.0;
                    s_->rt().pointer_move(x, y);
                    first_press_ = false;  // a drag makes no double click with the next press
                    s_->rt().pointer_down(x, y);
                    s_->rt().loop().do_events();
                    const int parts = 4;
                    for (int i = 1; i <= parts; ++i) {
                        s_->rt().pointer_move(x, y + step.y * i / double(parts));
                        s_->rt().loop().do_events();
                    }
                    s_->rt().pointer_up(x, y + step.y);
                    s_->rt().loop().do_events();
                }
                break;
            case Step::open:
                jump_to_code(g, step.n);
                break;
            case Step::wait:
                if (step.secs < 0) {
                    settle(20.0);
                    // A user who waits for the guide clicks next as a new click, not as the
                    // second of a double click.
                    const double since = s_->rt().loop().now() - first_press_at_;
                    if (first_press_ && since < platform::kDoubleClickSeconds)
                        pass(platform::kDoubleClickSeconds - since);
                    first_press_ = false;
                } else
                    pass(step.secs);
                break;
        }
        after(b, step);
        if (trace_) {
            std::printf("  %-18s -> %s %d, input %d, history %d, target %d, under %s, text at %d px, opens %zu%s\n",
                        to_text(step).c_str(), g.screen_kind.c_str(), int(g.current_code), int(g.input_ready),
                        int(g.history_count), int(g.hovered_target), under_name().c_str(),
                        int(g.main.testo[0].ScrollTop() / 15), opens_.size(), pending() ? ", build pending" : "");
        }
        return take();
    }

    // The control under the pointer, for the trace.
    std::string under_name() {
        const platform::Control* c = s_->control_at(pointer());
        return c ? control_name(*c) : "nothing";
    }

    // Lets the guide come to rest (nothing pending), then checks that no open is stuck.
    std::optional<Finding> finish() {
        settle(20.0);
        check_bound(true);
        return take();
    }

private:
    // ---------------- the guide observed

    static const Model& model_of(Title t, const std::string& dir) {
        static std::map<Title, std::unique_ptr<Model>> models;
        auto& m = models[t];
        if (!m) m = std::make_unique<Model>(dir);
        return *m;
    }

    // Every open and build of every kind is noted on its way through the kinds' records. A kind
    // registered again (at start-up, or by a screen) gets its hooks again before the next step.
    struct OpenHook {
        Walker* w;
        std::function<void(Guide&)> open;
        std::string kind;
        void operator()(Guide& gg) const { w->opening(gg, open, kind); }
    };
    struct BuildHook {
        Walker* w;
        std::function<void(Guide&)> build;
        std::string kind;
        void operator()(Guide& gg) const { w->building(gg, build, kind); }
    };

    void hook_kinds() {
        Guide& g = s_->g();
        for (auto& [name, record] : g.screen_kinds) {
            if (record.open && record.open.target_type() != typeid(OpenHook))
                record.open = OpenHook{this, record.open, name};
            if (record.build && record.build.target_type() != typeid(BuildHook))
                record.build = BuildHook{this, record.build, name};
        }
    }

    void opening(Guide& gg, const std::function<void(Guide&)>& open, const std::string& kind) {
        OpenRecord r;
        r.kind = kind;
        r.code = gg.current_code;
        r.generation = gg.screen_generation;
        r.forward = gg.history_count >= history_at_step_;
        r.at = gg.rt.loop().now();
        r.from_list = from_list_;
        // A kind with no build is done once its open has run.
        r.built = !gg.screen_kinds[kind].build;
        // The screen on show is the last one opened: an open while it waits for its build, in
        // a step that began while it waited, is input taken too early.
        if (pending_input_ && !inside_build_ && !opens_.empty() && !opens_.back().built) {
            note("input taken while a screen was being built: " + kind + " " + std::to_string(r.code) +
                 " opened while " + opens_.back().kind + " " + std::to_string(opens_.back().code) +
                 " waited for its build");
        }
        opens_.push_back(r);
        const size_t at = opens_.size() - 1;
        opening_.push_back(at);
        open(gg);
        opening_.pop_back();
        // The open routine may set the code itself (the main menu's is 0), and takes a
        // generation of its own for the screen it opens.
        if (opens_.size() == at + 1) {
            opens_[at].code = gg.current_code;
            opens_[at].generation = gg.screen_generation;
        }
        hook_kinds();
    }

    void building(Guide& gg, const std::function<void(Guide&)>& build, const std::string& kind) {
        const uint64_t generation = gg.screen_generation;
        // A build that runs inside its open (the background already on show) is that open's.
        if (!opening_.empty()) opens_[opening_.back()].generation = generation;
        ++inside_build_;
        build(gg);
        --inside_build_;
        for (OpenRecord& r : opens_)
            if (r.generation == generation) r.built = true;
        if (gg.screen_generation == generation && gg.screen_kind == kind) built(kind);
    }

    // What an open waiting for its build is, or "".
    std::string pending_what() const {
        for (const OpenRecord& r : opens_)
            if (!r.built && r.generation == s_->g().screen_generation) return r.kind + " " + std::to_string(r.code);
        return "";
    }
    bool pending() const { return !pending_what().empty(); }

    // The latest open of the screen on show, or none.
    const OpenRecord* open_on_show() const {
        for (auto it = opens_.rbegin(); it != opens_.rend(); ++it)
            if (it->generation == s_->g().screen_generation) return &*it;
        return nullptr;
    }

    // A screen has been built: what it shows is checked.
    void built(const std::string& kind) {
        Guide& g = s_->g();
        const OpenRecord* open = open_on_show();
        if (!open) return;
        // A card opened forward shows its text from the first line and its list from the first
        // row: checked now and once the step that built it is over (the text may come after).
        if (is_card(kind) && open->forward) {
            check_card_top();
            card_due_ = g.screen_generation;
        }
        check_leftovers(kind);
    }

    void check_card_top() {
        Guide& g = s_->g();
        const std::string kind = g.screen_kind;
        for (int i = 0; i < 4; ++i) {
            platform::RichText& pane = g.main.testo[i];
            if (pane.shown() && pane.ScrollTop() != 0)
                note("a card opened forward does not show its text from the first line: " + kind + " " +
                     std::to_string(g.current_code) + ", testo(" + std::to_string(i) + ") scrolled " +
                     std::to_string(pane.ScrollTop() / 15) + " px");
        }
        // The open's own record says whether a row of the list opened the card: its build may end
        // steps later.
        const OpenRecord* open = open_on_show();
        if (g.main.lista_testo.shown() && g.main.lista_testo.TopIndex() != 0 && !(open && open->from_list))
            note("a card opened forward does not show its list from the first row: " + kind + " " +
                 std::to_string(g.current_code) + ", first row in view " +
                 std::to_string(g.main.lista_testo.TopIndex()));
    }

    // Controls that belong to some kinds of screens only: once another screen is built, none is on show.
    void check_leftovers(const std::string& kind) {
        Guide& g = s_->g();
        struct Owner {
            const platform::Control* control;
            std::function<bool(const std::string&)> owns;
        };
        auto any_of = [](std::set<std::string> kinds) {
            return [kinds](const std::string& k) { return kinds.count(k) > 0; };
        };
        const bool text_menu = current_layout_key(g) == layout::menudoppio_testo;
        auto reads_text = [text_menu](const std::string& k) {
            return is_card(k) || k == kind::indice || (k == kind::menu && text_menu);
        };
        const std::vector<Owner> owners = {
            // The parent's piece shows only while the pointer is over the parent's item: every build
            // leaves it hidden.
            {&g.main.fx_roll3, [](const std::string&) { return false; }},
            {&g.main.listaindice, any_of({kind::indice})},
            // The album keeps the index's search box on show, off the screen's right edge, for the keys.
            {&g.main.Text1, any_of({kind::indice, kind::album})},
            {&g.main.lista_album, any_of({kind::album})},
            {&g.main.sf_album, any_of({kind::album})},
            {&g.main.panorama, any_of({kind::panorama})},
            {&g.main.fullpict, [](const std::string&) { return false; }},
            {&g.main.tenda1, [](const std::string&) { return false; }},
            {&g.main.tenda2, [](const std::string&) { return false; }},
            {&g.main.tenda3, [](const std::string&) { return false; }},
            {&g.main.tenda4, [](const std::string&) { return false; }},
            // Copy and print: the cards, the index and the menu that shows a text of its own.
            {&g.main.lbl_copia, reads_text},
            {&g.main.lbl_stampa, reads_text},
            {&g.main.lbl_mainmenu, [](const std::string& k) { return k != kind::mainmenu; }},
        };
        // The screens that show no text pane and no text list of their own.
        static const std::set<std::string> textless = {kind::mainmenu, kind::mappa,        kind::menu_icone,
                                                       kind::panorama, kind::album,        kind::help,
                                                       kind::mondo,    kind::scelta_musica};
        for (int i = 0; i < 4; ++i)
            if (g.main.testo[i].shown() && textless.count(kind))
                note("left on show: testo(" + std::to_string(i) + ") over " + kind + " " +
                     std::to_string(g.current_code));
        if (g.main.lista_testo.shown() && textless.count(kind))
            note("left on show: lista_testo over " + kind + " " + std::to_string(g.current_code));
        for (const Owner& o : owners)
            if (o.control->shown() && !o.owns(kind))
                note("left on show: " + control_name(*o.control) + " over " + kind + " " +
                     std::to_string(g.current_code));
    }

    struct Before {
        int16_t history = 0;
        bool settled = false;
        int32_t code = 0;
        std::string kind;
        size_t opens = 0;
    };

    Before before() {
        Guide& g = s_->g();
        hook_kinds();
        // A screen complete by the engine's own flags, whose build routine did not run (a
        // build skipped on purpose), is built.
        if (!opens_.empty() && g.input_ready == 1 && g.build_pending == 0 &&
            opens_.back().generation == g.screen_generation)
            opens_.back().built = true;
        history_at_step_ = g.history_count;
        Before b{g.history_count, settled(), g.current_code, g.screen_kind, opens_.size()};
        pending_input_ = pending();
        return b;
    }

    // The explorer's own account of double clicks: a left press less than kDoubleClickSeconds
    // after a first press and within kDoubleClickPixels of it is the second of a double click.
    // Returns whether the press at p is one; a third press begins anew.
    bool press(harness::Point p) {
        const double now = s_->rt().loop().now();
        const bool second = first_press_ && now - first_press_at_ < platform::kDoubleClickSeconds &&
                            std::abs(p.x - first_press_point_.x) <= platform::kDoubleClickPixels &&
                            std::abs(p.y - first_press_point_.y) <= platform::kDoubleClickPixels;
        first_press_ = !second;
        first_press_at_ = now;
        first_press_point_ = p;
        return second;
    }
    bool first_press_ = false;
    double first_press_at_ = 0;
    harness::Point first_press_point_;

    void after(const Before& b, const Step& step) {
        Guide& g = s_->g();
        pending_input_ = false;
        const bool input = step.kind != Step::wait;
        // No user action puts one screen in the history twice: the entries an action adds are
        // distinct, and one click adds one at most (a double click is two clicks).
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
            if (g.history_count - b.history > most ||
                (!reopened_twice && int(added.size()) < g.history_count - b.history))
                note("one action added " + std::to_string(g.history_count - b.history) + " history entries (" +
                     to_text(step) + " on " + b.kind + " " + std::to_string(b.code) + ")");
        }
        // The back command right after a forward open brings back the screen before it.
        if (step.kind == Step::command && step.name == "indietro" && command_reached_ && b.settled && back_to_) {
            bool opened = false;
            for (size_t i = b.opens; i < opens_.size(); ++i) {
                if (opens_[i].forward) continue;
                opened = true;
                // The main menu takes its code 0 in its build: it is known by its kind.
                const bool same = back_to_->kind == kind::mainmenu ? opens_[i].kind == kind::mainmenu
                                                                   : opens_[i].code == back_to_->code;
                if (!same)
                    note("back after the forward open of " + std::to_string(back_from_) + " from " + back_to_->kind +
                         " " + std::to_string(back_to_->code) + " opened " + opens_[i].kind + " " +
                         std::to_string(opens_[i].code));
                break;
            }
            if (!opened)
                note("back after the forward open of " + std::to_string(back_from_) +
                     " opened nothing (the screen before was " + back_to_->kind + " " + std::to_string(back_to_->code) +
                     ")");
        }
        // What the next back brings: the screen before a forward open that added an entry.
        if (opens_.size() > b.opens) {
            back_to_.reset();
            if (input && b.settled && g.history_count == b.history + 1 && opens_[b.opens].forward) {
                back_to_ = Before{b};
                back_from_ = opens_[b.opens].code;
            }
        } else if (g.history_count != b.history) {
            // An entry taken or added within the screen (a card's own menu turns its page in
            // place): the next back undoes that, not the open before it.
            back_to_.reset();
        }
        // The check of a card built during the step, unless the step itself scrolled it.
        if (card_due_ && *card_due_ == g.screen_generation && step.kind != Step::hold && step.kind != Step::thumb)
            check_card_top();
        card_due_.reset();
        from_list_ = false;
        command_reached_ = false;
        check_bound(false);
    }

    // Every open reaches its build within a bound of virtual time.
    void check_bound(bool at_end) {
        Guide& g = s_->g();
        const double limit = 30.0;
        for (const OpenRecord& r : opens_)
            if (!r.built && r.generation == g.screen_generation && (at_end || g.rt.loop().now() - r.at > limit) &&
                g.rt.loop().now() - r.at > limit / 2)
                note("the open of " + r.kind + " " + std::to_string(r.code) + " has not reached its build after " +
                     std::to_string(int(g.rt.loop().now() - r.at)) + " s");
    }

    bool settled() const {
        const Guide& g = s_->g();
        return g.input_ready == 1 && g.build_pending == 0 && !pending() && g.menu_intro_running == 0;
    }

    // ---------------- clicks

    struct Expect {
        int32_t target = 0;
        std::string on;  // the screen clicked
    };

    // What a click at p must open, from the title's tables, when the screen is at rest and the
    // click reaches the window or a lit piece.
    std::optional<Expect> expected_click(harness::Point p) {
        Guide& g = s_->g();
        if (!settled()) return std::nullopt;
        const std::vector<Item> items = model_.items(g.screen_kind, g.current_code);
        if (items.empty()) return std::nullopt;
        const platform::Control* under = s_->control_at(p);
        const bool card = is_card(g.screen_kind);
        // fx_roll2 is a button of its own on the cards (the narration switch): not a piece of the menu.
        if (under != &g.main && under != &g.main.sfondo && under != &g.main.fx_roll1 && under != &g.main.fx_roll3 &&
            !(under == &g.main.fx_roll2 && !card))
            return std::nullopt;
        const std::string on = g.screen_kind + " " + std::to_string(g.current_code);
        for (const Item& i : model_.spots(g.current_code))
            if (i.hit(p.x, p.y)) return Expect{i.salto, on};
        for (const Item& i : items)
            if (i.hit(p.x, p.y)) return Expect{i.salto, on};
        return std::nullopt;
    }

    void check_click(const Expect& e, size_t opens_before, harness::Point p) {
        const std::string where = " (click at " + std::to_string(p.x) + "," + std::to_string(p.y) + " on " + e.on + ")";
        if (e.target == -100) return;  // the narration switch opens no screen
        if (opens_.size() == opens_before) {
            note("a click on the item of " + std::to_string(e.target) + " opened nothing" + where);
            return;
        }
        const OpenRecord& r = opens_[opens_before];
        if (e.target == 55555 ? r.kind != kind::mondo : r.code != e.target)
            note("a click on the item of " + std::to_string(e.target) + " opened " + r.kind + " " +
                 std::to_string(r.code) + where);
    }

    // ---------------- drawing a step from the stage

    harness::Point pointer() const {
        const Guide& g = s_->g();
        return {int(std::lround(s_->rt().pointer_x() - g.stage_left / 15.0)),
                int(std::lround(s_->rt().pointer_y() - g.stage_top / 15.0))};
    }

    platform::Control* command(const std::string& name) {
        auto& m = s_->g().main;
        if (name == "aiuto") return &m.lbl_aiuto;
        if (name == "indice") return &m.lbl_indice;
        if (name == "indietro") return &m.lbl_indietro;
        if (name == "mainmenu") return &m.lbl_mainmenu;
        if (name == "musica") return &m.lbl_sceltamusica;
        if (name == "uscita") return &m.lbl_uscita;
        if (name == "copia") return &m.lbl_copia;
        if (name == "stampa") return &m.lbl_stampa;
        return nullptr;
    }

    platform::Control* arrow(const std::string& name, int i) {
        auto& m = s_->g().main;
        if (i < 0 || i >= 4) return nullptr;
        if (name == "up") return &m.scrollup[i];
        if (name == "down") return &m.scrolldown[i];
        return nullptr;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // A point of interest on the stage: an item of the screen's tables, a control the user
    // may aim at, or the bare window.
    harness::Point aim() {
        Guide& g = s_->g();
        std::vector<harness::Point> points;
        auto add_item = [&](const Item& i) {
            // Mostly the middle; at times anywhere inside.
            if (chance(0.7)) {
                points.push_back(i.centre());
            } else {
                const int w = std::max(1, int(i.l) - 2), h = std::max(1, int(i.a) - 2);
                points.push_back({int(i.x) + 1 + pick(w), int(i.y) + 1 + pick(h)});
            }
        };
        for (const Item& i : model_.items(g.screen_kind, g.current_code)) add_item(i);
        for (const Item& i : model_.spots(g.current_code)) add_item(i);
        // Ancestors' menus of the screen on show, and the items that a lit piece covers.
        std::vector<const platform::Control*> controls;
        auto& m = g.main;
        for (const platform::Control* c :
             {static_cast<const platform::Control*>(&m.fx_roll1), static_cast<const platform::Control*>(&m.fx_roll2),
              static_cast<const platform::Control*>(&m.fx_roll3), static_cast<const platform::Control*>(&m.video),
              static_cast<const platform::Control*>(&m.panorama), static_cast<const platform::Control*>(&m.mondo),
              static_cast<const platform::Control*>(&m.next_scheda),
              static_cast<const platform::Control*>(&m.previous_scheda),
              static_cast<const platform::Control*>(&m.scrollnext),
              static_cast<const platform::Control*>(&m.scrollprevious),
              static_cast<const platform::Control*>(&m.lista_testo),
              static_cast<const platform::Control*>(&m.didascalia)})
            if (c->shown()) controls.push_back(c);
        for (int i = 0; i <= m.icona_app.ubound(); ++i)
            if (m.icona_app.exists(i) && m.icona_app[i].shown()) controls.push_back(&m.icona_app[i]);
        for (int i = 0; i <= m.icona.ubound(); ++i)
            if (m.icona.exists(i) && m.icona[i].shown()) controls.push_back(&m.icona[i]);
        for (const platform::Control* c : controls) {
            const harness::Point p = harness::inside(g, *c, 0, 0);
            const int w = std::max(1, c->Width / 15), h = std::max(1, c->Height / 15);
            points.push_back({p.x + w / 2, p.y + h / 2});
        }
        if (points.empty() || chance(0.1)) points.push_back({20 + pick(600), 40 + pick(400)});
        harness::Point p = points[size_t(pick(int(points.size())))];
        p.x = std::clamp(p.x, 1, 638);
        p.y = std::clamp(p.y, 1, 478);
        return p;
    }

    Step draw() {
        Guide& g = s_->g();
        Step s;
        const int roll = pick(100);
        if (roll < 20) {
            s.kind = Step::slow_move;
        } else if (roll < 32) {
            s.kind = Step::jump;
        } else if (roll < 42) {
            s.kind = Step::jump_back;
        } else if (roll < 60) {
            s.kind = Step::click;
        } else if (roll < 64) {
            s.kind = Step::double_click;
        } else if (roll < 76) {
            s.kind = Step::command;
        } else if (roll < 82) {
            s.kind = Step::hold;
        } else if (roll < 85) {
            s.kind = Step::thumb;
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
                std::vector<std::string> shown;
                for (const char* name : {"indietro", "indietro", "indietro", "mainmenu", "indice", "aiuto", "musica"}) {
                    platform::Control* c = command(name);
                    if (c && c->shown()) shown.push_back(name);
                }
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
            case Step::wait:
                return wait_step();
            default:
                break;
        }
        return s;
    }

    // A glide onto one item, a jump onto another and straight back, then a click.
    std::vector<Step> flick(const std::vector<Item>& items) {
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

    static Step idle_step() {
        Step s;
        s.kind = Step::wait;
        s.secs = -1;
        return s;
    }

    Step wait_step() {
        Step s;
        s.kind = Step::wait;
        static const double kWaits[] = {0.0, 0.05, 0.3, 1.0, -1.0, -1.0};
        s.secs = kWaits[pick(6)];
        return s;
    }

    // ---------------- time and motion

    void pass(double secs) {
        if (secs <= 0) {
            s_->rt().loop().do_events();
            return;
        }
        s_->advance(secs);
    }

    // Until nothing waits for its build and input is let through, for `limit` seconds at most.
    void settle(double limit) {
        Guide& g = s_->g();
        s_->advance_until([&] { return settled() || g.program_ending == 1; }, limit);
    }

    void glide(int x, int y) {
        const harness::Point from = pointer();
        const double dx = x - from.x, dy = y - from.y;
        const int n = std::max(1, int(std::hypot(dx, dy) / 12));
        for (int i = 1; i <= n; ++i) {
            pending_input_ = pending();
            s_->move(int(std::lround(from.x + dx * i / n)), int(std::lround(from.y + dy * i / n)));
            s_->advance(0.01);
        }
    }

    // ---------------- windows that wait for the user

    // A window that waits for the user over the guide (the in-depth text of a card, a message
    // box) holds the step that opened it until it goes: while a step runs, the walker looks every
    // quarter of a second, reads such a window for a moment and closes it as a user does (a click
    // on the text; the box's own button). A step that holds the guide far longer than its own time
    // is a hang: it is a finding, and the guide is asked to end so that the walk can report it.
    class StepWatch {
    public:
        StepWatch(Walker& w, const Step& step)
            : w_(w),
              started_(w.s_->rt().loop().now()),
              own_(step.kind == Step::wait && step.secs < 0 ? 20.0 : step.secs) {
            arm();
        }
        ~StepWatch() { w_.s_->rt().loop().cancel(id_); }
        StepWatch(const StepWatch&) = delete;
        StepWatch& operator=(const StepWatch&) = delete;

    private:
        static constexpr double kLook = 0.25, kRead = 0.5, kHang = 60.0;
        void arm() {
            id_ = w_.s_->rt().loop().schedule_in(kLook, [this] { look(); });
        }
        void look() {
            Guide& g = w_.s_->g();
            platform::Runtime& rt = w_.s_->rt();
            const double now = rt.loop().now();
            if (now - started_ > own_ + kHang) {
                w_.note("a step held the guide for " + std::to_string(int(now - started_)) + " s (" + g.screen_kind +
                        " " + std::to_string(g.current_code) + ")");
                rt.loop().request_quit();
                return;
            }
            const platform::Form* up = g.approfondimento.is_shown() ? static_cast<platform::Form*>(&g.approfondimento)
                                       : g.notfound.is_shown()      ? &g.notfound
                                                                    : nullptr;
            if (!up) {
                up_since_.reset();
            } else if (!up_since_) {
                up_since_ = now;
            } else if (now - *up_since_ >= kRead) {
                // The in-depth text closes on a click anywhere on it; the message box on its button
                // ("Resta" on the exit question, "OK" on the others).
                double x = up->Left / 15.0 + up->Width / 30.0, y = up->Top / 15.0 + up->Height / 30.0;
                if (up == &g.notfound) {
                    x = up->Left / 15.0 + (g.message_box_kind == 5 ? 287 : 215);
                    y = up->Top / 15.0 + 90;
                }
                rt.pointer_move(x, y);
                w_.first_press_ = false;  // on a form of its own: no double click with the next press
                rt.pointer_down(x, y);
                rt.pointer_up(x, y);
                up_since_.reset();
            }
            arm();
        }
        Walker& w_;
        double started_, own_;
        platform::EventLoop::Id id_{};
        std::optional<double> up_since_;
    };

    // ---------------- findings

    void note(const std::string& what) {
        if (!finding_) finding_ = Finding{what, step_index_ == 0 ? 0 : step_index_ - 1};
    }
    std::optional<Finding> take() { return finding_; }

    Title title_;
    std::string dir_;
    const Model& model_;
    std::mt19937_64 rng_;
    std::unique_ptr<harness::Scenario> s_;
    std::vector<OpenRecord> opens_;
    std::vector<size_t> opening_;  // the opens under way, innermost last
    std::optional<Finding> finding_;
    size_t step_index_ = 0;
    int16_t history_at_step_ = 0;
    bool pending_input_ = false;
    int inside_build_ = 0;
    // GUIDA_EXPLORE_TRACE=1: each step and the screen it leaves on show.
    const bool trace_ = std::getenv("GUIDA_EXPLORE_TRACE") != nullptr;
    std::optional<Before> back_to_;
    std::optional<uint64_t> card_due_;  // the generation of a card built forward in this step
    int32_t back_from_ = 0;
    bool from_list_ = false;        // the step clicked a row of the card's list
    bool command_reached_ = false;  // the step's click reached the command label
};

}  // namespace

std::optional<Finding> walk(Title t, uint64_t seed, int steps, Route& route) {
    route.clear();
    Walker w(t, seed);
    if (auto f = w.start()) return f;
    while (route.size() < size_t(steps))
        if (auto f = w.random_step(route)) return f;
    return w.finish();
}

std::optional<Finding> replay(Title t, const Route& route) {
    Walker w(t, 0);
    if (auto f = w.start()) return f;
    for (const Step& s : route)
        if (auto f = w.run(s)) return f;
    return w.finish();
}

Route shrink(Title t, const Route& route, const Finding& found, double seconds) {
    const std::string kind = found.what.substr(0, found.what.find(':'));
    const double until = now_seconds() + seconds;
    Route best(route.begin(), route.begin() + std::min(route.size(), found.step + 1));
    auto still = [&](const Route& r) {
        auto f = replay(t, r);
        return f && f->what.substr(0, f->what.find(':')) == kind;
    };
    for (size_t chunk = std::max<size_t>(1, best.size() / 2); chunk >= 1 && now_seconds() < until; chunk /= 2) {
        for (size_t i = 0; i + chunk <= best.size() && now_seconds() < until;) {
            Route tried = best;
            tried.erase(tried.begin() + long(i), tried.begin() + long(i + chunk));
            if (!tried.empty() && still(tried))
                best = tried;
            else
                i += chunk;
        }
        if (chunk == 1) break;
    }
    return best;
}

}  // namespace explore
