#pragma once
#include <sqlite3.h>

#include <string>

namespace demo {

// The video screens of the demo guide: the menu "Video" (kVideoMenuCode,
// "menurighe", an item of "Altri menu") whose items reach every kind of
// video screen:
//   kVideoCardCode      "video": a clip over the menu's "_vid.bmp", its title in the caption
//   kVideoButtonsCode   "video+pulsanti": a clip with the back, play and pause buttons
//   kVideoTextCode      "video+testo+img": a small clip beside a text, the music going on; not
//                       an item of the menu: reached by the link of kRiverTextCode's text
//   kVideoIconsCode     "videoaudio+img+icone": a clip on the menu's background, its item lit
//   kVideoLeadInCode    "Videoaudio+menurighe": a lead-in clip, then its menu, whose one
//                       item kVideoFullCode is a "videofull" card
//   kNiloMenuCode       the menu of the interactive clip "nilo.mpg": its four items
//                       kNiloChapterCodes are the chapters ("videofull+menu") of table video_nilo
//   kMoreVideoCode      the menu "Altri video": the lead-ins of icon menus and the cards
//                       that stand on an ancestor's page:
//     kBrundMenuCode        "Brund+menu": a lead-in clip, then its icon menu
//     kMenuVideoCode        "menuvideo": a lead-in clip named by the row kMenuVideoClipCode
//                           (its code x 10 + 1, a "videofull" card), then its icon menu
//     kRiverMenuCode        the menu "Lungo il fiume" (items kAncestorVideoCode
//                           and kValleyClipCode)
//     kAncestorVideoCode    "videoaudio+menupadre": a clip on the page of "Altri video",
//                           its parent's item lit there by the two roll-over pieces
//     kRiverTextCode        a text card whose child kParentTextVideoCode is a
//                           "video+testopadre" card: a clip beside this card's text,
//                           reached by the link of that text; a second link opens
//                           kVideoTextCode
//     kPanoramaVideoCode    "videoaudio+panorama": a lead-in clip, then the panorama
//                           "valle.pan" (with the INI switch win 31: its icon menu when
//                           reached without the lead-in, as from its child kValleyClipCode)
constexpr int kVideoMenuCode = 970;
constexpr int kVideoCardCode = 971;
constexpr int kVideoButtonsCode = 972;
constexpr int kVideoTextCode = 973;
constexpr int kVideoIconsCode = 974;
constexpr int kVideoLeadInCode = 975;
constexpr int kNiloMenuCode = 976;
constexpr int kVideoFullCode = 977;
constexpr int kNiloChapterCodes[] = {981, 982, 983, 984};
constexpr int kMoreVideoCode = 990;
constexpr int kBrundMenuCode = 991;
constexpr int kMenuVideoCode = 992;
constexpr int kMenuVideoClipCode = kMenuVideoCode * 10 + 1;
constexpr int kRiverMenuCode = 994;
constexpr int kAncestorVideoCode = 9941;
constexpr int kRiverTextCode = 995;
constexpr int kParentTextVideoCode = 9955;
constexpr int kPanoramaVideoCode = 996;
constexpr int kValleyClipCode = 9961;
// The icons of the icon menus after the lead-ins (stage pixels, 40 x 40): the engine writes the
// caption of the icon under the pointer 42 pixels below the top of the icons, just under them.
constexpr int kVideoIconY = 200, kVideoIconSize = 40, kVideoIconX[] = {120, 260};
// The valley's page is also its panorama's, whose box (x 34..334, y 104..430) takes the pointer:
// its icons stand right of the box, and so do its two hot spots (table hotspot_menu, plates with a
// small icon and the target's name, one under the other), live on the panorama, on its lead-in
// and, as the child's own page, on "Ancora la valle" (hotspot_menu_padre). Each opens the target
// of the icon above it: kValleyClipCode, then Roma.
constexpr int kValleyIconX[] = {400, 520};
constexpr int kValleySpotX = 392, kValleySpotY[] = {300, 352}, kValleySpotW = 216, kValleySpotH = 40;
// The clips beside a text or on a menu's page are small: 152 x 114 at the
// INI place of the card clips (x_video, y_video), clear of the text pane.
constexpr int kSmallClipW = 152, kSmallClipH = 114;
// The clip beside its parent's text is narrower and taller: its frame ends well left of the text
// pane (x 180), and it reaches down to its title caption, which the engine shows at (140, 320).
constexpr int kParentTextClipW = 136, kParentTextClipH = 238;
// The INI place of the clips of the video cards and of the icon menus' lead-ins.
constexpr int kVideoX = 24, kVideoY = 76;
// The INI place of the clips beside a card's own text or on a menu's page (x_video_scheda,
// y_video_scheda), and the size of the clip beside the text: left of the text pane (x 180), inside
// the framed column of its page.
constexpr int kCardClipX = 65, kCardClipY = 167;
constexpr int kTextClipW = 80, kTextClipH = 60;
// The right edge of the buttons of the card with buttons (505 .. 547): the player's dark frame
// holds the clip and, under it, the control strip with the caption's plate and the buttons; the
// clip fills the frame's width and ends 11 pixels right of the buttons.
constexpr int kButtonsRight = 547;
constexpr int kButtonsClipW = kButtonsRight + 11 - kVideoX, kButtonsClipH = 240;
// The clip of the icon card on its menu's page, at the card clip place (x_video_scheda,
// y_video_scheda): as large as the window show's slides in the same frame.
constexpr int kIconsClipW = 240, kIconsClipH = 180;
// The chapter window of the interactive clip: its titles stand in a column at
// the stage's left edge (window pixels, the window at the stage origin). It ends
// above the command bar that the clip shows at its foot (stage y 456).
constexpr int kNiloTitleX = 6, kNiloTitleTop = 40, kNiloTitleStep = 70, kNiloTitleW = 88, kNiloTitleH = 50;
constexpr int kNiloWindowW = 100, kNiloWindowH = 456;

// Inserts the screen rows and the chapters of video_nilo, and writes the
// pictures, buttons, text and the small clip that those screens show and the
// rest of the generator does not make. Runs before the menus and the
// backgrounds are made from the screen rows.
bool write_demo_video_screens(sqlite3* db, const std::string& media, std::string& error);

// The items of "Lungo il fiume" that are not its children, the entry of
// kAncestorVideoCode in "Altri video" (under that menu's items, lit while the
// clip plays on its page), and the menu "Video" without the clip beside a text.
// Runs after the menus are laid out and before their pictures are drawn.
bool write_demo_video_menu_items(sqlite3* db, std::string& error);

// What needs the drawn backgrounds: the icon pages of the icon menus (drawn
// over the plain pages), and the page and sheets of "Altri video" as the
// ancestor menu of kAncestorVideoCode.
bool write_demo_video_screen_pages(sqlite3* db, const std::string& media, std::string& error);

}  // namespace demo
