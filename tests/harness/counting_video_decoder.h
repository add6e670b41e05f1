#pragma once
// The linked clip decoder with a count of the clips it opens (by file name)
// and closes. In use while an object lives; the plain linked decoder after.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/video_decoder_api.h"
#include "platform/video_player.h"

namespace harness {

class CountingVideoDecoder {
public:
    CountingVideoDecoder() {
        current() = this;
        platform::set_video_decoder(&api());
    }
    ~CountingVideoDecoder() {
        platform::drop_prepared_clip(nullptr);
        platform::set_video_decoder(guida_video_decoder_api());
        current() = nullptr;
    }
    CountingVideoDecoder(const CountingVideoDecoder&) = delete;
    CountingVideoDecoder& operator=(const CountingVideoDecoder&) = delete;

    std::map<std::string, int> opened;  // file name (no folder): opens that succeeded
    int closed = 0;
    // Called at each open that succeeded, with the file name.
    std::function<void(const std::string&)> on_open;

private:
    static CountingVideoDecoder*& current() {
        static CountingVideoDecoder* c = nullptr;
        return c;
    }
    static GuidaVideoDecoder* open(int fd, const char* file, int want_audio, int rate, int16_t* status,
                                   GuidaVideoInfo* info) {
        GuidaVideoDecoder* d = guida_video_decoder_api()->open(fd, file, want_audio, rate, status, info);
        if (d && current()) {
            std::string name = std::filesystem::path(file).filename().string();
            ++current()->opened[name];
            if (current()->on_open) current()->on_open(name);
        }
        return d;
    }
    static void close(GuidaVideoDecoder* d) {
        if (current()) ++current()->closed;
        guida_video_decoder_api()->close(d);
    }
    // Clips opened through it may outlive the object: it stays.
    static const GuidaVideoApi& api() {
        static const GuidaVideoApi a = [] {
            GuidaVideoApi t = *guida_video_decoder_api();
            t.open = &open;
            t.close = &close;
            return t;
        }();
        return a;
    }
};

}  // namespace harness
