/*
 * Opens the opening-video screen kind, or the main menu when it fails.
 */
#include "media/opening_video.h"

#include "engine/screen_kinds.h"
#include "guide/guide.h"

void open_sigla_cd_video(Guide& g) {
    // A false result from open_kind sends the main menu instead.
    if (!open_kind(g, kind::sigla_cd_video)) open_kind(g, kind::mainmenu);
}
