#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Guide;

struct HistoryEntry;

// A pointer event of a control: button, shift, and the place in twips of the control.
using PointerEvent = std::function<void(Guide&, int button, int shift, float x, float y)>;
// The same for element i of a control array.
using IndexedPointerEvent = std::function<void(Guide&, int i, int button, int shift, float x, float y)>;

// What a link in the text of a screen does (text/text_links.cpp).
enum class LinkRule {
    None,                // nothing
    OpenCards,           // a link of kind 1 or 2 opens its card, of kind 3 the card's second text
    CardsAndQuotations,  // as OpenCards, but a link starting with 9 shows a quotation and kind 1 skips the lead-in
};

// What the scroll arrows scrollup(i)/scrolldown(i) move on a screen (text/text_scroll.cpp).
enum class ScrollArrows {
    Panes,              // each arrow its own text pane
    TextAndList,        // arrow 0 the text, the others the text list lista_testo
    IndexTextAndList,   // arrow 0 the index's text (faster upwards), the others the index list
    AlbumPagesAndList,  // arrow 0 a page of the album's thumbnails, the others the album's tree
    WidePicture,        // every arrow the wide picture of the zoom-roll menu
};

// Where the end of a clip on the video control, or a click on it, leads
// (media/video_events.cpp carries the moves out).
enum class VideoMove {
    kNothing,          // the screen stays
    kMainMenu,         // the main menu
    kLogoShow,         // the maker's logo show (after the publisher's clip)
    kMenu,             // the menu of the same row
    kIconMenu,         // keep::viewer around the icon menu of the same row
    kIconMenuClicked,  // intro_played := 1, then as kIconMenu
    kPanorama,         // keep::viewer around the panorama of the same row
    kUpFromCard,       // back to the parent of the video card
    kTextCard,         // picture_index := 1, keep::viewer around the text card of the same row
    kIconCard,         // picture_index := 1, keep::viewer around the picture-menu card of the same row
    kPauseResume,      // the interactive clip pauses or resumes
};

// One route of a kind's clip: the layout keys it holds (empty: any key) and
// the moves at the end of the clip and on a click.
struct VideoRoute {
    std::vector<std::string> keys;
    VideoMove on_end = VideoMove::kNothing;
    VideoMove on_click = VideoMove::kNothing;
};

// Everything one screen kind is, in one record that its owner registers in one
// call (register_screen_kind in engine/screen_kinds.h): its routines, what it
// adds to the engine's shared behaviour, how it answers the pointer and the
// timers, and its flags. The engine and the event handlers look the record of
// the kind on show up and call what it holds; a member left empty gets the
// shared default, given with each member.
struct ScreenKind {
    // ---- Routines ----
    // open closes the screen on show, sets screen_kind and asks show_background
    // for its picture; build runs once the picture has appeared (a kind whose
    // open asks for a picture has one); close hides, empties and stops what the
    // kind showed (a kind that builds has one). The record is the only place
    // that names them: build_current_screen and close_current_screen call them.
    std::function<void(Guide&)> open{};
    std::function<void(Guide&)> build{};
    std::function<void(Guide&)> close{};

    // ---- Back history ----
    // What a push saves of the screen on show. Empty: the kind is not recorded.
    std::function<void(Guide&, HistoryEntry&)> save_history{};
    // What a restore puts back before the open routine runs; false when the
    // entry cannot be restored (its screen row is gone). Empty: nothing to put back.
    std::function<bool(Guide&, const HistoryEntry&)> restore_history{};
    // The kind that a restore opens, when it is not the entry's own (a lead-in
    // reopens the screen it led to); an empty name restores nothing.
    std::function<std::string(const Guide&, const HistoryEntry&)> restore_opens{};

    // ---- Window ----
    // A click on the bare window where no hot spot of the table lies. Empty: nothing.
    std::function<void(Guide&)> window_click{};

    // ---- Background, build and close ----
    // Loads the background picture at path on sfondo (placed, its transition
    // set) in place of the engine's load, message and wait. Empty: the engine's.
    std::function<void(Guide&, const std::string& path)> load_background{};
    // The background has come and the build is due; runs before the picture is painted.
    std::function<void(Guide&)> background_arrived{};
    // True: the background control stays on show after the build (a hot-spot
    // map answers on it). Empty: it leaves the stage once painted.
    std::function<bool(const Guide&)> keeps_background_control{};
    // Runs first when the screen of this kind closes, before its close routine.
    std::function<void(Guide&)> before_close{};

    // ---- Pointer and clicks ----
    // A move over the bare window where no hot spot of the table lies
    // (pointer_x/y are set). Empty: the move ends there.
    std::function<void(Guide&)> hover{};
    // The pointer has gone off the stage over the bare window.
    std::function<void(Guide&)> pointer_off_stage{};
    // A click on the background control sfondo (input ready, no card list in front).
    std::function<void(Guide&)> background_click{};
    // A move over sfondo once the edge bands are handled (pointer_x/y are set).
    std::function<void(Guide&)> background_hover{};
    // Clicks and moves (input ready) on the lit pieces fx_roll1 and fx_roll2,
    // which show a menu's item, a card's picture or a button of the screen.
    std::function<void(Guide&)> roll1_click{};
    PointerEvent roll1_move{};
    std::function<void(Guide&)> roll2_click{};
    PointerEvent roll2_move{};
    // A click and a move on fx_roll3, the piece that lights the parent's item of an ancestor's menu.
    std::function<void(Guide&)> roll3_click{};
    PointerEvent roll3_move{};
    // A click on the hover caption didascalia; a kind with one gives the hand over it.
    std::function<void(Guide&)> caption_click{};
    // The zoom picture, its lit item and the window around them, for a kind
    // that uses them for its own. Empty: the menus' zoom strip.
    std::function<void(Guide&)> zoom_click{};
    PointerEvent zoom_move{};
    PointerEvent zoom_window_move{};
    // The icon row icona_app (a card's icons, the video card's buttons, the
    // music screen's volume knob): element i pressed, moved over, released,
    // clicked. Empty: nothing.
    std::function<void(Guide&, int i)> icon_click{};
    IndexedPointerEvent icon_press{};
    IndexedPointerEvent icon_move{};
    IndexedPointerEvent icon_release{};

    // ---- Timers ----
    // A tick of the slide timer timer_slide (not once the program ends): the
    // show's next slide or step, a menu's sprite. Empty: nothing.
    std::function<void(Guide&)> slide_timer{};
    // A tick of the list timer timer_scroll_lista. Empty: the lists' steps.
    std::function<void(Guide&)> list_timer{};
    // A tick of the chapter timer timer_mondo while input is ready. Empty: nothing.
    std::function<void(Guide&)> chapter_timer{};

    // ---- Flags ----
    // The build runs once, before the slide timer starts: later slides of the
    // show come as new backgrounds and build nothing.
    bool builds_before_slide_timer_only = false;
    // A slide show: a sound that is not the background track starts its slide timer again.
    bool slide_show = false;
    // A show that runs over the music: a change of track does not stop its timer for good.
    bool runs_over_music = false;
    // The slide timer steps an animation of the screen itself (a menu's
    // sprite): a change of sound, a track or a narration, leaves it running.
    bool animates_on_slide_timer = false;
    // Builds of this kind neither wait for nor make way for the slide timer
    // (it steps a show of its own that shows no backgrounds).
    bool builds_ignore_slide_timer = false;
    // The background track plays from its start here, not from where it was left.
    bool music_from_start = false;
    // The index command does nothing on this screen.
    bool ignores_index_command = false;
    // The background control stays under the pointer when it moves (its hot-spot map answers).
    bool background_under_pointer = false;
    // A card whose fx_roll1 shows its picture (or, with an ancestor's menu, that menu's item)
    // and whose picture arrows leaf through its pictures.
    bool picture_card = false;
    // The full-screen view shows the pictures of this screen.
    bool shows_full_pictures = false;
    // The card's strip follows the picture that the full-screen view turns to.
    bool strip_follows_full_view = false;
    // A viewer (a clip, a panorama) that a screen opened from this one with
    // the keep-viewer step may keep on show (keep_mode viewer).
    bool viewer_may_be_kept = false;
    // This kind takes over a panorama's viewer that the screen before kept on
    // show: its build replaces the view or takes the box down. Opened from a
    // panorama that would keep its viewer, any other kind has it closed first.
    bool takes_kept_viewer = false;
    // With a viewer taken over: true when the screen about to open (on
    // current_row) lays out the lit pieces of the screen before itself or
    // keeps them on purpose. Empty or false: the close takes them down.
    std::function<bool(const Guide&)> takes_kept_pieces{};
    // The zoom picture's place is this screen's own: a route with the
    // zoom-reset step leaves it as it is when it opens from here.
    bool keeps_zoom_place = false;

    // ---- Menus, pictures and commands ----
    // The command labels (a toolbar::Mode of set_toolbar_labels, engine/toolbar.h) that
    // begin_open shows as the kind opens, before its background. Below 0: the
    // open leaves them as they are (or sets them itself).
    int16_t labels_on_open = -1;
    // The menu's items on the zoom picture (its strip, its wide picture): a move
    // over the picture, pointer_x/y in the picture's pixels, input ready. A kind
    // with one opens the hovered target on a click on the picture, and its
    // window finestrazoom passes moves and clicks on to the bare window.
    // Empty: the picture and its window answer nothing (but zoom_move and the
    // other zoom entries above).
    std::function<void(Guide&)> zoom_items_hover{};
    // A click on the arrows scrollnext (+1) and scrollprevious (-1), input
    // ready, on a kind that moves something of its own with them (a menu's
    // zoom strip, the index's search hits). Empty: a picture card leafs
    // through its pictures; any other kind does nothing.
    std::function<void(Guide&, int direction)> picture_arrows{};
    // A move over the picture's caption didaimg, once the default cursor is
    // shown (a kind whose caption names what lies under the pointer hides it). Empty: nothing.
    std::function<void(Guide&)> picture_caption_move{};
    // The full-screen view over this screen has closed: the kind puts its
    // captions back itself, and the captions that a close in place hid stay
    // hidden. Empty: those captions (didaimg, didascheda) show again.
    std::function<void(Guide&)> full_view_closed{};
    // A curtain item that leads to current_code opens it again on this screen
    // (the code is not the screen's own: 0, or the screen it was opened from).
    // False: the item of the screen on show does nothing.
    bool curtain_opens_current_code = false;

    // ---- Text ----
    LinkRule text_links = LinkRule::None;
    ScrollArrows scroll_arrows = ScrollArrows::Panes;
    // Four text panes, each scrolled by its own arrows; printed and copied together.
    bool four_text_panes = false;
    // White text on a dark ground: the bar's thumb and arrows are light too,
    // and links to quotations (codes starting with 9) are plain black text.
    bool light_text = false;
    // A click on an item of the text list lista_testo while input is ready.
    // Empty: with ScrollArrows::TextAndList the item's screen opens, else nothing.
    std::function<void(Guide&)> text_list_click{};
    // The row whose title heads the printed or copied text; below 1 the text
    // goes without a title. Empty: the row on show.
    std::function<int32_t(const Guide&)> printed_title_row{};

    // ---- Shows and sound ----
    // True while the screen runs a show of the opening or the closing (the
    // publisher's clip, the logo, the opening video, the closing slide show):
    // the edge bands stay off. Empty: never.
    std::function<bool(const Guide&)> running_show{};
    // The sound control SoundPlayer1 notifies (at_end: the sound played to its
    // end); runs before the music's own rules, which are skipped when it
    // returns true. Empty: the music's rules alone.
    std::function<bool(Guide&, bool at_end)> sound_notify{};
    // A sound that is not the background track (a narration) has played to its
    // end, no change of sound under way. Empty: nothing (the music stays off).
    std::function<void(Guide&)> sound_ended{};

    // ---- Video and shows' ends ----
    // What the end of the clip on the video control and a click on it do, by
    // the layout key of the row on show: the first route that holds the key
    // acts, in the order given. Empty, or no route holds the key: nothing.
    std::vector<VideoRoute> video_routes{};
    // The pointer over the video control while input is ready (pointer_x/y
    // are set; x and y are twips from the control's corner). Empty: the
    // default pointer.
    PointerEvent clip_hover{};
    // What follows when a slide show's rows run out, or when it has none (its
    // slide timer has stopped). Empty: nothing, the last slide stays.
    std::function<void(Guide&)> show_end{};

    // ---- Set by register_screen_kind ----
    // The source file that registered the kind (its path from src/).
    std::string owner{};
};

// What one subsystem offers to code that may not include it (the engine below
// it, or a peer), set by the owner when its kinds are registered. A service
// left empty means the piece is not built: each caller says what it does then.
struct GuideServices {
    // ---- The full-screen picture (pictures/full_picture.cpp) ----
    // Picture picture_index of the card full size over the screen (the caller has pushed the history).
    std::function<void(Guide&)> show_full_picture;
    // Closes the view, as a new background coming while it is on show does.
    std::function<void(Guide&)> close_full_picture;
    // Closes it in place, as a click on it does (the back command): the card
    // under it shows the picture that was on show.
    std::function<void(Guide&)> close_full_picture_in_place;

    // ---- The index screen (text/index_screen.cpp) ----
    // TopIndex of the index list listaindice (without it the history keeps index_list_top).
    std::function<int32_t(Guide&)> index_list_top;
    // Text of the search box Text1 (without them the history keeps none).
    std::function<std::string(Guide&)> search_text;
    std::function<void(Guide&, const std::string&)> set_search_text;
    // The search box: true parks it beyond the screen's right edge, shown,
    // with the keyboard focus (the album keeps the keys away from its tree so); false hides it.
    std::function<void(Guide&, bool)> search_box_focus;

    // ---- The panorama screen (media/panorama_screen.cpp) ----
    // Reads the view into panorama_pan, panorama_tilt, panorama_roll and
    // panorama_zoom (without it the history keeps the values they hold).
    std::function<void(Guide&)> read_panorama_view;

    // ---- The album (pictures/album.cpp) ----
    // One page step of the thumbnails (direction 1 down, 2 up); without it the arrow does nothing.
    std::function<void(Guide&, int16_t direction)> album_page_step;
    // Fills the album tree once at start-up.
    std::function<void(Guide&)> load_album_tree;

    // ---- The publisher's clip (media/video_screens.cpp) ----
    // Plays a clip on the video control (false when it cannot be played) and
    // stops it. Without them the clip cannot play and the logo show follows at once.
    std::function<bool(Guide&, const std::string&)> play_clip;
    std::function<void(Guide&)> stop_clip;
    // Takes down a stopped clip that a screen closed before left on show, as
    // the screen that has shown it closes in turn.
    std::function<void(Guide&)> drop_kept_clip;
};

// One entry of the back history: the screen's kind and the values its kind
// saves (their meaning depends on the kind: see the save_history hook of each kind).
struct HistoryEntry {
    std::string kind;
    int32_t code = 0;
    int32_t row = 0;
    double view1 = 0;
    double view2 = 0;
    int32_t extra = 0;
    std::string text;
    // The command labels the screen showed (a mask, toolbar.h); -1 when not known.
    int16_t labels = -1;
    // An index's expanded rows when it was left (1 expanded, 0 not), one per list row.
    std::vector<uint8_t> rows;
};

// Capacity of the back history.
constexpr int kHistoryCapacity = 100;

// Most cards a sequence of sibling cards holds.
constexpr int kSequenceCapacity = 30;

// A rectangle hot spot in stage pixels; a point hits when x1 < x < x2 and y1 < y < y2.
struct HotSpot {
    int16_t codice_menu = 0;
    int32_t salto = 0;  // code of the screen a click opens
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

constexpr int kHotSpotCapacity = 40;

// Targets of a hot spot (its "salto") that name no screen of the tree.
inline constexpr int32_t kWorldMapTarget = 55555;        // opens the world map
inline constexpr int32_t kNarrationSwitchTarget = -100;  // turns the narration off and on

// What an open keeps on show of the screen before (EngineState::keep_mode):
// nothing; the text pane, the video or the panorama viewer; the text list.
namespace keep {
enum Mode : int16_t { nothing = 0, viewer = 1, list = 2 };
}

// Shared variables owned by this subsystem; they are members of Guide.
struct EngineState {
    // ---- The screen on show ----
    std::string screen_kind;               // "" before the first screen
    std::string opening_kind;              // the kind whose open routine runs through open_kind; "" else
    int32_t current_code = 0;              // 0 on the main menu, -1 during the closing show
    int32_t current_row = 0;               // index of the screen's row in screen_table
    int16_t intro_played = 0;              // 1: open a row's own screen; 0: its lead-in first
    keep::Mode keep_mode = keep::nothing;  // what the next screen keeps of the one on show
    int32_t panorama_return_code = 0;      // the screen that a jump to an ancestor's menu left

    // ---- The pointer and what it points at ----
    // The last pointer position: stage pixels from the window's hover, pixels
    // of their own window from the message box and a few controls. The
    // window's click works on it.
    int16_t pointer_x = 0;
    int16_t pointer_y = 0;
    // Rectangle hot spots of the current menu and its ancestors in
    // hot_spot_table[1..] (filled by the menus' loader); 0 after every close.
    std::array<HotSpot, kHotSpotCapacity + 1> hot_spot_table{};
    int16_t hot_spot_count = 0;
    // The code a click will open and its row (values below 1: none); also the
    // working storage of the hot-spot loader and the open routines.
    int32_t hovered_target = 0;
    int32_t target_row = 0;
    // 1-based number of the picture shown on a card (the full-screen view, the
    // history and the routes that open a card at its first picture use it).
    int16_t picture_index = 1;

    // ---- Input gating ----
    int16_t input_ready = 0;  // 1 when the screen on show is complete: clicks and moves act

    // ---- Background handshake ----
    int16_t build_pending = 0;       // 1: a build of screen_kind is due
    int16_t background_changed = 0;  // 1: the last background is a new picture to paint
    int16_t skip_next_build = 0;     // -1: skip exactly one due build of the screen on show
    std::string background_path;     // the background picture now shown
    // Incremented by every open: a wait that finds it changed knows that a
    // later screen owns the background control and the build.
    uint64_t screen_generation = 0;
    // True while the main menu is opened in place of a screen whose background is missing.
    bool background_fallback_running = false;

    // ---- Back history: slots 0..99 hold entries, the top one is history_count - 1 ----
    std::array<HistoryEntry, kHistoryCapacity + 1> history{};
    int16_t history_count = 0;
    // 1 after a restore of "indice", "album" or "panorama": its builder uses the saved state.
    int16_t restoring_from_history = 0;
    // The steps set last (a restore's scroll and saved state) are for the open that
    // comes next, not the screen on show's (engine/pending_steps.h).
    bool steps_handed_on = false;

    // ---- Sequence of sibling cards (next and previous arrows) ----
    int32_t group_code = 0;  // the card, or the list or grouping screen that stands for it in the sequence
    std::array<int32_t, kSequenceCapacity + 1> sequence_codes{};  // used from index 1, display order
    int16_t sequence_count = 0;                                   // codes kept in sequence_codes

    // ---- Sound services ----
    double music_position = 0;      // ms from which the background track resumes
    uint64_t sound_generation = 0;  // bumped by every change of sound; a fade that sees it move was superseded
    int sound_fading_out = 0;       // fade-outs of a change of sound under way (they may nest)

    // ---- Command labels, help pages, message box ----
    int16_t help_page = 1;           // help page on show, 1-based
    int16_t message_box_kind = 0;    // 5 the exit question, 2 nothing found, other values the search came round
    bool message_box_drawn = false;  // the box on show is drawn by the guide (its picture is missing)
    // The screen generation the box was shown on: a screen opened while the box
    // is up lets input in itself, when its build ends.
    uint64_t message_box_generation = 0;
    int16_t program_ending = 0;  // 1 once the program has begun to end: nothing steps or ends it again
    // The command labels that a lead-in (mode 0) hid, as a mask (toolbar.h); -1 none. They
    // come back when the lead-in closes, so the screen it leads to keeps the labels of the
    // screen it was opened from, as every screen without a mode of its own does.
    int16_t labels_before_lead_in = -1;

    // ---- The records of the screen kinds, registered by the subsystems that own them ----
    std::map<std::string, ScreenKind> screen_kinds;
    // What the subsystems offer to code that may not include them.
    GuideServices services;
};
