#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// One text document of the demo guide: "text\<number>.atx".
struct DemoText {
    int64_t number;   // a card's codice x 10 + 1, a menu's codice x 10, or 9999 and 99999
    std::string atx;  // the document
};

// How a text longer than its pane ends: with an empty line. The text arrows step on a 16-pixel
// grid and stop at its last position that does not pass the end, up to 15 pixels short of it; a
// line of blank space (as tall as a line of the text, about 15 pixels) under the last line puts
// that stop where the last line shows whole. Goes inside the last paragraph, before its </p>.
inline constexpr char kScrolledTextEnd[] = "<br>";

// Every text of the demo guide: the main text of each card (with links
// <a href="#N"> to other cards, long enough to scroll), the texts of the
// three menus in the index, the presentation (9999) and the credits (99999).
std::vector<DemoText> demo_texts();

// Writes the texts into media & "/text". False with a message on failure.
bool write_demo_texts(const std::string& media, std::string& error);

}  // namespace demo
