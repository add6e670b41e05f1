#pragma once
#include <string>
#include <vector>

namespace demo {

// The demo panoramas: two 360-degree scenes in "video\" of the media folder,
// each a .pan manifest beside a .jpg picture (docs/formats.md, "Panoramas").
//   "video\piazza.pan": a town square with three hot spots (below);
//   "video\colline.pan": hills and countryside, no hot spots.
// The panorama-screen rows of the database (prefisso = these stems) are
// added by the panorama screen, not here.
constexpr const char* kPanoramaPiazza = "piazza";
constexpr const char* kPanoramaColline = "colline";

constexpr int kPanoramaWidth = 2880;
constexpr int kPanoramaHeight = 900;
constexpr int kPanoramaHorizon = 450;  // row of the horizon (the middle: the natural cylinder)
// The panorama box on the stage (INI xpan, ypan, lpan, apan): where the menu pages of the demo
// frame their picture, so that a panorama shown over such a page fills that frame.
constexpr int kPanoramaBoxX = 34, kPanoramaBoxY = 104, kPanoramaBoxW = 300, kPanoramaBoxH = 326;

// The compass badges: a coloured disc with its letter, centred on the row
// kCompassRow; N sits on the pan-0 column, E, S and W follow a quarter of the
// picture apart to the right (pan 270, 180 and 90: a larger pan looks left).
constexpr int kCompassRow = 360;
constexpr int kCompassRadius = 34;
constexpr int kPanoramaNorthColumn = 360;  // the pan-0 column of both scenes
constexpr int compass_column(int quarter) {
    return (kPanoramaNorthColumn + quarter * kPanoramaWidth / 4) % kPanoramaWidth;
}
// Badge colours, 0xRRGGBB, in the order N, E, S, W.
constexpr unsigned kCompassColours[4] = {0xC8201E, 0xE0A010, 0x7A2A9A, 0x1E8C3A};
constexpr char kCompassLetters[4] = {'N', 'E', 'S', 'W'};

// Targets of the piazza's hot spots (their descriptions): screen codes in
// decimal digits; 10000 is a hot spot without a target.
constexpr int kPiazzaChurchTarget = 101;
constexpr int kPiazzaTowerTarget = 102;
constexpr int kPiazzaFountainTarget = 10000;

struct DemoPanoramaHotSpot {
    int id;
    int target;
    int x, y, width, height;  // picture pixels
};
// The piazza's three hot spots: the church, the tower, the fountain.
const std::vector<DemoPanoramaHotSpot>& piazza_hot_spots();

// Draws both scenes and writes their pictures and manifests into
// `media` + "/video" (which exists).
bool write_demo_panoramas(const std::string& media, std::string& error);

}  // namespace demo
