// .pan panorama manifests: the reader, the checks against a picture, and the
// view's geometry (bounds, probing, drawing) with what the manifest gives.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/panorama.h"

namespace {

// Three pictures (the smallest a panorama may be, a wide one, a tall one),
// made once: the manifest is what varies.
const platform::Picture& picture_for(size_t n) {
    static const std::vector<platform::Picture> pictures = [] {
        std::vector<platform::Picture> v;
        for (auto [w, h] : {std::pair{360, 32}, std::pair{2880, 600}, std::pair{1200, 700}})
            v.push_back(platform::make_picture(w, h));
        return v;
    }();
    return pictures[n % pictures.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::PanoramaManifest m;
    std::string error;
    if (!platform::parse_pan_manifest(text, m, error)) return 0;
    if (m.hot_spots.size() > platform::kMaxHotSpots) __builtin_trap();
    for (const auto& hs : m.hot_spots)
        if (hs.description.size() > platform::kMaxDescription) __builtin_trap();
    auto pano = platform::PanoramaImage::create(m, picture_for(size), error);
    if (!pano) return 0;

    platform::PanoramaRenderer renderer;
    std::vector<uint32_t> frame(64 * 64);
    const platform::PanoramaView start{m.view_pan, m.view_tilt, m.view_zoom};
    for (auto [bw, bh] : {std::pair{64, 48}, std::pair{48, 64}, std::pair{0, 0}}) {
        for (platform::PanoramaView v :
             {start, platform::PanoramaView{-725.5, 89, 1}, platform::PanoramaView{1e9, -1e9, 1e9}}) {
            v = pano->clamp(v, bw, bh);
            if (!std::isfinite(v.pan) || !std::isfinite(v.tilt) || !std::isfinite(v.zoom) || v.pan < 0 || v.pan >= 360)
                __builtin_trap();
            for (int y = 0; y < 48; y += 7)
                for (int x = 0; x < 64; x += 9) {
                    double px = 0, py = 0, bx = 0, by = 0;
                    if (pano->box_to_picture(v, 64, 48, x + 0.5, y + 0.5, px, py)) {
                        pano->hot_spot_at(px, py);
                        pano->picture_to_box(v, 64, 48, px, py, bx, by);
                    }
                }
            if (bw > 0) renderer.render(*pano, v, frame.data(), bw, bh, 64);
        }
    }
    return 0;
}
