#include "platform/x_selection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include "platform/xcb_atoms.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The largest part of a transfer: well under any server's request limit, and
// small enough that a paste costs the server little memory at a time.
constexpr size_t kMaxPart = 256 * 1024;
}  // namespace

struct XSelectionOwner::Impl {
    Options options;
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = 0, targets = 0, timestamp = 0, incr = 0, utf8 = 0, text_plain = 0, stamp_property = 0;
    size_t part = 0;
    int wake[2] = {-1, -1};
    std::thread thread;

    // Between the caller and the thread.
    std::mutex mutex;
    std::condition_variable answered;
    bool stop = false;
    bool ended = false;                          // the thread has ended (the server is gone): every offer fails at once
    std::shared_ptr<const std::string> pending;  // an offer waiting for the thread
    uint64_t offers = 0, answers = 0;            // offers made, offers the thread has answered
    bool last_taken = false;

    // The thread's own.
    std::shared_ptr<const std::string> text;   // null while the selection is not ours
    std::shared_ptr<const std::string> asked;  // the offer waiting for its time stamp
    uint64_t asked_number = 0;
    xcb_timestamp_t owned_since = 0;
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property, type;
        std::shared_ptr<const std::string> data;
        size_t sent = 0;
        bool done = false;  // the closing empty part has gone
        Clock::time_point last;
    };
    std::list<Transfer> transfers;

    ~Impl() {
        if (thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            poke();
            thread.join();
        }
        if (c) xcb_disconnect(c);
        for (int fd : wake)
            if (fd >= 0) ::close(fd);
    }

    void poke() {
        const char b = 1;
        [[maybe_unused]] ssize_t n = ::write(wake[1], &b, 1);
    }

    void answer(uint64_t number, bool taken) {
        std::lock_guard<std::mutex> lock(mutex);
        answers = std::max(answers, number);
        last_taken = taken;
        answered.notify_all();
    }

    void run() {
        const int xfd = xcb_get_file_descriptor(c);
        for (;;) {
            std::shared_ptr<const std::string> next;
            uint64_t next_number = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                next = std::move(pending);
                next_number = offers;
            }
            // Outside the lock: a write to a server that takes nothing blocks
            // this thread, never an offer.
            if (next) take_pending(std::move(next), next_number);
            while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
                handle(ev);
                std::free(ev);
            }
            drop_stalled();
            xcb_flush(c);
            if (xcb_connection_has_error(c)) break;
            // Writing a large part lets XCB read what came meanwhile: events
            // it holds already would wait in vain for the socket.
            if (xcb_generic_event_t* ev = xcb_poll_for_queued_event(c)) {
                handle(ev);
                std::free(ev);
                continue;
            }
            pollfd fds[2] = {{xfd, POLLIN, 0}, {wake[0], POLLIN, 0}};
            const int timeout_ms =
                transfers.empty() ? -1 : int(std::clamp<long long>(options.stalled_transfer.count() / 4, 10, 1000));
            if (::poll(fds, 2, timeout_ms) < 0 && errno != EINTR) break;
            if (fds[1].revents & POLLIN) {
                char buf[64];
                while (::read(wake[0], buf, sizeof buf) > 0) {
                }
            }
        }
        // The server is gone or the owner ends: whatever was asked is refused.
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        answers = offers;
        last_taken = false;
        answered.notify_all();
    }

    // A new text: a time stamp first (the server's time of a property change on
    // our window), then the selection is taken at that time.
    void take_pending(std::shared_ptr<const std::string> t, uint64_t number) {
        asked = std::move(t);
        asked_number = number;
        xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stamp_property, XCB_ATOM_INTEGER, 32, 0, nullptr);
    }

    void got_stamp(xcb_timestamp_t time) {
        if (!asked) return;
        xcb_set_selection_owner(c, window, clipboard, time);
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
        const bool taken = r && r->owner == window;
        std::free(r);
        if (taken) {
            text = std::move(asked);
            owned_since = time;
        } else {
            text.reset();
        }
        asked.reset();
        answer(asked_number, taken);
    }

    void handle(xcb_generic_event_t* ev) {
        switch (ev->response_type & 0x7f) {
            case 0: {  // an error: a reader's window gone in mid-transfer
                auto* e = reinterpret_cast<xcb_generic_error_t*>(ev);
                if (e->error_code == XCB_WINDOW)
                    transfers.remove_if([&](const Transfer& t) { return t.requestor == e->resource_id; });
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                auto* e = reinterpret_cast<xcb_property_notify_event_t*>(ev);
                if (e->window == window) {
                    if (e->atom == stamp_property && e->state == XCB_PROPERTY_NEW_VALUE) got_stamp(e->time);
                } else if (e->state == XCB_PROPERTY_DELETE) {
                    next_part(e->window, e->atom);
                }
                break;
            }
            case XCB_SELECTION_CLEAR: {
                auto* e = reinterpret_cast<xcb_selection_clear_event_t*>(ev);
                if (e->selection == clipboard && e->owner == window) text.reset();  // transfers under way go on
                break;
            }
            case XCB_SELECTION_REQUEST: {
                // Only the server's own requests, from another window: one sent
                // by a client, or one naming our window as the reader, would
                // have us write into and listen on our own window.
                const auto& r = *reinterpret_cast<xcb_selection_request_event_t*>(ev);
                if (!(ev->response_type & 0x80) && r.requestor != window) serve(r);
                break;
            }
            default:
                break;
        }
    }

    void notify(const xcb_selection_request_event_t& r, xcb_atom_t property) {
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = r.time;
        n.requestor = r.requestor;
        n.selection = r.selection;
        n.target = r.target;
        n.property = property;
        xcb_send_event(c, 0, r.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&n));
    }

    void serve(const xcb_selection_request_event_t& r) {
        // A reader of the old kind names no property: the target is the property.
        const xcb_atom_t property = r.property != XCB_ATOM_NONE ? r.property : r.target;
        const bool ours = text && r.owner == window && r.selection == clipboard &&
                          (r.time == XCB_CURRENT_TIME || r.time >= owned_since);
        if (!ours) return notify(r, XCB_ATOM_NONE);
        if (r.target == targets) {
            const xcb_atom_t list[] = {targets, timestamp, utf8, text_plain};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(std::size(list)), list);
        } else if (r.target == timestamp) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, XCB_ATOM_INTEGER, 32, 1, &owned_since);
        } else if (r.target == utf8 || r.target == text_plain) {
            if (text->size() <= part) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, r.target, 8,
                                    uint32_t(text->size()), text->data());
            } else {
                // In parts: the reader learns the size, then takes each part
                // as it comes; each deletion of the property asks for the next.
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, r.requestor, XCB_CW_EVENT_MASK, &mask);
                const uint32_t size = uint32_t(std::min<size_t>(text->size(), UINT32_MAX));
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, r.requestor, property, incr, 32, 1, &size);
                transfers.remove_if(
                    [&](const Transfer& t) { return t.requestor == r.requestor && t.property == property; });
                transfers.push_back({r.requestor, property, r.target, text, 0, false, Clock::now()});
            }
        } else {
            return notify(r, XCB_ATOM_NONE);  // MULTIPLE and any other kind: refused
        }
        notify(r, property);
    }

    void next_part(xcb_window_t requestor, xcb_atom_t property) {
        auto t = std::find_if(transfers.begin(), transfers.end(),
                              [&](const Transfer& x) { return x.requestor == requestor && x.property == property; });
        if (t == transfers.end()) return;
        if (t->done) {  // the reader has taken the closing empty part
            transfers.erase(t);
            forget_window(requestor);
            return;
        }
        const size_t n = std::min(part, t->data->size() - t->sent);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, t->type, 8, uint32_t(n),
                            t->data->data() + t->sent);
        t->sent += n;
        t->done = n == 0;
        t->last = Clock::now();
    }

    // No more property events from a reader's window once no transfer goes
    // there. Our own window keeps its mask: the time stamps come through it.
    void forget_window(xcb_window_t w) {
        if (w == window) return;
        if (std::any_of(transfers.begin(), transfers.end(), [&](const Transfer& t) { return t.requestor == w; }))
            return;
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &none);
    }

    void drop_stalled() {
        const auto now = Clock::now();
        for (auto t = transfers.begin(); t != transfers.end();) {
            if (now - t->last > options.stalled_transfer) {
                const xcb_window_t w = t->requestor;
                t = transfers.erase(t);
                forget_window(w);
            } else {
                ++t;
            }
        }
    }
};

XSelectionOwner::XSelectionOwner(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XSelectionOwner::~XSelectionOwner() = default;

std::unique_ptr<XSelectionOwner> XSelectionOwner::connect(const char* display, Options options) {
    int screen_no = 0;
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->c = xcb_connect(display, &screen_no);
    if (!impl->c || xcb_connection_has_error(impl->c)) return nullptr;
    xcb_connection_t* c = impl->c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0 && i < screen_no; ++i) xcb_screen_next(&it);
    if (it.rem <= 0) return nullptr;
    impl->clipboard = intern_atom(c, "CLIPBOARD");
    impl->targets = intern_atom(c, "TARGETS");
    impl->timestamp = intern_atom(c, "TIMESTAMP");
    impl->incr = intern_atom(c, "INCR");
    impl->utf8 = intern_atom(c, "UTF8_STRING");
    impl->text_plain = intern_atom(c, "text/plain;charset=utf-8");
    impl->stamp_property = intern_atom(c, "GUIDA_SELECTION_TIME");
    if (!impl->clipboard || !impl->targets || !impl->timestamp || !impl->incr || !impl->utf8 || !impl->text_plain ||
        !impl->stamp_property)
        return nullptr;
    // A part leaves room for the request's own header within the server's limit (in 4-byte units).
    const size_t max_request = size_t(xcb_get_maximum_request_length(c)) * 4;
    if (max_request < 1024) return nullptr;
    impl->part = std::min(kMaxPart, max_request - 64);
    impl->window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, impl->window, it.data->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    if (::pipe2(impl->wake, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    Impl* p = impl.get();
    impl->thread = std::thread([p] { p->run(); });
    return std::unique_ptr<XSelectionOwner>(new XSelectionOwner(std::move(impl)));
}

bool XSelectionOwner::offer(std::string text) {
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lock(m.mutex);
    if (m.ended) return false;
    const uint64_t number = ++m.offers;
    m.pending = std::make_shared<const std::string>(std::move(text));
    m.poke();
    if (!m.answered.wait_for(lock, m.options.answer_wait, [&] { return m.answers >= number; })) return false;
    return m.answers == number && m.last_taken;
}

bool XSelectionOwner::lost() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->ended;
}

}  // namespace platform
