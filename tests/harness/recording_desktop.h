#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop_services.h"

namespace harness {

// Desktop services of the tests: records every message, address and pointer
// picture the guide asks for. A message returns at once (after the hook,
// when one is set); addresses are not opened.
class RecordingDesktop : public platform::DesktopServices {
public:
    void show_message(const std::string& text, const std::string& title) override {
        messages_shown.push_back(text);
        if (message_box_hook) message_box_hook(text, title);
    }
    void open_address(const std::string& address) override { addresses_opened.push_back(address); }
    platform::Cursor load_cursor(const std::string& path) override {
        cursor_files_loaded.push_back(path);
        return platform::DesktopServices::load_cursor(path);
    }

    std::vector<std::string> messages_shown;
    std::vector<std::string> addresses_opened;
    std::vector<std::string> cursor_files_loaded;
    std::function<void(const std::string& text, const std::string& title)> message_box_hook;
};

}  // namespace harness
