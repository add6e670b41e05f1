/*
 * Builds the guide the program runs and gathers each subsystem's screen-kind registration into one
 * call, with the menu files grouped under register_menu_kinds.
 */
#include "app/wired_guide.h"

#include "engine/toolbar.h"
#include "media/music_choice.h"
#include "media/panorama_screen.h"
#include "media/video_screens.h"
#include "menus/icon_menu.h"
#include "menus/mainmenu.h"
#include "menus/map.h"
#include "menus/menu.h"
#include "menus/noroll_menus.h"
#include "menus/world_button.h"
#include "menus/zoomroll_menu.h"
#include "pictures/album.h"
#include "pictures/full_picture.h"
#include "pictures/slide_shows.h"
#include "text/index_screen.h"
#include "text/text_card.h"

// The Guide base constructor runs first and attaches the forms to the runtime, so their controls
// exist when their events are connected here.
WiredGuide::WiredGuide(platform::Runtime& runtime) : Guide(runtime) {
    wire_forms(*this);
    register_screen_kinds(*this);
}

void register_menu_kinds(Guide& g) {
    register_mainmenu_kind(g);
    register_menu_kind(g);
    register_map_kind(g);
    register_noroll_menu_kinds(g);
    register_icon_menu_kind(g);
    register_zoomroll_menu_kind(g);
    register_world_map_kind(g);
}

void register_screen_kinds(Guide& g) {
    // Each line registers the records of the kinds of one file (ScreenKind, engine/state.h).
    register_menu_kinds(g);
    register_help_kind(g);
    register_text_card_kinds(g);
    register_index_kind(g);
    register_music_choice_kind(g);
    register_slide_show_kinds(g);
    register_full_picture(g);
    register_album_kind(g);
    register_panorama_kind(g);
    register_video_kinds(g);
}
