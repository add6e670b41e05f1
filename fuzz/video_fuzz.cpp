// Video clips (.avi, .mpg): the open (FFmpeg's probing and our size and rate
// checks) and, when the clip opens, a short play, a seek and a close, under
// the virtual clock so that a run takes a bounded time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_common.h"
#include "platform/form.h"
#include "platform/video_decoder_api.h"
#include "platform/video_player.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::set_video_decoder(guida_video_decoder_api());  // linked in: the clips' code is covered
    fuzz::runtime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::Form* form = [] {
        auto* f = new platform::Form("main");
        f->attach(fuzz::runtime());
        return f;
    }();
    static platform::AudioMixer mixer;  // no device: the clip's sound is decoded and mixed, never heard
    std::string dir = fuzz::input_file_named(data, size, "clip.avi");
    auto v = std::make_unique<platform::VideoPlayer>("video");
    form->add_child(v.get());
    v->use_mixer(&mixer);
    v->set_FileName(dir + "clip.avi");
    v->set_Command(3);
    if (v->Status() == 0) {
        if (!v->is_open() || v->Length() <= 0) __builtin_trap();
        v->set_Command(8);
        for (int i = 0; i < 4 && v->is_playing(); ++i) fuzz::runtime().loop().wait_seconds(0.1);
        v->SeekFrame = v->Length() / 2;
        v->set_Command(16);
        fuzz::runtime().loop().wait_seconds(0.1);
        v->set_Command(1);
    } else if (v->is_open()) {
        __builtin_trap();
    }
    form->remove_child(v.get());
    return 0;
}
