#pragma once
#include <string>

namespace demo {

// Checks that every picture and clip a walk through the title can name is in
// the media tree: the world pages of the screens that offer "Il mondo", the
// backgrounds and roll-over sheets of the menus, the pictures of the cards in
// both sizes and the clips of the video screens. The names are derived from
// the title's tables as the engine derives them; file names are matched
// without regard to case, as the engine's resolver does. False with the list
// of what is missing. Then that on every panorama screen nothing the user can
// point at (the items of the menu around the box, the screen's icons, the hot
// spots of the screen and of its ancestors) lies under the panorama box, which
// takes the pointer there: false with the list of what does.
bool check_demo_media(const std::string& db_path, const std::string& media, std::string& error);

}  // namespace demo
