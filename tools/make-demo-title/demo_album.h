#pragma once
#include <sqlite3.h>

#include <string>

namespace demo {

// Codes of the album's demo content, for tests.
namespace album {
// The two window shows under "Mostre in viaggio" (400): a narrated show in a
// window of the menu that leads to its picture card, and a narrated window
// show that goes back where it came from.
constexpr int kWindowShowCard = 404;  // "slide+img+icone"
constexpr int kWindowShowBack = 405;  // "mezzoslide+menunoroll+dida"
// The album subjects: three for each city of the guide, codes 8101..8127, in
// a section of the index of their own ("Fotografie d'Italia", 8190, kept off
// the curtain bar) under three groups (8191..8193).
constexpr int kFirstSubject = 8101;
constexpr int kSubjectCount = 27;
// Subjects with the picture counts that exercise the page arrows.
constexpr int kSixteen = 8101, kSeventeen = 8102, kTwentyFour = 8103, kTwentyFive = 8104, kThirty = 8105;
// Pictures of the subjects in all (rows of immagini_schede with album = 1).
constexpr int kAlbumPictures = 300;
}  // namespace album

// Rows that must exist before the backgrounds are drawn: the two window shows
// (struttura, slide, their items in the menu of 400) and their files (the
// slides, the narrations, the card's pictures).
bool write_demo_window_shows(sqlite3* db, const std::string& media_dir, std::string& error);

// The album, once the guide's tables and pictures exist and before the index
// list is written from table indice: the album's section in indice, 300 pictures with
// album = 1 ("ico_alb\<img>n.jpg" thumbnails and "full\<img>n.jpg" large
// pictures with their number written large; the album shows no "medie\"
// picture, so none is made), thumbnails for the
// cards' own pictures of every album entry, the pane "utility\album2.bmp",
// the index button sheet "utility\rollidx.bmp", the tree marks
// "utility\plus.bmp" and "minus.bmp" (when missing) and the index button
// drawn on "sfondi\album.bmp".
bool write_demo_album(const std::string& db_path, const std::string& media_dir, std::string& error);

}  // namespace demo
