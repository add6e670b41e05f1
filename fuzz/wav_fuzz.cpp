// .wav files: the header checks, SDL's decoder and the conversion to what the mixer plays.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio_mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::WavInfo info;
    platform::PcmBuffer pcm;
    std::string error;
    if (platform::read_wav_bytes(data, size, info, &pcm, error) && pcm.frames() > 0 && pcm.channels != 1 &&
        pcm.channels != 2)
        __builtin_trap();
    return 0;
}
