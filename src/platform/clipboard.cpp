#include "platform/clipboard.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/child_process.h"
#include "platform/log.h"
#include "platform/runtime.h"

extern char** environ;

namespace platform {

namespace {
std::unique_ptr<Clipboard> g_clipboard;

// The largest text SDL's clipboard is given on an X display: what one request
// carries on a server without big requests, less the request's header.
constexpr size_t kSdlTextLimit = 65535 * 4 - 64;

cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::string picture_png(const Picture& pic) {
    std::string out;
    if (pic && pic->surface) cairo_surface_write_to_png_stream(pic->surface, append_png, &out);
    return out;
}

// ---------------------------------------------------------------- recording

bool RecordingClipboard::Clear() {
    kind = kEmpty;
    text.clear();
    png.clear();
    ++clears;
    return true;
}

bool RecordingClipboard::SetText(const std::string& t) {
    kind = kText;
    text = t;
    png.clear();
    return true;
}

bool RecordingClipboard::SetPicture(const Picture& pic) {
    if (!pic) return false;
    kind = kPicture;
    text.clear();
    png = picture_png(pic);
    return !png.empty();
}

// ---------------------------------------------------------------- system

SystemClipboard::SystemClipboard() = default;
SystemClipboard::SystemClipboard(std::string owner_display, SelectionOwnerOptions options)
    : owner_display_(std::move(owner_display)), options_(options) {}
SystemClipboard::~SystemClipboard() = default;

XSelectionOwner* SystemClipboard::x_text() {
    if (!x_checked_) {
        x_checked_ = true;
        // SDL's own X11 clipboard sends a text to the server in one request:
        // one over the server's limit (16 MB) is an X error, and Xlib's
        // handler ends the program. A display SDL does not drive (Wayland) is
        // left to SDL.
        const char* driver = SDL_GetCurrentVideoDriver();
        x11_ = driver ? std::string(driver) == "x11" : std::getenv("DISPLAY") != nullptr;
    }
    // A connection that the server has closed (another client killed it, the
    // server went away) serves nothing more: it is made anew at this copy.
    if (x_owner_ && x_owner_->lost()) {
        x_owner_.reset();
        x_lost_ = true;
        log::note(log::Channel::screens, "the clipboard's connection to the X display was closed: connecting again");
    }
    if (x11_ && !x_owner_) {  // tried again at each copy: the server may take a client later
        x_owner_ = XSelectionOwner::connect(owner_display_.empty() ? nullptr : owner_display_.c_str(), options_);
        if (x_owner_) {
            // Told again if this one is lost and cannot be made anew.
            x_failure_told_ = x_lost_ = false;
        } else if (!x_failure_told_) {
            x_failure_told_ = true;
            log::warn(log::Channel::screens,
                      x_lost_ ? "the clipboard's connection to the X display was closed and cannot be made again: "
                                "texts over %zu bytes are not copied"
                              : "the clipboard's own connection to the X display could not be made: texts over %zu "
                                "bytes are not copied",
                      kSdlTextLimit);
        }
    }
    return x_owner_.get();
}

bool SystemClipboard::Clear() {
    if (XSelectionOwner* x = x_text()) return x->offer(std::string());
    return SDL_SetClipboardText("") == 0;
}

bool SystemClipboard::SetText(const std::string& text) {
    // An offer is refused also when the connection closed under it: the next copy connects again.
    if (XSelectionOwner* x = x_text()) return x->offer(text);
    if (x11_ && text.size() > kSdlTextLimit) {
        log::warn(log::Channel::screens,
                  "a text of %zu bytes was not copied: the clipboard has no connection of its own", text.size());
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    log::warn(log::Channel::screens, "the text was not copied to the clipboard: %s", SDL_GetError());
    return false;
}

bool SystemClipboard::SetPicture(const Picture& pic) {
    const std::string png = picture_png(pic);
    if (png.empty()) return false;
    char path[] = "/tmp/guida-clip-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return false;
    bool written = ::write(fd, png.data(), png.size()) == static_cast<ssize_t>(png.size());
    ::close(fd);
    bool ok = false;
    if (written) {
        char* argv[] = {const_cast<char*>("xclip"),
                        const_cast<char*>("-selection"),
                        const_cast<char*>("clipboard"),
                        const_cast<char*>("-t"),
                        const_cast<char*>("image/png"),
                        const_cast<char*>("-i"),
                        path,
                        nullptr};
        // The helper (and the child it leaves behind) gets its own input and
        // output: one that kept ours open would hold a pipe reading the guide's
        // output open after the guide has ended.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const ChildSignals signals;
        const int spawned = posix_spawnp(&pid, "xclip", &files, signals.attributes(), argv, environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned == 0) {
            // xclip reads the file, then leaves a child in the background to
            // serve the selection; the process started here ends at once.
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!ok) log::warn(log::Channel::screens, "the picture was not copied to the clipboard: xclip failed");
        } else {
            log::warn(log::Channel::screens, "the picture was not copied to the clipboard: xclip cannot be run (%s)",
                      std::strerror(spawned));
        }
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return ok;
}

// ---------------------------------------------------------------- current

Clipboard& clipboard() {
    if (!g_clipboard) {
        // Headless runs (SDL's offscreen or dummy video) keep the clipboard to themselves.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const std::string d = driver ? driver : "";
        if (d == "offscreen" || d == "dummy")
            g_clipboard = std::make_unique<RecordingClipboard>();
        else
            g_clipboard = std::make_unique<SystemClipboard>();
    }
    return *g_clipboard;
}

void set_clipboard(std::unique_ptr<Clipboard> c) { g_clipboard = std::move(c); }

}  // namespace platform
