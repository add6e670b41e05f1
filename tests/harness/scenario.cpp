#include "harness/scenario.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "demo_title.h"
#include "startup/startup.h"
#include "engine/screen_names.h"
#include "engine/window_click.h"
#include "media/video_screens.h"

namespace fs = std::filesystem;

namespace harness {

const std::string& demo_title_dir() {
    static const std::string dir = [] {
        std::string d = (fs::temp_directory_path() / ("guida-demo-" + std::to_string(::getpid()))).string();
        std::string error;
        if (!demo::make_demo_title(d, error)) throw std::runtime_error("demo title: " + error);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("guida-demo-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

namespace {
std::vector<std::string> g_copies;
}

std::string copy_of_demo_title() {
    static int n = 0;
    std::string d =
        (fs::temp_directory_path() / ("guida-copy-" + std::to_string(::getpid()) + "-" + std::to_string(++n))).string();
    fs::remove_all(d);
    fs::copy(demo_title_dir(), d, fs::copy_options::recursive);
    g_copies.push_back(d);
    return d;
}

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

Scenario::Scenario(const std::string& title_dir, platform::RuntimeOptions opts) : title_dir_(title_dir) {
    old_cwd_ = fs::current_path().string();
    fs::current_path(title_dir_);
    if (!opts.desktop) opts.desktop = &desktop_;
    rt_ = std::make_unique<platform::Runtime>(opts);
    g_ = std::make_unique<WiredGuide>(*rt_);
}

Scenario::~Scenario() {
    g_.reset();
    rt_.reset();
    fs::current_path(old_cwd_);
    for (const std::string& d : g_copies) {
        if (d == title_dir_) {
            std::error_code ec;
            fs::remove_all(d, ec);
        }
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
            g_->pointer_x = 320, g_->pointer_y = 240;
            main_form::Form_Click(*g_);
        } else if (g_->input_ready == 1) {
            main_form::video_Click(*g_);  // the clip's own click, the pointer left where it is
        } else {
            rt_->loop().wait_seconds(0.05);
        }
    }
}

void Scenario::move(int x, int y) {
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

void Scenario::advance(double seconds) { rt_->loop().wait_seconds(seconds); }

std::string Scenario::screenshot(const std::string& name) {
    std::string dir = (fs::temp_directory_path() / "guida-shots").string();
    fs::create_directories(dir);
    std::string path = dir + "/" + name + ".png";
    rt_->save_screenshot(path);
    return path;
}

}  // namespace harness
