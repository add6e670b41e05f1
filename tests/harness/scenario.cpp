/*
 * Test harness for the guide: it finds or builds the demo title, makes per-test copies of it,
 * edits their files, ini keys and SQLite data, and turns table rows and controls into points on
 * the stage. Scenario makes its title folder the working directory for its whole life and owns a
 * Runtime and the WiredGuide built on it. A test builds a Scenario, calls start, start_on or
 * start_on_index, then drives it with move, click and advance. The pixel helpers take points
 * relative to the stage and add its twip offset themselves.
 */
#include "harness/scenario.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "demo_ini.h"
#include "demo_title.h"
#include "engine/screen_names.h"
#include "engine/screen_opener.h"
#include "engine/window_click.h"
#include "media/video_screens.h"
#include "startup/startup.h"

namespace fs = std::filesystem;

namespace harness {

namespace {

// Folders made by copy_of_demo_title, removed with the Scenario that used one
// or when the test program ends.
std::vector<std::string>& copies() {
    static std::vector<std::string> v;
    return v;
}

// Registered with atexit by copy_of_demo_title. Errors go into an error_code, so removal at exit
// never throws.
void remove_copies() {
    for (const std::string& d : copies()) {
        std::error_code ec;
        fs::remove_all(d, ec);
    }
    copies().clear();
}

// The title's media folder as a folder name ("media").
std::string media_folder_name() {
    // Trailing separators of either kind are stripped so the name can be compared with the first
    // component of a relative path. For example, "media/" becomes "media".
    std::string m = demo::kMediaFolder;
    while (!m.empty() && (m.back() == '\\' || m.back() == '/')) m.pop_back();
    return m;
}

}  // namespace

// Built once per process. A title named by GUIDA_DEMO_TITLE is used as it is and never removed.
// Otherwise one is made under the temp folder, named by the pid, and a failure throws.
const std::string& demo_title_dir() {
    static const std::string dir = [] {
        // The test run makes one title before the tests and names it here.
        if (const char* ready = std::getenv("GUIDA_DEMO_TITLE"); ready && *ready) return std::string(ready);
        std::string d = (fs::temp_directory_path() / ("guida-demo-" + std::to_string(::getpid()))).string();
        std::string error;
        if (!demo::make_demo_title(d, error)) throw std::runtime_error("demo title: " + error);
        // atexit takes only a captureless function, so the lambda rebuilds the path instead of
        // capturing d.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("guida-demo-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

// Removed first so every test starts with an empty folder. Unlike the destructor, failures here
// throw.
FolderBeside::FolderBeside(const std::string& title_dir) : path(title_dir + "-outside") {
    fs::remove_all(path);
    fs::create_directories(path);
}

FolderBeside::~FolderBeside() {
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::string copy_of_demo_title(TitleCopy kind) {
    // n makes copy names unique within the process, and the pid keeps them apart across processes.
    static int n = 0;
    if (copies().empty()) std::atexit(remove_copies);
    const fs::path from = demo_title_dir();
    const fs::path to =
        fs::temp_directory_path() / ("guida-copy-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    // Clears anything left under the same name by an earlier process with the same pid.
    fs::remove_all(to);
    // Recorded before any copying, so a copy that throws partway is still removed.
    copies().push_back(to.string());
    fs::create_directories(to);
    const std::string media = media_folder_name();
    // The recursive iterator yields a folder before its contents, so create_directory always finds
    // its parent made.
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = it->path().lexically_relative(from);
        const fs::path dest = to / rel;
        if (it->is_directory()) {
            fs::create_directory(dest);
            continue;
        }
        // The engine only reads the media tree: its files are shared with the
        // title by hard links (replace_file swaps one for a file of the copy's own).
        std::error_code ec;
        if (kind == TitleCopy::linked_media && rel.begin()->string() == media)
            fs::create_hard_link(it->path(), dest, ec);
        // Everything outside the media tree is copied. A media file whose hard link failed (ec
        // set, e.g. across file systems) is copied too.
        if (kind != TitleCopy::linked_media || rel.begin()->string() != media || ec) fs::copy_file(it->path(), dest);
    }
    return to.string();
}

// Writes are binary, so the bytes land unchanged. A write failure marks the test failed but does
// not stop it.
void replace_file(const std::string& path, std::string_view bytes) {
    // Removed first: a hard link to the shared title is never written through.
    fs::remove(path);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

void write_bmp(const std::string& path, int w, int h) {
    // BMP rows are padded to a multiple of 4 bytes. For w = 5: 15 bytes become 16. Every pixel
    // byte is 0x80, a mid grey.
    const int row = (w * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + uint32_t(row) * uint32_t(h);
    std::string b(size, char(0x80));
    auto put32 = [&](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) b[at + i] = char(uint8_t(v >> (8 * i)));
    };
    b[0] = 'B', b[1] = 'M';
    // Standard 54-byte header: file size, data offset 54, info header size 40, width and height. A
    // positive height means bottom-up rows.
    put32(2, size), put32(6, 0), put32(10, 54), put32(14, 40), put32(18, uint32_t(w)), put32(22, uint32_t(h));
    // One plane and 24 bits per pixel. Compression, resolutions and colour counts are all zero;
    // the image size at 34 is row × h.
    b[26] = 1, b[27] = 0, b[28] = 24, b[29] = 0;
    for (size_t at : {30, 38, 42, 46, 50}) put32(at, 0);
    put32(34, uint32_t(row) * uint32_t(h));
    replace_file(path, b);
}

// Every .ini file directly in the title folder is rewritten. Lines starting with "key=" get the
// new value, and a key found nowhere is not added. Each line is written back with "\n".
void set_ini(const std::string& title_dir, const std::string& key, const std::string& value) {
    for (const auto& e : std::filesystem::directory_iterator(title_dir)) {
        if (e.path().extension() != ".ini") continue;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), {}), out, line;
        std::istringstream lines(text);
        while (std::getline(lines, line)) {
            if (line.rfind(key + "=", 0) == 0) line = key + "=" + value;
            out += line + "\n";
        }
        replace_file(e.path().string(), out);
    }
}

// Returns "" on success, else SQLite's message. The handle is closed on both paths, since
// sqlite3_open can fill it even when it fails.
std::string run_sql(const std::string& title_dir, const std::string& sql) {
    sqlite3* db = nullptr;
    const std::string path = title_dir + "/data/guida.mdb";
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        error = "cannot open " + path;
    } else {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) error = err ? err : "error";
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return error;
}

// Read-only. Each row maps column name to text, with NULL read as "". Open or prepare errors mark
// the test failed and give the rows read so far, which is none.
Rows query(const std::string& title_dir, const std::string& sql) {
    Rows out;
    sqlite3* db = nullptr;
    const std::string path = title_dir + "/data/guida.mdb";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::map<std::string, std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                row[sqlite3_column_name(st, i)] = t ? reinterpret_cast<const char*>(t) : "";
            }
            out.push_back(std::move(row));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

Rect hot_spot_rect(const std::string& title_dir, HotSpots table, int menu_code, int target) {
    const char* sql = nullptr;
    switch (table) {
        case HotSpots::menu:
            sql = "SELECT x, y, l, a FROM menu";
            break;
        case HotSpots::hotspot_menu:
            sql = "SELECT x, y, l, a FROM hotspot_menu";
            break;
        case HotSpots::menu_icone:
            sql = "SELECT x, y, l, a FROM menu_icone";
            break;
        case HotSpots::regioni:
            // regioni's columns are aliased, so every table yields the same x, y, l, a keys.
            sql = "SELECT x_sfd AS x, y_sfd AS y, l_roll AS l, a_roll AS a FROM regioni";
            break;
    }
    const Rows rows = query(title_dir, std::string(sql) + " WHERE codice_menu = " + std::to_string(menu_code) +
                                           " AND salto = " + std::to_string(target));
    if (rows.empty()) {
        ADD_FAILURE() << "the title has no hot spot on " << menu_code << " that opens " << target;
        return {};
    }
    // Only the first matching row counts, and an empty field reads as 0.
    const auto& r = rows.front();
    auto n = [&](const char* k) { return r.at(k).empty() ? 0 : std::stoi(r.at(k)); };
    return {n("x"), n("y"), n("l"), n("a")};
}

std::vector<int> menu_targets(const std::string& title_dir, int menu_code) {
    std::vector<int> out;
    for (const auto& r : query(
             title_dir, "SELECT salto FROM menu WHERE codice_menu = " + std::to_string(menu_code) + " ORDER BY rowid"))
        out.push_back(std::stoi(r.at("salto")));
    return out;
}

// Scans a 7-pixel grid over x 40–599 and y 120–439. The first point whose control is the main form
// itself wins.
Point bare_point(Scenario& s) {
    Guide& g = s.g();
    for (int y = 120; y < 440; y += 7)
        for (int x = 40; x < 600; x += 7)
            if (s.control_at({x, y}) == &g.main) return {x, y};
    ADD_FAILURE() << "no bare window on " << g.screen_kind;
    return {0, 0};
}

Point inside(const Guide& g, const platform::Control& c, int dx, int dy) {
    // Twips over 15 give pixels. With form_x_px 100 and stage_left 300 twips, x is 100 − 20 + dx =
    // 80 + dx.
    return {static_cast<int>(c.form_x_px() - g.stage_left / 15.0) + dx,
            static_cast<int>(c.form_y_px() - g.stage_top / 15.0) + dy};
}

Point label_point(const Guide& g, const platform::Control& label) {
    // Width/30 is half the label's width in pixels, so the point is its horizontal centre, 6
    // pixels below its top.
    return {(label.Left - g.stage_left) / 15 + label.Width / 30, (label.Top - g.stage_top) / 15 + 6};
}

int32_t index_row(const Guide& g, int32_t code) {
    // index_text_codes is read at the same index as the list's rows.
    for (int32_t r = 0; r < g.main.listaindice.ListCount(); ++r)
        if (g.index_text_codes[r] == code) return r;
    ADD_FAILURE() << "no index row holds text " << code;
    return 0;
}

Point other_card_row(const Guide& g) {
    const platform::TreeList& list = g.main.lista_testo;
    for (int32_t r = 0; r < list.ListCount(); ++r) {
        // Rows with no positive ItemData and the current card's row are skipped. The centre of the
        // first row left over is returned, offset by the list's own position in pixels.
        if (list.ItemData(r) <= 0 || list.ItemData(r) == g.current_code) continue;
        int16_t rect[4];
        list.ItemRect(r, 4, rect);
        return {(list.Left - g.stage_left) / 15 + (rect[0] + rect[2]) / 2,
                (list.Top - g.stage_top) / 15 + (rect[1] + rect[3]) / 2};
    }
    ADD_FAILURE() << "no row of another card";
    return {};
}

Scenario::Scenario(const std::string& title_dir, platform::RuntimeOptions opts)
    // The guide writes its index state into the title's data folder: a
    // Scenario on the shared demo title runs on a copy of it.
    : title_dir_(title_dir == demo_title_dir() ? copy_of_demo_title() : title_dir) {
    old_cwd_ = fs::current_path().string();
    fs::current_path(title_dir_);
    // Unless the options bring their own, the desktop is the Scenario's RecordingDesktop, so tests
    // can read its records.
    if (!opts.desktop) opts.desktop = &desktop_;
    rt_ = std::make_unique<platform::Runtime>(opts);
    g_ = std::make_unique<WiredGuide>(*rt_);
}

Scenario::~Scenario() {
    // The guide is built on *rt_, so it goes first. The working directory is restored before the
    // copy is removed.
    g_.reset();
    rt_.reset();
    fs::current_path(old_cwd_);
    auto& made = copies();
    if (auto it = std::find(made.begin(), made.end(), title_dir_); it != made.end()) {
        std::error_code ec;
        fs::remove_all(*it, ec);
        made.erase(it);
    }
}

void Scenario::start_with_opening_shows() { check256_form::Form_Load(*g_); }

void Scenario::start() {
    start_with_opening_shows();
    // The clip, the logo show and the opening video each take a click once they accept input.
    for (int i = 0; i < 200 && (g_->screen_kind == kind::quibavi || g_->screen_kind == kind::slide_velk ||
                                g_->screen_kind == kind::sigla_cd_video);
         ++i) {
        if (g_->input_ready == 1 && g_->screen_kind == kind::slide_velk) {
            // slide_velk's click goes through Form_Click, which reads the pointer, so the pointer
            // is placed at (320, 240) first.
            g_->pointer_x = 320, g_->pointer_y = 240;
            main_form::Form_Click(*g_);
        } else if (g_->input_ready == 1) {
            main_form::video_Click(*g_);  // the clip's own click, the pointer left where it is
        } else {
            rt_->loop().wait_seconds(0.05);
        }
    }
}

// The second of advance lets the screen reached by start settle before the jump.
bool Scenario::start_on(int code, double settle) {
    start();
    advance(1.0);
    return open_code(code, settle);
}

bool Scenario::start_on_index() {
    start();
    advance(1.0);
    click(label_point(*g_, g_->main.lbl_indice));
    advance(3.0);
    return g_->screen_kind == kind::indice;
}

void Scenario::move(int x, int y) {
    // A zero twips-per-pixel falls back to 15. With stage_left 1500 twips, x = 10 goes to 110.
    rt_->pointer_move(x + g_->stage_left / double(g_->twips_per_pixel_x ? g_->twips_per_pixel_x : 15),
                      y + g_->stage_top / double(g_->twips_per_pixel_y ? g_->twips_per_pixel_y : 15));
    rt_->loop().do_events();
}

void Scenario::click(int x, int y) {
    double sx = x + g_->stage_left / double(g_->twips_per_pixel_x ? g_->twips_per_pixel_x : 15);
    double sy = y + g_->stage_top / double(g_->twips_per_pixel_y ? g_->twips_per_pixel_y : 15);
    rt_->pointer_move(sx, sy);
    rt_->pointer_down(sx, sy);
    rt_->pointer_up(sx, sy);
    rt_->loop().do_events();
}

void Scenario::double_click(Point p, double gap) {
    const double sx = p.x + g_->stage_left / double(g_->twips_per_pixel_x ? g_->twips_per_pixel_x : 15);
    const double sy = p.y + g_->stage_top / double(g_->twips_per_pixel_y ? g_->twips_per_pixel_y : 15);
    // The second click comes `gap` seconds after the first also while the first one's handler
    // still runs (a build that lets events run takes it in then, as it would take a user's).
    platform::EventLoop& loop = rt_->loop();
    const double second_at = loop.now() + gap;
    // Shared so the flag stays valid for the scheduled callback whatever the order of events.
    auto second_done = std::make_shared<bool>(false);
    loop.schedule_at(second_at, [this, sx, sy, second_done] {
        rt_->pointer_down(sx, sy);
        rt_->pointer_up(sx, sy);
        *second_done = true;
    });
    click(p);
    // Only the time still missing is waited. The first click's handler may already have used up
    // the gap.
    if (loop.now() < second_at) advance(second_at - loop.now());
    // Up to ten more passes give the second click a chance to be delivered if it has not run yet.
    for (int i = 0; i < 10 && !*second_done; ++i) loop.do_events();
}

void Scenario::open_item(int menu_code, int target, double settle) {
    const Rect r = item_rect(menu_code, target);
    // item_rect reports a missing hot spot, so the test simply skips the click.
    if (r.empty()) return;
    click(r.centre());
    advance(settle);
}

bool Scenario::open_code(int code, double settle) {
    if (!jump_to_code(*g_, code)) return false;
    advance(settle);
    return true;
}

void Scenario::advance(double seconds) { rt_->loop().wait_seconds(seconds); }

// Polls every 0.01 s of loop time. A last check after the limit catches a condition met in the
// final step.
bool Scenario::advance_until(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += 0.01) {
        if (done()) return true;
        advance(0.01);
    }
    return done();
}

std::string Scenario::screenshot(const std::string& name) {
    std::string dir = (fs::temp_directory_path() / "guida-shots").string();
    fs::create_directories(dir);
    // The same name overwrites the earlier shot. The full path is returned for the test's report.
    std::string path = dir + "/" + name + ".png";
    rt_->save_screenshot(path);
    return path;
}

}  // namespace harness
