#include "app/wired_guide.h"

#include "engine/toolbar.h"
#include "media/music_choice.h"
#include "media/panorama_screen.h"
#include "media/video_hooks.h"
#include "media/video_screens.h"
#include "menus/mainmenu.h"
#include "pictures/album.h"
#include "pictures/album_hooks.h"
#include "pictures/full_picture.h"
#include "pictures/slide_shows.h"
#include "text/index_hooks.h"
#include "text/index_screen.h"
#include "text/text_card.h"

WiredGuide::WiredGuide(platform::Runtime& runtime) : Guide(runtime) {
    wire_forms(*this);
    register_screen_kinds(*this);
}

void register_screen_kinds(Guide& g) {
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
    // Hooks are kept apart from the open, build and close routines: a kind
    // takes part in the history and the engine's shared behaviour through them.
    set_index_hooks(g);
    set_album_hooks(g);
    set_video_hooks(g);
}
