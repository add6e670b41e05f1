#include "app/wired_guide.h"

#include "engine/toolbar.h"
#include "media/music_choice.h"
#include "media/panorama_screen.h"
#include "menus/mainmenu.h"
#include "pictures/full_picture.h"
#include "pictures/slide_shows.h"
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
    register_panorama_kind(g);
}
