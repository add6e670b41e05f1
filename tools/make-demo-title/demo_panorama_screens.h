#pragma once
#include <string>
#include <vector>

#include "demo_database.h"

namespace demo {

// The panorama screens of the demo guide: the main-menu item "Panorami"
// (a menu, code kPanoramaMenuCode) with its two panoramas:
//   kPiazzaCode  "panorama+menu": the piazza (three hot spots) over the
//                Panorami menu's background, its item lit;
//   kCollineCode "slide+panorama": the countryside, no hot spots.
constexpr int kPanoramaMenuCode = 700;
constexpr int kPiazzaCode = 701;
constexpr int kCollineCode = 702;
const std::vector<DemoScreen>& demo_panorama_screens();

// The Panorami menu's two roll-over sheets "_rol1.jpg" and "_rol2.jpg" that
// the piazza's screen lights its item from, copied from the menu's own sheet.
// Runs after the pictures of the database have been drawn.
bool write_demo_panorama_sheets(const std::string& media, std::string& error);

}  // namespace demo
