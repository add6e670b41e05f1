/*
 * Builds a whole demo title on disk. make_demo_title creates the folder tree and writes the INI,
 * then fills a fresh database through a chain of writers that share one SQLite connection. Next
 * come the album, cursors, audio, texts, panoramas, index, videos and sheets in the media tree,
 * and check_demo_media closes the run by checking the result. Each step returns false with `error`
 * set, and the first failure stops the run, leaving whatever was already written.
 */
#include "demo_title.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "demo_album.h"
#include "demo_audio.h"
#include "demo_card_pictures.h"
#include "demo_cards.h"
#include "demo_cursors.h"
#include "demo_database.h"
#include "demo_index.h"
#include "demo_index_screen.h"
#include "demo_ini.h"
#include "demo_media_check.h"
#include "demo_menu_kinds.h"
#include "demo_menus.h"
#include "demo_music_pictures.h"
#include "demo_panorama.h"
#include "demo_panorama_screens.h"
#include "demo_pictures.h"
#include "demo_shows.h"
#include "demo_texts.h"
#include "demo_video.h"
#include "demo_video_screens.h"

namespace demo {

namespace fs = std::filesystem;

namespace {

// The media folders of a title, under the INI key pictures ("media\").
const char* const kMediaFolders[] = {"sfondi", "mappa", "mondo", "utility", "ico_menu", "ico_alb", "ico_dis",
                                     "medie",  "full",  "text",  "slide",   "animazio", "audio",   "video"};

// create_directories succeeds on folders that already exist. Once ec is set the remaining folders
// are skipped, so the message names the first failure.
bool make_folders(const fs::path& root, std::string& error) {
    std::error_code ec;
    fs::create_directories(root / "data", ec);
    for (const char* f : kMediaFolders)
        if (!ec) fs::create_directories(root / "media" / f, ec);
    if (ec) {
        error = "cannot create the folders of " + root.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool write_database(const std::string& path, const std::string& media, std::string& error) {
    std::error_code ec;
    // The result of remove is ignored, because a file that is not there is the normal case on a
    // first run.
    fs::remove(path, ec);  // a fresh database on every run
    if (!write_demo_database(path, error)) return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // sqlite3_open can return a handle even on failure. That handle carries the message and
        // still has to be closed; a null handle means none could be allocated.
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    // The && chain runs the writers in this order and stops at the first false, so `error` holds
    // that writer's message. write_demo_shows runs ahead of the picture writers, as its header
    // requires.
    bool ok = write_demo_card_rows(db, error) && write_demo_video_screens(db, media, error) &&
              write_demo_menus(db, error) && place_demo_menu_kind_columns(db, error) &&
              place_demo_section_column(db, error) && write_demo_video_menu_items(db, error) &&
              write_demo_shows(db, media, error) && write_demo_window_shows(db, media, error) &&
              write_demo_card_pictures(db, media, error) && write_demo_section_pictures(db, media, error) &&
              write_demo_pictures(db, media, error) && write_music_choice_pictures(media, error) &&
              write_demo_menu_kinds(db, media, error) && write_demo_card_media(db, media, error) &&
              write_demo_video_screen_pages(db, media, error);
    // Closed whether the chain succeeded or not.
    sqlite3_close(db);
    return ok;
}

}  // namespace

bool make_demo_title(const std::string& folder, std::string& error) {
    error.clear();
    const fs::path root(folder);
    const std::string media = (root / "media").string();
    // The database is data/<kDatabaseName>.mdb under the title folder. Later steps open it again
    // by this path.
    const std::string db_path = (root / "data" / (std::string(kDatabaseName) + ".mdb")).string();
    if (!make_folders(root, error) || !write_demo_ini(folder, error)) return false;
    if (!write_database(db_path, media, error)) return false;
    if (!write_demo_album(db_path, media, error)) return false;
    if (!write_demo_cursors(media + "/utility", error)) return false;
    if (!write_demo_audio(media, error)) return false;
    if (!write_demo_texts(media, error)) return false;
    if (!write_demo_panoramas(media, error)) return false;
    if (!write_demo_index(db_path, media, error)) return false;
    if (!write_index_screen_pictures(media, error)) return false;
    if (!write_demo_videos(media, error)) return false;
    if (!write_demo_panorama_sheets(media, error)) return false;
    return check_demo_media(db_path, media, error);
}

}  // namespace demo
