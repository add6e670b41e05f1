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

// Every text of the demo guide: the main text of each card (with links
// <a href="#N"> to other cards, long enough to scroll), the texts of the
// three menus in the index, the presentation (9999) and the credits (99999).
std::vector<DemoText> demo_texts();

// Writes the texts into media & "/text". False with a message on failure.
bool write_demo_texts(const std::string& media, std::string& error);

}  // namespace demo
