#pragma once
// (Where each check lives, and where its expectation comes from: tests/scenario/README.md.)
// The route explorer: walks the guide at random as an impatient user would
// (slow moves and straight jumps between items, clicks, double clicks, the
// commands, held arrows, dragged thumbs, time passing or not; on a menu, now
// and then a flick: onto an item, straight onto another and back, a click;
// most often where an ancestor's menu stands beside the content, and a share of
// the walks begins on such a screen; now and then what few screens offer: the curtain dropped and an
// item clicked (at times straight after a command), the album's rows and thumbnails, a chapter title, a
// card's picture shown full size, paged, closed and come back to, the index left with a text read down
// or a word searched and come back to, a row clicked there; input scheduled into the waits of the open an item's click
// starts, at a moment of its first five seconds not tried yet on that screen) and checks after
// every step what must always hold, each check taken from the title's tables
// or from the route walked so far:
//   - a click on an item of a menu, an icon or an ancestor's menu opens what
//     the title gives for the item under the pointer, whatever else is lit
//     (on the menus that show their parent's menu beside their own, the screen's
//     own item there opens nothing; beside a text, the menu is the parent's and the
//     screen's own item opens the screen again); so does a click on a map's region
//     (the area of the map's picture under the pointer), on an icon or a region of
//     the icon map, and on a tile of the zoom-roll menu's wide picture (a click
//     there off the tiles opens nothing);
//   - a click on a row of the index opens nothing and shows the row's text (on the
//     mark of a leaf row: opens the row's card); a click on a row of the album opens
//     nothing and shows the first page of the entry's pictures;
//   - a card opened forward (not by the back command) shows its text from its
//     first line and its list from its first row;
//   - at each build's end and after every step at rest, every control of the main window on show
//     is one the screen may show, by one table of the controls (a control the table does not name
//     is a finding of its own);
//   - the history is the route's own: a click or command at rest that leaves a screen pushes it when
//     its kind is one the history records (the card arrows push none but before a slide show, a
//     lead-in or clip handing on to its own screen none; a video card's click on its window none but
//     on a hot spot, on its clip none), a back step takes the top entry (a panorama's: the panorama of
//     its row); a missing or extra entry is a finding; where the route cannot foresee it (scheduled
//     input, a screen that opens by itself) the stack takes the guide's entries from the first that
//     differs (a panorama's entry by its view too), and back to such an entry is not judged;
//   - back brings what the screen showed when it was left, by its kind: the text panes' files and
//     first lines, the picture counter, the index's list top, text and search word, the album's first
//     thumbnail, the zoom strip, the panorama's view;
//   - a card arrow opens the next or previous card of the card's sequence (struttura, scorrimento 1,
//     by ord_indice), wrapping; the command labels on show at rest are those of the mode the route set
//     (a lead-in hides them all and gives back at its close those it found);
//   - a click on the help page's arrows turns to the next or previous of the title's pages (the INI's
//     pagine_help), none past either end (the page stays), and its close zone is a back step; a thumbnail of the album
//     and an icon of a card's icon strip (its group's pictures, then each child's by ord_indice) show
//     their picture full size with a history entry; a child card's icon shows the child's in-depth
//     text with none; the video card's play and pause buttons swap; a music label joins the list with
//     its number, the clear and remove-last labels undo it (judged from a clear on: every track starts
//     chosen); a curtain item opens its index entry's target (the screen on show's own opens nothing
//     but on the index, the album, the help and the main menu); the lit chapter title of the
//     interactive video makes its chapter current with no open, plays the clip from the chapter's
//     frame and takes the chapter window away;
//   - a control the screen before left on show, unchanged since that screen's close, is a finding
//     whatever the kind on show may show (the command bar and the curtain belong to no screen);
//   - the back command right after a forward open brings back the screen
//     before it; one user action adds at most one entry to the history;
//   - no input is taken while an open waits for its build (a screen without a build of its own
//     waits until its open returns), also right after a window that waits for the user closes
//     (the guide lets none in, and a click straight after the close opens nothing); every open
//     reaches its build within a bound; no step holds the guide a minute past its own time;
//   - the second press of a double click acts as no click: it opens nothing and leaves the
//     history as it is (a picture shown full size closes once).
// A window that waits for the user (the in-depth text of a card, a message box) is read for half a
// second and closed as a user closes it; at once when a screen opens under it; the exit question
// answered late ("uscita-tardi") is held until a screen opens under it, or eight seconds.
// What the guide does on purpose and the checks leave alone:
//   - the hover learns where the pointer is from a move: a click with no move since the screen on
//     show opened acts on what its build left lit, and is not judged;
//   - a double click whose first click opens a screen takes its second press as a new click when
//     the open took longer than a double click: it may add two entries, never the same screen twice;
//   - an icon menu's fly-in takes input while it runs (a click skips it, a command leaves the
//     menu): input landing then is not input taken before the build;
//   - a video card on "videoaudio+menunonno" stands on an ancestor's background but shows no
//     ancestor's menu and no pieces: nothing there is judged as an item;
//   - a screen code past 16 bits names no hot spots of its own (the tables' codice_menu is 16-bit);
//   - copy and print respond in the labels' modes 2 and 4 only, and a screen whose open sets no
//     mode keeps the labels of the screen before it;
//   - the exit question drawn by the title's own picture takes the pointer only (Escape does nothing);
//   - a card opened from a row of the list of its siblings (on a sibling card or on their parent's
//     list screen) keeps that list where it was, also when its build ends steps later.
// A route is a short text of steps ("S 372 148; C; W idle; K indietro") that
// replays it exactly; a failing route is shrunk before it is printed.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace explore {

// One step of a route. Positions are stage pixels.
struct Step {
    enum Kind : char {
        slow_move = 'S',     // the pointer glides to (x, y), a motion every few pixels
        jump = 'J',          // the pointer jumps to (x, y): no motion between
        jump_back = 'B',     // jumps to (x, y) and straight back to where it was
        click = 'C',         // a click where the pointer is
        double_click = 'D',  // two clicks where the pointer is
        command = 'K',       // a click on the command label `name`
        hold = 'H',          // holds arrow `name` (scrollup / scrolldown) `n` for `secs` seconds
        thumb = 'T',         // drags the scroll thumb `n` by y pixels
        wait = 'W',          // lets `secs` of time pass (negative: until the screen is idle)
        open = 'O',          // opens screen `n` as a link to it does (a walk may begin so, deep in the tree)
        drag = 'G',          // presses where the pointer is, drags to (x, y) in a third of a second, releases
        type = 'Y',          // clicks the search box, types the word `name` and presses Enter
        later = 'L',         // schedules `name` (a command, or "click" at (x, y)) `secs` from now (0: in the next
                             // build, among the events it lets run): it lands
                             // while the steps after it run, inside a build's or a close's own waits
    };
    Kind kind = wait;
    int x = 0, y = 0, n = 0;
    double secs = 0;
    std::string name;
};
using Route = std::vector<Step>;

std::string to_text(const Step& s);
std::string to_text(const Route& r);
// Parses a route written by to_text; false on a step it cannot read.
bool parse_route(const std::string& text, Route& out);

// Which title a walk runs on.
enum class Title {
    demo,    // the demo title as the generator writes it
    rich,    // a copy that adds what the demo lacks (see make_rich_title)
    pieces,  // the rich copy whose ancestors' menus have their second pieces inside their items
};
const char* title_name(Title t);
// The title of a name given by title_name; none for another name.
std::optional<Title> title_named(const std::string& name);
// The folder of a title: the demo's, or a fresh copy made for one walk.
std::string title_dir(Title t);

// What a walk found: empty when every step kept every invariant.
struct Finding {
    std::string what;  // the invariant broken, with what was seen
    size_t step = 0;   // index of the step after which it was seen
};

// Walks `steps` random steps from `seed` on a fresh guide; the route walked is left in `route`.
// A walk that answers the exit question "Esci" ends there, once the guide has ended.
std::optional<Finding> walk(Title t, uint64_t seed, int steps, Route& route);
// Replays a route on a fresh guide.
std::optional<Finding> replay(Title t, const Route& route);
// Shrinks a failing route: steps and runs of steps are left out while the
// route still breaks an invariant (the same one: the text before the first ':'),
// for `seconds` of wall time at most.
Route shrink(Title t, const Route& route, const Finding& found, double seconds);

// What the walks since the last reset_reach() reached: the screens of each title's tree that
// were on show (and those that never were), by layout; the commands drawn; the controls
// clicked or dragged (and those on show that never were). Walks prefer what is not reached yet.
void reset_reach();
std::string reach_report();
// The screens of a title's tree that no walk since the last reset_reach() had on show (none when
// no walk ran on the title).
std::vector<int32_t> screens_not_reached(Title t);

}  // namespace explore
