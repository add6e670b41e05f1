/*
 * Lists the demo's panorama screens, the Panorami menu (700) over the piazza (701) and colline
 * (702), and copies that menu's roll-over sheet into two JPEG sheets.
 */
#include "demo_panorama_screens.h"

#include "demo_panorama.h"
#include "demo_pictures.h"
#include "engine/screen_names.h"
#include "platform/picture.h"

namespace demo {

const std::vector<DemoScreen>& demo_panorama_screens() {
    static const std::vector<DemoScreen> screens = {
        {kPanoramaMenuCode, "panorami", "Panorami", 0, layout::menuroll, 0, 4, ""},
        {kPiazzaCode, kPanoramaPiazza, "Piazza del borgo", kPanoramaMenuCode, layout::panorama_menu, 0, 1, ""},
        {kCollineCode, kPanoramaColline, "Colline", kPanoramaMenuCode, layout::slide_panorama, 0, 2, ""},
    };
    return screens;
}

bool write_demo_panorama_sheets(const std::string& media, std::string& error) {
    // Row 0 is the menu, so this reads sfondi/panorami_rol.bmp, which must already be drawn; both
    // JPEGs hold the same picture.
    const std::string stem = media + "/sfondi/" + demo_panorama_screens()[0].prefisso;
    platform::Picture sheet = platform::load_picture(stem + "_rol.bmp");
    if (!sheet) {
        error = "cannot read " + stem + "_rol.bmp";
        return false;
    }
    return save_jpg(sheet->surface, stem + "_rol1.jpg", error) && save_jpg(sheet->surface, stem + "_rol2.jpg", error);
}

}  // namespace demo
