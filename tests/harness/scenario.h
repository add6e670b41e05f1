#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/wired_guide.h"
#include "harness/recording_desktop.h"
#include "platform/runtime.h"

namespace harness {

// A demo title made once per test run by the generator (the same one that
// ./run.sh shows). Returns its folder.
const std::string& demo_title_dir();

// Makes a fresh copy of the demo title that a test may change (remove a
// file, edit the INI, run SQL). The INI and the data folder are the copy's
// own; the media files are hard links to the shared title's, so a media file
// is changed only by replace_file() or by removing it, never written in
// place. `whole` copies every file (a test that changes modes or writes in
// place). Removed with the Scenario that used it, or when the program ends.
enum class TitleCopy { linked_media, whole };
std::string copy_of_demo_title(TitleCopy kind = TitleCopy::linked_media);

// An empty folder beside a title folder (the title's path + "-outside"), for
// files a test puts outside the title; removed with this object.
struct FolderBeside {
    explicit FolderBeside(const std::string& title_dir);
    ~FolderBeside();
    FolderBeside(const FolderBeside&) = delete;
    FolderBeside& operator=(const FolderBeside&) = delete;
    const std::string path;
};

// Puts a new file with `bytes` at `path`, removing what was there first.
void replace_file(const std::string& path, std::string_view bytes);

// Puts a plain grey 24-bit BMP of w x h pixels at `path` (as replace_file).
void write_bmp(const std::string& path, int w, int h);

// Sets `key` to `value` in the INI file of a title folder (a copy made by
// copy_of_demo_title); the line of the key must be there.
void set_ini(const std::string& title_dir, const std::string& key, const std::string& value);

// Runs SQL on the database of a title folder (a copy made by
// copy_of_demo_title). Returns an empty text, or the error.
std::string run_sql(const std::string& title_dir, const std::string& sql);

// Rows of a query on the database of a title folder, each a map of column
// name to text (Null reads ""). A query that fails fails the test.
using Rows = std::vector<std::map<std::string, std::string>>;
Rows query(const std::string& title_dir, const std::string& sql);

// A place on the stage (pixels of the 640 x 480 design area).
struct Point {
    int x = 0, y = 0;
};
// A hot spot's rectangle on the stage: corner x, y, width l, height a, as the
// title's tables hold them.
struct Rect {
    int x = 0, y = 0, l = 0, a = 0;
    Point centre() const { return {x + l / 2, y + a / 2}; }
    int bottom() const { return y + a; }
    bool empty() const { return l <= 0 || a <= 0; }
};

// The tables of a title that place hot spots on the stage by the code of the
// screen they stand on (codice_menu) and the code they open (salto).
enum class HotSpots {
    menu,          // menu items: x, y, l, a
    hotspot_menu,  // spots of a background (the main menu's map badge): x, y, l, a
    menu_icone,    // icons of an icon menu: x, y, l, a
    regioni,       // regions of a map: the lit window x_sfd, y_sfd, l_roll, a_roll
};
// The rectangle of the hot spot of `table` on screen `menu_code` that opens
// `target`. A title without that row fails the test and gives an empty rect.
Rect hot_spot_rect(const std::string& title_dir, HotSpots table, int menu_code, int target);
// The targets of a screen's items in the order the title lists them.
std::vector<int> menu_targets(const std::string& title_dir, int menu_code);

class Scenario;
// A stage point where the pointer meets the bare window, away from the edges
// (a test fails when the screen has none).
Point bare_point(Scenario& s);
// A stage point inside a control, `dx`, `dy` pixels from its top-left corner.
Point inside(const Guide& g, const platform::Control& c, int dx, int dy);
// The stage point where a user clicks a command label: the middle of its width, 6 pixels down.
Point label_point(const Guide& g, const platform::Control& label);
// The middle of the first row of the text list that names a card other than
// the one on show (a test fails when there is none).
Point other_card_row(const Guide& g);
// The row of the index list that holds text `code` (a test fails when none
// does, and gets row 0).
int32_t index_row(const Guide& g, int32_t code);

// The engine on a title folder, headless: offscreen video, dummy audio, a
// virtual clock. Positions are stage pixels, as a title maker reads them.
class Scenario {
public:
    explicit Scenario(const std::string& title_dir = demo_title_dir(), platform::RuntimeOptions opts = headless());
    ~Scenario();

    static platform::RuntimeOptions headless() {
        platform::RuntimeOptions o;
        o.headless = true;
        // Each screenshot checks that the frame painted by parts equals a whole one.
        o.check_frames = true;
        return o;
    }

    // Runs the start-up form's load, as the program does, then skips the
    // opening shows (the publisher's clip, the logo show, the opening video) with a click on the
    // window as a user would, so that the test begins on the main menu.
    void start();
    // start(), a second for the main menu to settle, then open_code(code, settle):
    // a test that begins on one screen. False when the code opens nothing.
    bool start_on(int code, double settle = 3.0);
    // start(), a second for the main menu, then a click on the index's command
    // label and three seconds: a test that begins on the index as a user opens
    // it. False when the index is not on show.
    bool start_on_index();
    // Runs the start-up form's load only: the opening shows play.
    void start_with_opening_shows();

    // Pointer on the stage (pixels of the 640 x 480 design area). A click is
    // a press and a release through the runtime, at the virtual clock's time:
    // a second click at that place less than platform::kDoubleClickSeconds
    // after the first is the second of a double click.
    void move(int x, int y);
    void click(int x, int y);
    void move(Point p) { move(p.x, p.y); }
    void click(Point p) { click(p.x, p.y); }
    // Two clicks at p, the second `gap` seconds after the first (events
    // running between them; inside the first click's handler when it lets
    // events run that long): a double click while gap is below
    // platform::kDoubleClickSeconds.
    void double_click(Point p, double gap = 0.15);
    // The control the pointer meets at a stage point (the topmost one shown there).
    platform::Control* control_at(Point p) {
        return rt_->control_at(g_->stage_left / 15.0 + p.x, g_->stage_top / 15.0 + p.y);
    }

    // Where this title puts the item of menu `menu_code` that opens `target`
    // (table menu), and the like for the other hot-spot tables; read from the
    // database, so that routes follow the title's layout.
    Rect item_rect(int menu_code, int target) const {
        return hot_spot_rect(title_dir_, HotSpots::menu, menu_code, target);
    }
    Point item_point(int menu_code, int target) const { return item_rect(menu_code, target).centre(); }
    Rect spot_rect(HotSpots table, int menu_code, int target) const {
        return hot_spot_rect(title_dir_, table, menu_code, target);
    }
    // A click on the centre of that item, then `settle` seconds for the screen it opens.
    void open_item(int menu_code, int target, double settle = 1.5);
    // Opens the screen of `code` as a link or a menu would (jump_to_code), then
    // lets `settle` seconds pass. False when the code opens nothing.
    bool open_code(int code, double settle = 3.0);
    const std::string& title_dir() const { return title_dir_; }
    // Lets `seconds` of virtual time pass, events running.
    void advance(double seconds);
    // Lets time pass in steps of 10 ms until `done` holds, for `limit` seconds
    // at most. Returns whether it held.
    bool advance_until(const std::function<bool()>& done, double limit);
    // Saves the current frame as a PNG; returns its path.
    std::string screenshot(const std::string& name);

    platform::Runtime& rt() { return *rt_; }
    // What the guide asked of the desktop (unless opts named other services).
    RecordingDesktop& desktop() { return desktop_; }
    Guide& g() { return *g_; }

private:
    std::string old_cwd_;
    std::string title_dir_;
    RecordingDesktop desktop_;
    std::unique_ptr<platform::Runtime> rt_;
    std::unique_ptr<WiredGuide> g_;
};

}  // namespace harness
