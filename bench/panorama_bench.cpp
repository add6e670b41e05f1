// The panorama viewer on the demo piazza (2880 x 900): one 640 x 480 frame
// and one hot-spot probe.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo_panorama.h"
#include "platform/panorama.h"

namespace fs = std::filesystem;

namespace {

const std::string& piazza_pan() {
    static const std::string path = [] {
        fs::path media = fs::temp_directory_path() / ("guida-bench-pano-" + std::to_string(::getpid())) / "media";
        fs::create_directories(media / "video");
        std::string error;
        if (!demo::write_demo_panoramas(media.string(), error)) throw std::runtime_error(error);
        return (media / "video" / "piazza.pan").string();
    }();
    return path;
}

std::unique_ptr<platform::PanoramaImage> open_piazza() {
    std::string error;
    auto p = platform::PanoramaImage::open(piazza_pan(), error);
    if (!p) throw std::runtime_error(error);
    return p;
}

// A frame while the view pans: the tables stand, the walk runs.
void BM_PanoramaFramePanning(benchmark::State& state) {
    auto p = open_piazza();
    platform::PanoramaRenderer renderer;
    std::vector<uint32_t> frame(640 * 480);
    platform::PanoramaView v = p->clamp({0, 5, 70}, 640, 480);
    for (auto _ : state) {
        v.pan = v.pan >= 359 ? 0 : v.pan + 1;
        renderer.render(*p, v, frame.data(), 640, 480, 640);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_PanoramaFramePanning)->Unit(benchmark::kMillisecond);

// A frame while the view tilts and zooms: the tables are rebuilt every frame.
void BM_PanoramaFrameTiltingAndZooming(benchmark::State& state) {
    auto p = open_piazza();
    platform::PanoramaRenderer renderer;
    std::vector<uint32_t> frame(640 * 480);
    int i = 0;
    for (auto _ : state) {
        ++i;
        platform::PanoramaView v = p->clamp({i * 0.7, (i % 20) - 10.0, 50.0 + (i % 30)}, 640, 480);
        renderer.render(*p, v, frame.data(), 640, 480, 640);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_PanoramaFrameTiltingAndZooming)->Unit(benchmark::kMillisecond);

// One GX_Probe through the library call: a box pixel back to the picture and the hot-spot test.
void BM_PanoramaProbe(benchmark::State& state) {
    platform::PanoramaBox box("panorama");
    box.Move(0, 0, 640 * platform::kTwipsPerPixel, 480 * platform::kTwipsPerPixel);
    if (platform::GX_Crea(piazza_pan(), box, 0, 0) < 1) throw std::runtime_error("cannot open the piazza");
    platform::GX_SetVisDir(330, 2, 0, 70, 1);
    int32_t one = 1;
    int x = 0;
    for (auto _ : state) {
        x = (x + 37) % 640;
        benchmark::DoNotOptimize(platform::GX_Probe(x, (x * 7) % 480, one));
    }
    platform::GX_Distruggi();
}
BENCHMARK(BM_PanoramaProbe)->Unit(benchmark::kMicrosecond);

}  // namespace
