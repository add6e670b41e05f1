#pragma once
#include <sqlite3.h>

#include <string>

namespace demo {

// The video screens of the demo guide: the menu "Video" (kVideoMenuCode,
// "menurighe", an item of "Altri menu") whose items reach every kind of
// video screen:
//   kVideoCardCode      "video": a clip over the menu's "_vid.bmp", its title in the caption
//   kVideoButtonsCode   "video+pulsanti": a clip with the back, play and pause buttons
//   kVideoTextCode      "video+testo+img": a small clip beside a text, the music going on
//   kVideoIconsCode     "videoaudio+img+icone": a clip on the menu's background, its item lit
//   kVideoLeadInCode    "Videoaudio+menurighe": a lead-in clip, then its menu, whose one
//                       item kVideoFullCode is a "videofull" card
//   kNiloMenuCode       the menu of the interactive clip "nilo.mpg": its four items
//                       kNiloChapterCodes are the chapters ("videofull+menu") of table video_nilo
constexpr int kVideoMenuCode = 970;
constexpr int kVideoCardCode = 971;
constexpr int kVideoButtonsCode = 972;
constexpr int kVideoTextCode = 973;
constexpr int kVideoIconsCode = 974;
constexpr int kVideoLeadInCode = 975;
constexpr int kNiloMenuCode = 976;
constexpr int kVideoFullCode = 977;
constexpr int kNiloChapterCodes[] = {981, 982, 983, 984};
// The chapter window of the interactive clip: its titles stand in a column at
// the stage's left edge (window pixels, the window at the stage origin).
constexpr int kNiloTitleX = 6, kNiloTitleTop = 40, kNiloTitleStep = 70, kNiloTitleW = 88, kNiloTitleH = 50;
constexpr int kNiloWindowW = 100, kNiloWindowH = 480;

// Inserts the screen rows and the chapters of video_nilo, and writes the
// pictures, buttons, text and the small clip that those screens show and the
// rest of the generator does not make. Runs before the menus and the
// backgrounds are made from the screen rows.
bool write_demo_video_screens(sqlite3* db, const std::string& media, std::string& error);

}  // namespace demo
