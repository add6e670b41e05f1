// Random routes through the guide, each step checked against what must always
// hold (scenario/route_explorer.h). Fixed seeds with a bounded number of steps
// run in every build; scripts/explore.sh runs random seeds for as long as it is
// given. From the command line:
//   GUIDA_EXPLORE_SEED=N GUIDA_EXPLORE_STEPS=M   one walk of M steps from seed N
//   GUIDA_EXPLORE_SECONDS=S                      random seeds for S seconds of wall time
//   GUIDA_EXPLORE_ROUTE="S 372 148; C; W idle"    replays a route
//   GUIDA_EXPLORE_TITLE=demo|rich|pieces         the title of those runs (default: demo and rich)
//   GUIDA_EXPLORE_SHRINK=S                       seconds to shrink a failing route (default 20; 0: none)
// A failure prints the seed and the route (shrunk) that replays it.
#include "scenario/route_explorer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using explore::Route;
using explore::Title;

// Each line of the walks (and of their trace) reaches a file or a pipe as it is written: a run
// redirected and cut short loses none. Set before main, ahead of any output.
const bool line_buffered = [] { return std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ) == 0; }();

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// When the walk set began (a finding says how long into the set it came).
double set_start = 0;

// Walks one seed; on a finding, shrinks the route and fails with a line that replays it.
bool walk_and_report(Title t, uint64_t seed, int steps) {
    Route route;
    const double start = wall_seconds();
    const auto found = explore::walk(t, seed, steps, route);
    const double took = wall_seconds() - start;
    if (!found) {
        std::printf("explore %s seed %llu: %zu steps clean in %.1f s\n", explore::title_name(t),
                    static_cast<unsigned long long>(seed), route.size(), took);
        return true;
    }
    const double shrink_for = env("GUIDA_EXPLORE_SHRINK") ? std::atof(env("GUIDA_EXPLORE_SHRINK")) : 20.0;
    const Route shrunk = shrink_for > 0 ? explore::shrink(t, route, *found, shrink_for) : route;
    ADD_FAILURE() << found->what << "\n  title " << explore::title_name(t) << ", seed " << seed << ", found at step "
                  << found->step + 1 << " in " << took << " s (" << wall_seconds() - set_start
                  << " s into the set)\n  route: " << explore::to_text(route) << "\n  shrunk (" << shrunk.size()
                  << " steps): GUIDA_EXPLORE_TITLE=" << explore::title_name(t) << " GUIDA_EXPLORE_ROUTE=\""
                  << explore::to_text(shrunk) << "\"";
    return false;
}

std::vector<Title> titles_asked() {
    const char* t = env("GUIDA_EXPLORE_TITLE");
    if (!t) return {Title::demo, Title::rich};
    return {explore::title_named(t).value_or(Title::demo)};
}

// Fixed seeds and their steps: the walks every build runs.
struct Walk {
    uint64_t seed;
    int steps;
};

void run_fixed(Title t, const std::vector<Walk>& walks) {
    // A run asked for on the command line replaces the fixed ones.
    if (env("GUIDA_EXPLORE_SEED") || env("GUIDA_EXPLORE_SECONDS") || env("GUIDA_EXPLORE_ROUTE")) {
        GTEST_SKIP() << "a run of the command line (RouteExplorerAsked)";
    }
    explore::reset_reach();
    set_start = wall_seconds();
    bool clean = true;
    for (const Walk& w : walks) clean = walk_and_report(t, w.seed, w.steps) && clean;
    std::printf("%s", explore::reach_report().c_str());
    // The fixed set stands for every screen of the tree: one it no longer shows (a screen that falls
    // back to the main menu, a way in lost) is a finding too. A walk cut short by a finding may have
    // left screens unreached: that finding is the one to read.
    if (clean) {
        const std::vector<int32_t> missing = explore::screens_not_reached(t);
        std::string codes;
        for (int32_t c : missing) codes += " " + std::to_string(c);
        EXPECT_TRUE(missing.empty()) << "the fixed walks on " << explore::title_name(t)
                                     << " never had on show:" << codes;
    }
}

// The seeds first..last, each walk `steps` long.
std::vector<Walk> seeds(uint64_t first, uint64_t last, int steps) {
    std::vector<Walk> w;
    for (uint64_t s = first; s <= last; ++s) w.push_back({s, steps});
    return w;
}

// Thirty walks of 150 steps on each title show every screen of its tree (the reach is printed);
// the walks of a set prefer what the set has not reached yet, so a set is judged whole.
TEST(RouteExplorerDemo, FixedSeedsKeepEveryInvariant) { run_fixed(Title::demo, seeds(1, 30, 150)); }

TEST(RouteExplorerRich, FixedSeedsKeepEveryInvariant) { run_fixed(Title::rich, seeds(1, 30, 150)); }

// What the command line asks: a seed, random seeds for a while, or a route.
TEST(RouteExplorerAsked, RunsWhatTheEnvironmentAsks) {
    if (!env("GUIDA_EXPLORE_SEED") && !env("GUIDA_EXPLORE_SECONDS") && !env("GUIDA_EXPLORE_ROUTE")) {
        GTEST_SKIP() << "nothing asked";
    }
    const int steps = env("GUIDA_EXPLORE_STEPS") ? std::atoi(env("GUIDA_EXPLORE_STEPS")) : 300;
    explore::reset_reach();
    struct Report {
        ~Report() { std::printf("%s", explore::reach_report().c_str()); }
    } report;
    for (Title t : titles_asked()) {
        if (const char* r = env("GUIDA_EXPLORE_ROUTE")) {
            Route route;
            ASSERT_TRUE(explore::parse_route(r, route)) << "cannot read the route: " << r;
            const auto found = explore::replay(t, route);
            // A failing route is shrunk when GUIDA_EXPLORE_SHRINK asks for it.
            const double shrink_for = env("GUIDA_EXPLORE_SHRINK") ? std::atof(env("GUIDA_EXPLORE_SHRINK")) : 0.0;
            const Route shrunk = found && shrink_for > 0 ? explore::shrink(t, route, *found, shrink_for) : route;
            EXPECT_FALSE(found) << (found ? found->what : "") << "\n  at step " << (found ? found->step + 1 : 0)
                                << " of " << explore::to_text(route) << "\n  shrunk: " << explore::to_text(shrunk);
        } else if (const char* seed = env("GUIDA_EXPLORE_SEED")) {
            walk_and_report(t, std::strtoull(seed, nullptr, 10), steps);
        }
    }
    if (const char* secs = env("GUIDA_EXPLORE_SECONDS")) {
        const double until = wall_seconds() + std::atof(secs);
        std::random_device rd;
        std::mt19937_64 seeds((uint64_t(rd()) << 32) ^ rd());
        const std::vector<Title> titles = titles_asked();
        for (size_t i = 0; wall_seconds() < until; ++i) {
            const uint64_t seed = seeds() % 1000000000ULL;
            if (!walk_and_report(titles[i % titles.size()], seed, steps)) break;
        }
    }
}

// Routes that once broke an invariant, replayed as they are. A row whose fault
// is not mended yet is kept, marked, and skipped until its mend lands.
struct Regression {
    const char* name;
    Title title;
    const char* route;
    bool awaiting_mend = false;
};

const Regression kRegressions[] = {
    // Roma scrolled to its end; back on "Citta d'arte" through the main menu and Firenze;
    // Venezia opened forward must show its text from the first line.
    {"scroll kept by a menu's history entry", Title::demo,
     "J 492 148; C; W idle; J 492 148; C; W idle; H down 0 30; K mainmenu; W idle; J 492 148; C; W idle; "
     "J 492 198; C; W idle; K indietro; W idle; J 492 248; C; W idle"},
    // On the clip card on "Altri video": "Filmato e icone" lit, the pointer straight onto the
    // parent's item "Lungo il fiume" and straight back: the click opens "Filmato e icone".
    {"lit sibling on the clip card", Title::demo,
     "J 492 324; C; W idle; J 144 334; C; W idle; J 492 398; C; W idle; J 492 248; C; W idle; "
     "J 492 148; C; W idle; S 492 198; J 492 248; J 492 198; C; W idle"},
    // The same on the panorama whose menu holds its parent.
    {"lit sibling on the panorama", Title::rich,
     "J 492 368; C; W idle; J 492 248; C; W idle; W 3; S 492 198; J 492 148; J 492 198; C; W idle"},
    // On a text card that shows its parent's menu: the pointer straight from beside the menu onto
    // the lit item, with no move over the window: the click opens the lit item's screen.
    {"lit item of the parent's menu on a text card", Title::demo, "O 511; W idle; J 8 308; J 120 308; C"},
    // From the panorama whose menu holds its parent, a click on the parent's item (its piece lit);
    // the parent's own menu has no item for its parent: no piece of the panorama before may stay
    // over the parent's item and take the next click there up to the menu.
    {"parent's piece kept onto a panorama", Title::rich, "O 7011; W idle; J 492 148; C; W idle; J 492 149; C"},
    // On the panorama whose menu holds its grandparent's items: the parent's item lit from the
    // window, the pointer straight onto the panorama's box and straight back onto the lit piece,
    // with no move over the window between: the click there opens the parent.
    {"parent's piece reached from the panorama's box", Title::rich,
     "O 70111; W idle; J 492 248; J 184 267; J 383 256; C; W idle"},
    // On the zoom-roll menu "Coste": the tile "Venezia" lit on the wide picture, the pointer
    // straight onto the own item in the parent's menu: the click there opens nothing.
    {"own item of the zoom-roll menu after a tile", Title::demo, "O 950; W idle; J 540 305; J 411 89; C; W idle"},
    // On the clip card on "Altri video", whose second pieces lie inside their items: the item
    // "Filmato e icone" lit, the pointer straight onto the parent's item "Lungo il fiume" and
    // straight back onto its second piece, still lit: the click opens "Filmato e icone".
    {"second piece of a sibling on the clip card", Title::pieces,
     "O 9941; W idle; S 492 198; J 492 248; J 484 198; C; W idle"},
    // The same on the panorama whose menu holds its parent.
    {"second piece of a sibling on the panorama", Title::pieces,
     "O 7011; W idle; S 492 198; J 492 148; J 484 198; C; W idle"},
    // The in-depth window of a child's icon holds the click until it is closed: the walk reads it
    // and closes it, twice for a double click, and the back command then leaves the card.
    {"in-depth window over a card", Title::demo, "O 506; W idle; J 533 98; C; W idle; D; W idle; K indietro; W idle"},
    // On the video card "Il Tevere in video": its own item clicked, help and back; the clip ends
    // under the exit question and its menu comes up there: staying let the click on the music
    // label in before the menu's build.
    {"menu opened by a video card's clip end takes input before its build", Title::demo,
     "O 9941; W idle; S 598 388; C; W idle; S 492 198; W 0.3; L 0.6 click 492 198; K aiuto; W 1.1; "
     "L 2.5 uscita; K indietro; W 3; S 518 466; C"},
    // The icon map's lead-in clip, opened from its item of 900, ends, and the map flies its icons
    // in (the rich title's `fast`): the title had no picture of the map without its icons, and the
    // guide went to the main menu (the explorer read that as input taken during the map's build).
    {"the icon map's fly-in after its lead-in clip", Title::rich,
     "W 0.3; J 422 330; W idle; W 1; L 1.5 click 398 464; K uscita; W 2; K uscita; W 0.3; B 518 466; W idle; "
     "S 436 470; W idle; K indietro; W idle; J 383 465; W idle; W 0.3; K aiuto; W idle; K mainmenu; W idle; W 1; "
     "W idle; S 590 46; C; W idle; C; W 0.05; S 398 461; C; K uscita-esc; S 484 466; W idle; K indietro; W idle; "
     "B 620 466; B 321 220; W idle; B 617 467; W idle; B 420 466; W idle; C; W idle; S 492 412; W idle; "
     "S 484 99; W idle; W idle; K uscita; W idle; S 492 412; S 492 368; B 420 466; S 492 324; W idle; "
     "B 484 466; J 492 192; W idle; S 590 46; J 411 308; C; S 83 156; L 4 click 248 135; J 49 282; C; W 4.5"},
    // Back to the panorama under the bell tower: while it waits for its build, the pointer goes up
    // to the curtain bar and drops a panel; the panel's end let input in, and a click on the bar
    // opened the map before the panorama was built.
    {"curtain panel over a screen waiting for its build", Title::rich,
     "O 70111; W idle; K musica; G 529 1; W idle; B 420 466; K mainmenu; W idle; K indietro; J 492 148; "
     "S 204 13; C"},
    // Indietro clicked while the main menu builds, then again once it is built: the walk waits for
    // the guide past the double-click time, so the second is a click of its own and goes back.
    {"a click after waiting for the guide is no double click", Title::demo,
     "W 1.5; K indietro; S 492 368; C; W idle; S 492 148; L 2.5 click 484 466; W 3; K mainmenu; K indietro; "
     "W idle; K indietro"},
    // Indietro scheduled to land while the icon menu 930 flies its icons in (the rich title's
    // `fast`): the fly-in takes input on purpose, and the command leaves the menu.
    {"a command during an icon menu's fly-in", Title::rich,
     "K indice; W idle; K mainmenu; L 0.6 click 492 324; W idle; W 1; L 1 indietro; J 144 242; C"},
    // Back to the show "Borghi d'Italia" from the music choice; the exit answered "Esci" as the show
    // hands on to its card, whose build brings the music back: the closing show opened in that fade,
    // and the card's build went on to read its hot spots into the show's rows, so the closing show
    // never came to its end.
    {"the closing show opened while a card's build brings the music back", Title::rich,
     "J 617 461; C; C; W idle; C; W idle; J 492 368; C; S 525 461; C; W idle; K indietro; W 4.5; W 1; "
     "K uscita-esci"},
    // On the card "Ville venete" (506): the music choice asked for, the main menu scheduled into its build
    // and the music label clicked there 1.5 s later; the music choice keeps no history entry, so the
    // entry the scheduled click adds names the main menu, and the back command goes there.
    {"entries added by scheduled input while the walk waits", Title::demo,
     "S 492 412; C; S 120 308; D; W 0.5; K mainmenu; W idle; K indietro; W idle; L 0 mainmenu; "
     "L 1.5 click 528 465; K musica; W 2; K indietro"},
    // After the clip of "Filmato e icone" (992) its icon menu flies its icons in (the rich title's
    // `fast`) over its page without them: the demo had none, and the guide went to the main menu.
    {"the video menu's fly-in after its lead-in clip", Title::rich,
     "J 380 309; C; W idle; S 144 334; C; W idle; K indice; W idle; K mainmenu; W idle; K indietro; W idle; "
     "K indietro; W idle; S 492 398; B 492 148; C; W idle; S 492 198; C; W 4.5"},
    // On the panorama "Piazza dall'alto" (7011) the parent's item lit, the pointer straight back onto the
    // plate that leads to the video card 7013, and a click: the parent's piece stayed lit over the card.
    {"the panorama's parent piece kept onto a video card", Title::pieces,
     "J 492 368; C; W idle; S 492 248; C; S 120 430; B 524 129; C; W idle"},
    // The exit question asked on the interactive video and held: the clip ends under it and the
    // main menu comes in; "Resta" while the menu waits for its build lets no input in, and the
    // click on the index label straight after opens nothing.
    {"a click right after the exit question, under which a screen opened", Title::demo,
     "O 981; W idle; K uscita-tardi; W idle"},
    // On the zoom-roll menu "Coste": the tile of Firenze lit on the wide picture, the pointer
    // straight onto Firenze's item in the parent's menu: the click there opens nothing.
    {"parent's item of the lit tile on the zoom-roll menu", Title::demo,
     "O 950; W idle; S 390 304; J 337 78; C; W idle"},
    // A link followed (the walk's own jump) right after a click on 930's item of 900: it waits for
    // the menu's build, as a user's click on a link does, and is not input taken before it.
    {"a link followed while a screen waits for its build", Title::rich, "S 492 324; C; O 995"},
    // A click on the text's arrow scheduled to land once the card 303 is built scrolls its text:
    // the card still opened at its first line.
    {"a card scrolled by input that lands once it is built", Title::demo, "L 0.6 click 627 346; O 303; W 1.1"},
    // The icon map's lead-in clip skipped, a click scheduled into the map's build: the pointer comes
    // to rest on an icon while no hover is taken, and a click there with no move since acts on what
    // the hover last found (nothing).
    {"a click where scheduled input left the pointer during a build", Title::demo,
     "S 448 226; C; W idle; J 278 121; O 940; W 1.15; L 0 click 184 196; C; W 0.5; C"},
    // On the icon cards that follow a clip (974) or a slide show (507), the card's own item in the
    // parent's menu clicked: it opens the row again from its clip or show, a forward open that pushes
    // the card (not the clip or show handing on to its card); back returns to the card.
    {"an icon card's own item opens its clip again", Title::demo,
     "O 974; W 3.1; S 492 248; C; W idle; K indietro; W idle"},
    {"an icon card's own item opens its slide show again", Title::demo,
     "O 507; W idle; S 492 198; C; W idle; K indietro; W idle"},
    // The exit question asked by a click on its label on the interactive video 984: the clip ends
    // under the question and the main menu opens by itself, with no entry; not the click's open.
    {"a screen opened by a clip's end under the exit question a click asked", Title::demo,
     "L 0.2 uscita; O 984; W 0.7; C"},
    // The video card 9941 left for 505 with the labels it kept from the main menu; a picture of 505
    // shown full size, closed by a scheduled click, and a scheduled back: 9941 comes back with the
    // labels of its own entry, not of the full-size picture's entry the step took first.
    {"labels of a screen brought back by a back step after a scheduled close", Title::demo,
     "O 9941; O 505; W 1.1; L 4.1 click 97 225; L 4.55 indietro; J 512 380; C; W 5.05"},
    // A screen reached from the card 403 with its labels (the double card 508 after its show, the
    // video card 9941), left for the menu 500, then the main menu with two backs scheduled into
    // its wait: the second brings the screen back with the labels it had, not the menu's.
    {"labels of a screen brought back by the second of two scheduled backs", Title::rich,
     "O 403; W idle; O 508; W idle; O 500; W idle; L 1.45 click 420 466; L 1.95 indietro; K mainmenu; W 4.45"},
    {"labels of a video card brought back by the second of two scheduled backs", Title::rich,
     "O 403; W idle; O 9941; W 1; O 500; W idle; L 1.45 click 420 466; L 1.95 indietro; K mainmenu; W 4.45"},
    // From the card with its parent's text (9955) straight to a panorama that takes its clip over:
    // the text went with the card's close on neither, and stayed over the panorama and the help page.
    {"a video card's text kept into a panorama", Title::rich, "O 9955; O 7014; W idle; K aiuto; W idle"},
    // The exit question scheduled by the last step comes up while the walk waits for the guide's
    // rest at its end: it is answered there as in a step (unanswered, the walk never ended).
    {"the exit question landing after the last step", Title::rich, "S 492 324; C; W idle; S 144 242; C; L 0.6 uscita"},
    // Back to the panorama 701, then the pointer glides over its box before the walk sees it at rest:
    // the glide turns the view, which its build had set as the entry kept it.
    {"a panorama brought back and turned by the pointer", Title::demo,
     "O 701; W idle; K indice; W idle; K indietro; S 204 13"},
    // The index left on a search hit that moved its list, another visit of the index through the main
    // menu, and back twice: the first index comes back with its rows and its list's top.
    // A back scheduled onto the music choice lands while a click on a music label is handled: the
    // screen it brings back is not the label's open.
    {"a back landing while a music label's click is handled", Title::rich,
     "S 118 13; S 132 46; C; W idle; S 518 466; C; W idle; J 60 444; C; L 0.3 indietro; J 167 362; C"},
    // A help arrow clicked while a click scheduled onto the same arrow is still to land: the page
    // turns twice, and the model cannot tell its click's page from the later one's.
    {"a help arrow clicked before a scheduled click on it lands", Title::demo,
     "K aiuto; W idle; L 2.5 click 623 50; J 623 50; C; W 3"},
    {"an index brought back after another visit of the index", Title::pieces,
     "L 2.55 click 484 466; W 3.05; W idle; Y valle; K cerca-indietro; K mainmenu; W idle; K indice; W idle; "
     "K indietro; W idle; C; W idle"},
    // A region of the map screen lit, back on the main menu, then through "Altri menu" and the
    // lead-in onto the icon map with the pointer in the region of the same area number: the
    // region must light there and its click open its card.
    {"an icon map's region after the same area lit on the map screen", Title::rich,
     "S 541 230; C; W idle; J 492 192; K indietro; W idle; J 492 324; D; W idle; S 209 279; C; W idle; D; "
     "W idle; B 495 465; C"},
    // From the index, a back to the panorama 702 and, in the same step, a click on its box that turns
    // it and the index again: the guide's new entry of 702 holds the turned view, and the back after
    // it brings that view (the model's entry of the first visit is not the guide's any more).
    // The video card 9941 opened by a click on its item, then a click with no move since: its own move
    // lights the item's piece under the pointer, and the press lands on the piece, which pushes the card.
    {"a video card clicked with no move since it opened", Title::demo,
     "O 9941; W idle; S 620 466; K uscita-esc; W idle; J 492 148; C; W idle; C"},
    {"a panorama's entry made anew by scheduled input", Title::demo,
     "O 702; W idle; K indice; W idle; L 0.1 indietro; L 2 click 160 150; L 2.5 indice; W 3.5; K indietro; W idle"},
};

TEST(RouteExplorerRegressions, EachRouteKeepsEveryInvariant) {
    for (const Regression& r : kRegressions) {
        Route route;
        ASSERT_TRUE(explore::parse_route(r.route, route)) << r.name;
        if (r.awaiting_mend) {
            std::printf("route \"%s\" skipped: its fault awaits its mend\n", r.name);
            continue;
        }
        const auto found = explore::replay(r.title, route);
        EXPECT_FALSE(found) << r.name << ": " << (found ? found->what : "") << "\n  at step "
                            << (found ? found->step + 1 : 0) << " of " << r.route;
    }
}

// Clicks on the items that only the title's own tables and files place: a region of the map of
// Italy (Milano), a region and an icon of the icon map, a tile of the wide picture of "Coste", the
// parent's item and the own item of the menu beside a text, a row of the index and the mark of
// its leaf row (Roma), and rows of the album (Citta d'arte, then Roma and Firenze, each with
// its pictures). Each click is judged by the explorer against the tables.
TEST(RouteExplorerRoutes, ItemsOfMapsListsAndTheWidePictureAnswerAsTheTablesSay) {
    const char* const routes[] = {
        "O 300; W idle; J 278 121; C; W idle",
        "O 940; W idle; W 5; W idle; J 215 165; C; W idle",
        "O 940; W idle; W 5; W idle; J 440 170; C; W idle",
        "O 950; W idle; J 120 305; C; W idle",
        "O 960; W idle; J 134 160; C; W idle",
        "O 960; W idle; J 134 216; C; W idle",
        "K indice; W idle; J 26 151; C; W idle; J 52 167; C; W idle",
        "K indice; W idle; J 519 19; C; W idle; J 26 122; C; W idle; J 100 142; C; W idle; J 100 162; C; W idle",
    };
    for (const char* r : routes) {
        Route route;
        ASSERT_TRUE(explore::parse_route(r, route)) << r;
        const auto found = explore::replay(Title::demo, route);
        EXPECT_FALSE(found) << (found ? found->what : "") << "\n  at step " << (found ? found->step + 1 : 0) << " of "
                            << r;
    }
}

// Clicks whose answer only the title's tables and files give, each judged by the explorer (the reach
// names the click judged): the help page's arrows, past its last page and back, and its close zone; a
// row of the album and a thumbnail of its pictures; an icon of a card's icon strip (the group's
// pictures first); a curtain item of the first panel; the clear label and a track of the music choice;
// a chapter title of the interactive video.
TEST(RouteExplorerRoutes, ClicksOnHelpAlbumStripCurtainMusicAndChaptersAnswerAsTheTablesSay) {
    const std::pair<const char*, const char*> routes[] = {
        {"help page", "K aiuto; W idle; J 623 50; C; W idle; J 623 50; C; W idle; J 573 50; C; W idle; J 598 34; C"},
        {"help arrow before the first page", "K aiuto; W idle; J 573 50; C; W idle"},
        {"help arrow past the last page",
         "K aiuto; W idle; J 623 50; C; W idle; J 623 50; C; W idle; J 623 50; C; W idle"},
        {"thumbnail", "K indice; W idle; J 519 19; C; W idle; J 25 124; C; W idle; J 70 144; C; W idle; J 388 155; C"},
        {"card icon", "O 551; W idle; J 142 378; C; W idle"},
        {"curtain item", "S 36 13; S 33 46; C; W idle"},
        {"music label", "K musica; W idle; S 77 448; C; J 126 330; C; W idle"},
        {"chapter title", "O 982; W idle; S 50 205; C; W idle"},
    };
    for (const auto& [judged, r] : routes) {
        Route route;
        ASSERT_TRUE(explore::parse_route(r, route)) << r;
        explore::reset_reach();
        const auto found = explore::replay(Title::demo, route);
        EXPECT_FALSE(found) << (found ? found->what : "") << "\n  at step " << (found ? found->step + 1 : 0) << " of "
                            << r;
        const std::string reach = explore::reach_report();
        const size_t line = reach.find("clicks judged:");
        EXPECT_NE(reach.find(judged, line == std::string::npos ? reach.size() : line), std::string::npos)
            << "no " << judged << " click judged on " << r;
    }
}

// Each panorama left for another screen and brought back by the back command: the explorer judges
// that the back reopens that panorama (by the screen its entry's row names) with the view it was left
// with, on the panoramas of the demo and on those the rich title adds under them.
TEST(RouteExplorerRoutes, BackBringsEachPanoramaAsItWasLeft) {
    const std::pair<Title, const char*> routes[] = {
        {Title::demo, "O 701; W idle; K indice; W idle; K indietro; W idle"},
        {Title::demo, "O 702; W idle; K aiuto; W idle; K indietro; W idle"},
        {Title::rich, "O 7011; W idle; K indice; W idle; K indietro; W idle"},
        {Title::rich, "O 70111; W idle; K musica; W idle; K indietro; W idle"},
    };
    for (const auto& [title, r] : routes) {
        Route route;
        ASSERT_TRUE(explore::parse_route(r, route)) << r;
        explore::reset_reach();
        const auto found = explore::replay(title, route);
        EXPECT_FALSE(found) << (found ? found->what : "") << "\n  at step " << (found ? found->step + 1 : 0) << " of "
                            << r;
        EXPECT_NE(explore::reach_report().find("backs to an entry without the model's view 0 of 1 "), std::string::npos)
            << "the back to the panorama was not judged with its view on " << r;
    }
}

TEST(RouteExplorerRoutes, ARouteReadsBackAsWritten) {
    const std::string text =
        "O 9941; S 372 148; J 10 20; B 400 300; C; D; K indietro; H down 0 2; T 1 -40; W idle; W 0.3";
    Route route;
    ASSERT_TRUE(explore::parse_route(text, route));
    EXPECT_EQ(explore::to_text(route), text);
    EXPECT_FALSE(explore::parse_route("Q 1 2", route));
    EXPECT_FALSE(explore::parse_route("S 1", route));
}

}  // namespace
