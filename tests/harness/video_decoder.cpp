// The tests link the clip decoder themselves: the video control uses it
// without loading the module (tests that load the module do so by its path).
#include "platform/video_decoder_api.h"

namespace {
const bool linked_decoder = [] {
    platform::set_video_decoder(guida_video_decoder_api());
    return true;
}();
}  // namespace
