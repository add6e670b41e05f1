#pragma once
#include <sqlite3.h>

#include <string>

namespace demo {

// The section "Schede" of the demo guide: one card of each card kind and
// layout family (quotations, narrated, double text, list, menu picture, icon
// text, four texts, icon strip group, in-depth card with child icons, a card
// lit in its grandparent's menu). The quotations and narrated cards stand in
// the section's first item, the menu "Voci e racconti". The three cards behind
// a slide lead-in (double text twice, icon text) stand in the menu "Mostre in
// viaggio" (400).

// Codes of its screens, for tests.
namespace cards {
constexpr int kSection = 500;
constexpr int kQuotations = 501, kNarrated = 502, kList = 503, kFourTexts = 504, kStripGroup = 505, kInDepth = 506,
              kMenuPicture = 507, kDouble = 508, kDoubleOther = 509, kIconText = 510, kAncestorCard = 511;
// The menu of the two cards that keep the menu's command labels (quotations, narrated): their page
// is its own, apart from that of the section's cards that set the card labels.
constexpr int kTales = 512;
// The menu of the icon-strip group and of the menu-picture card: the group shows its list on a dark
// panel, on a page apart from that of the in-depth card, whose picture stands where the panel
// would; the menu-picture card shows its picture on this menu's page, clear of its items, while
// the section's own items stand on the left, clear of the Brenta card's text.
constexpr int kStripMenu = 513;
// The list card's children, "testo+lista" cards 531 .. 545 in that order.
constexpr int kListChildren[] = {531, 532, 533};
constexpr int kListFirstChild = 531, kListChildCount = 15;
constexpr int kStripChildren[] = {551, 552, 553};
constexpr int kInDepthChildren[] = {561, 562, 563};
// The value of the quotation link in the quotations card's text: "audio\9001.wav". Its first digit 9
// makes it a quotation on the quotations card; a tenth of it, 900, is the code of a screen ("Altri
// menu"), which gives it the link colours that the guide gives only to the links naming a screen.
constexpr int kQuotationLink = 9001;
}  // namespace cards

// Rows of struttura (before the menus and backgrounds are made from them).
bool write_demo_card_rows(sqlite3* db, std::string& error);

// Moves the items of the section's menu to a column on the left (after the menus are laid out,
// before their pictures are drawn).
bool place_demo_section_column(sqlite3* db, std::string& error);

// The pictures of the section's cards: their rows of immagini_schede and the pictures themselves
// (strip, icons and full view), before the card pages are drawn, which lay out around them.
bool write_demo_section_pictures(sqlite3* db, const std::string& media_dir, std::string& error);

// Everything else, once the menus and backgrounds exist: the card tables
// (icons, multi texts, addresses, the ancestor menu's second
// pieces), the pictures, texts and sounds of the section, under media_dir.
bool write_demo_card_media(sqlite3* db, const std::string& media_dir, std::string& error);

}  // namespace demo
