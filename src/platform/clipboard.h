#pragma once
// The clipboard: text and pictures.
//
// API:
//   clipboard().Clear(); clipboard().SetText(utf8); clipboard().SetPicture(pic)
//   Each returns false when the system refused (no display, xclip missing).
//   set_clipboard(backend) swaps the clipboard (tests install a
//   RecordingClipboard); set_clipboard(nullptr) goes back to the default.
//
// The default clipboard: in a headless runtime (tests) a RecordingClipboard;
// otherwise the system one. Text: on an X display, the program's own owner of
// the CLIPBOARD selection (XSelectionOwner: a text of any size, served in
// parts); elsewhere SDL_SetClipboardText. A connection of that owner that the
// server closes (another client killed it) is made anew at the next copy.
// When it cannot be made (said on standard error), SDL takes a text only up to
// what one core X request carries: it sends a text in one request, and one
// over the server's limit ends the program; a longer text is then not copied.
// A picture: image/png on the X11 CLIPBOARD selection handed to `xclip
// -selection clipboard -t image/png -i FILE` (started with an argument
// vector, never a shell; xclip stays in the background to serve the
// selection). A text or picture that could not be copied is said on standard
// error.
#include <memory>
#include <string>

#include "platform/picture.h"
#include "platform/x_selection.h"

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool Clear() = 0;
    virtual bool SetText(const std::string& text) = 0;
    virtual bool SetPicture(const Picture& pic) = 0;
};

// Keeps what was put on it (tests).
class RecordingClipboard : public Clipboard {
public:
    bool Clear() override;
    bool SetText(const std::string& text) override;
    bool SetPicture(const Picture& pic) override;
    enum Kind { kEmpty, kText, kPicture };
    Kind kind = kEmpty;
    std::string text;
    std::string png;  // the picture as PNG bytes
    int clears = 0;
};

class SystemClipboard : public Clipboard {
public:
    SystemClipboard();
    // The owner of the text on `owner_display` in place of $DISPLAY, with its own options (tests).
    SystemClipboard(std::string owner_display, SelectionOwnerOptions options);
    ~SystemClipboard() override;
    bool Clear() override;
    bool SetText(const std::string& text) override;
    bool SetPicture(const Picture& pic) override;

private:
    // The selection owner for text on an X display, connected again when the
    // server has closed its connection; null elsewhere, or when it cannot be
    // made (said on standard error; SDL's clipboard then).
    XSelectionOwner* x_text();
    std::string owner_display_;
    SelectionOwnerOptions options_;
    bool x_checked_ = false, x11_ = false, x_failure_told_ = false;
    bool x_lost_ = false;  // the last connection was closed by the server
    std::unique_ptr<XSelectionOwner> x_owner_;
};

Clipboard& clipboard();
void set_clipboard(std::unique_ptr<Clipboard> c);

// The picture as PNG bytes (empty for none).
std::string picture_png(const Picture& pic);

}  // namespace platform
