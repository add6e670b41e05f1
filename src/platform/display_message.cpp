/*
 * Shows the guide's message box in a window of its own, made over a fresh XCB connection to the
 * display. MessageForm paints the box with cairo into an RGB24 image. PixelMap turns its colours
 * into the screen's pixel values, either from the visual's masks or by allocating palette entries.
 * The packed rows are uploaded into a pixmap that serves as the window's background. After setting
 * window-manager properties, an event loop runs until the button is clicked, a closing key is
 * pressed or the window manager asks to close. It returns false when no usable connection, screen
 * or pixel format exists.
 */
#include "platform/display_message.h"

#include <cairo.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/color.h"
#include "platform/message_form.h"
#include "platform/xcb_atoms.h"

namespace platform {

namespace {

// The X keysyms of Return, keypad Enter, Escape and space.
constexpr uint32_t kKeyReturn = 0xff0d, kKeyPadEnter = 0xff8d, kKeyEscape = 0xff1b, kKeySpace = 0x20;

// Looks through every depth of the screen for the visual with this id; null when there is none.
const xcb_visualtype_t* find_visual(const xcb_screen_t* s, xcb_visualid_t id) {
    for (auto d = xcb_screen_allowed_depths_iterator(s); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == id) return v.data;
    return nullptr;
}

// The first pixmap format for the depth, giving bits per pixel and the scanline pad.
const xcb_format_t* find_format(const xcb_setup_t* setup, uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) return f.data;
    return nullptr;
}

// The window name as Latin-1 (WM_NAME); characters beyond it become '?'.
std::string latin1(const std::string& utf8) {
    // Decoding goes by the lead byte alone, and continuation bytes are not checked. "é" (C3 A9)
    // gives 0xE9, which is kept, while "€" (E2 82 AC) gives 0x20AC and becomes '?'.
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = b;
        size_t n = 1;
        if (b >= 0xF0)
            cp = b & 0x07, n = 4;
        else if (b >= 0xE0)
            cp = b & 0x0F, n = 3;
        else if (b >= 0xC0)
            cp = b & 0x1F, n = 2;
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += cp < 256 ? char(cp) : '?';
        i += n;
    }
    return out;
}

// The pixel values of the display for colours 0xRRGGBB: computed from the
// masks of a true-colour visual, or allocated in the default colour map of a
// palette visual (the nearest of black and white when the map is full).
class PixelMap {
public:
    // Keeps raw pointers, so the connection and screen must outlive the map.
    PixelMap(xcb_connection_t* c, const xcb_screen_t* s, const xcb_visualtype_t* v) : c_(c), s_(s), v_(v) {}

    bool true_colour() const {
        return v_->_class == XCB_VISUAL_CLASS_TRUE_COLOR || v_->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
    }

    // Allocates the palette entries of every colour of the image at once.
    void allocate(const std::vector<uint32_t>& colours) {
        // A true-colour visual computes its pixels and needs no allocation.
        if (true_colour()) return;
        // Every request is sent before any reply is read, which costs one round trip instead of
        // one per colour. The black-or-white fallback is stored first, so a refused allocation
        // keeps it.
        std::vector<std::pair<uint32_t, xcb_alloc_color_cookie_t>> asked;
        for (uint32_t rgb : colours) {
            uint32_t q = quantised(rgb);
            if (palette_.count(q)) continue;
            palette_[q] = fallback(q);
            // Widens 8 bits to 16 bits: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
            auto wide = [](uint32_t v) { return uint16_t(v * 257); };
            asked.emplace_back(q, xcb_alloc_color(c_, s_->default_colormap, wide((q >> 16) & 0xFF),
                                                  wide((q >> 8) & 0xFF), wide(q & 0xFF)));
        }
        for (auto& [q, cookie] : asked) {
            if (xcb_alloc_color_reply_t* r = xcb_alloc_color_reply(c_, cookie, nullptr)) {
                palette_[q] = r->pixel;
                std::free(r);
            }
        }
    }

    // For a palette visual, a colour that was never allocated gets the black-or-white fallback.
    uint32_t pixel(uint32_t rgb) const {
        if (true_colour())
            return channel((rgb >> 16) & 0xFF, v_->red_mask) | channel((rgb >> 8) & 0xFF, v_->green_mask) |
                   channel(rgb & 0xFF, v_->blue_mask);
        auto it = palette_.find(quantised(rgb));
        return it != palette_.end() ? it->second : fallback(rgb);
    }

    // Sixteen levels a channel: the text's smoothed edges need no more.
    static uint32_t quantised(uint32_t rgb) {
        uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            uint32_t v = (rgb >> shift) & 0xF0;
            out |= (v | (v >> 4)) << shift;
        }
        return out;
    }

private:
    // Scales the 8-bit value to the width of the mask and shifts it into place. With mask 0xF800
    // (5 bits at bit 11), 0xFF becomes 0x1F << 11 = 0xF800.
    static uint32_t channel(uint32_t v, uint32_t mask) {
        if (mask == 0) return 0;
        int shift = 0, bits = 0;
        while (!((mask >> shift) & 1)) ++shift;
        while ((mask >> (shift + bits)) & 1) ++bits;
        return bits >= 8 ? (v << (bits - 8)) << shift : (v >> (8 - bits)) << shift;
    }
    uint32_t fallback(uint32_t rgb) const {
        // Weights red, green and blue 3:6:1. Grey 0x808080 gives 128, which is over 127, so it
        // maps to white.
        uint32_t lum = (((rgb >> 16) & 0xFF) * 3 + ((rgb >> 8) & 0xFF) * 6 + (rgb & 0xFF)) / 10;
        return lum > 127 ? s_->white_pixel : s_->black_pixel;
    }

    xcb_connection_t* c_;
    const xcb_screen_t* s_;
    const xcb_visualtype_t* v_;
    std::map<uint32_t, uint32_t> palette_;
};

}  // namespace

bool show_display_message(const std::string& text, const std::string& title) {
    int screen_no = 0;
    // A null display name means $DISPLAY, and screen_no receives that display's default screen.
    xcb_connection_t* c = xcb_connect(nullptr, &screen_no);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    // From here on, every return disconnects.
    struct Disconnect {
        xcb_connection_t* c;
        ~Disconnect() { xcb_disconnect(c); }  // the server frees the window and the colours
    } disconnect{c};

    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // Walks the screen list to the default screen; false when it is missing.
    for (int i = 0; it.rem > 0 && i < screen_no; ++i) xcb_screen_next(&it);
    if (it.rem == 0) return false;
    const xcb_screen_t* screen = it.data;
    const xcb_visualtype_t* visual = find_visual(screen, screen->root_visual);
    const xcb_format_t* format = find_format(setup, screen->root_depth);
    if (!visual || !format) return false;
    const int bpp = format->bits_per_pixel;
    // Only pixels of whole bytes are packed below.
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

    // The box as the guide draws it, centred on the display.
    MessageForm box(text, title, screen->width_in_pixels, screen->height_in_pixels);
    // The form measures in twips; dividing by kTwipsPerPixel gives pixels.
    const int w = box.Width / kTwipsPerPixel, h = box.Height / kTwipsPerPixel;
    const int x = box.Left / kTwipsPerPixel, y = box.Top / kTwipsPerPixel;
    if (w <= 0 || h <= 0) return false;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(image);
    box.paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* src = cairo_image_surface_get_data(image);
    const int src_stride = cairo_image_surface_get_stride(image);
    // Cairo's RGB24 keeps each pixel as a native 32-bit word with an unused top byte, which the
    // mask drops.
    auto rgb_at = [&](int px, int py) {
        uint32_t v;
        std::memcpy(&v, src + py * src_stride + px * 4, 4);
        return v & 0xFFFFFF;
    };

    // The image in the display's pixels, row by row as the server takes them.
    PixelMap pixels(c, screen, visual);
    // Sorting and removing duplicates means allocate() asks once per distinct colour.
    std::vector<uint32_t> colours;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) colours.push_back(rgb_at(px, py));
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    pixels.allocate(colours);
    // Each row is padded to the scanline pad, at least one byte. With w = 101, 24 bpp and a pad of
    // 32: 2424 bits round up to 2432, which is 304 bytes.
    const int pad = std::max<int>(format->scanline_pad, 8);
    const int stride = (w * bpp + pad - 1) / pad * pad / 8;
    const int bytes = bpp / 8;
    // Each pixel's low bytes go first unless the server wants the most significant byte first. At
    // 24 bpp only the low three bytes are written.
    const bool msb_first = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    std::vector<uint8_t> data(size_t(stride) * h, 0);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            uint32_t p = pixels.pixel(rgb_at(px, py));
            uint8_t* d = &data[size_t(py) * stride + size_t(px) * bytes];
            for (int b = 0; b < bytes; ++b) d[msb_first ? bytes - 1 - b : b] = uint8_t(p >> (8 * b));
        }
    }
    cairo_surface_destroy(image);

    // The picture becomes the window's background: the server repaints it.
    xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, uint16_t(w), uint16_t(h));
    xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // The maximum request length is counted in 4-byte units, and 32 bytes are kept for the request
    // header. For example, 262,144 units give 1,048,544 bytes, or 3449 rows of 304 bytes per
    // request. At least one row goes in each request.
    const size_t most = size_t(xcb_get_maximum_request_length(c)) * 4 - 32;
    const int rows_per_put = std::max(1, int(most / size_t(stride)));
    for (int py = 0; py < h; py += rows_per_put) {
        int rows = std::min(rows_per_put, h - py);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(w), uint16_t(rows), 0, int16_t(py), 0,
                      screen->root_depth, uint32_t(stride * rows), &data[size_t(py) * stride]);
    }
    // The graphics context is needed only for the upload.
    xcb_free_gc(c, gc);

    xcb_window_t win = xcb_generate_id(c);
    // The values follow the order of the mask bits, background pixmap first and then the event
    // mask. Structure notify is what delivers MAP_NOTIFY.
    const uint32_t values[] = {pixmap, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                           XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                      values);

    // Its name, class, fixed place and size, and the window manager's close.
    const std::string name = latin1(title);
    // WM_NAME in Latin-1, plus _NET_WM_NAME as the raw UTF-8 when both atoms exist.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(name.size()),
                        name.data());
    const xcb_atom_t utf8_string = intern_atom(c, "UTF8_STRING"), net_name = intern_atom(c, "_NET_WM_NAME");
    if (utf8_string && net_name)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, net_name, utf8_string, 8, uint32_t(title.size()),
                            title.data());
    // WM_CLASS is two NUL-terminated strings, instance then class; sizeof counts the final NUL.
    static const char wm_class[] = "guida\0Guida";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wm_class,
                        wm_class);
    // WM_NORMAL_HINTS: user position (1), program size (8), minimum (16) and maximum (32) size.
    uint32_t hints[18] = {1 | 8 | 16 | 32, uint32_t(x), uint32_t(y), uint32_t(w), uint32_t(h),
                          uint32_t(w),     uint32_t(h), uint32_t(w), uint32_t(h)};
    // The 18 words are the flags, x, y, width, height, minimum and maximum sizes, with the rest
    // zero. Equal minimum and maximum fix the size.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    // Listing WM_DELETE_WINDOW makes the window manager send a client message instead of killing
    // the connection.
    const xcb_atom_t protocols = intern_atom(c, "WM_PROTOCOLS"), delete_window = intern_atom(c, "WM_DELETE_WINDOW");
    if (protocols && delete_window)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, protocols, XCB_ATOM_ATOM, 32, 1, &delete_window);
    const xcb_atom_t type = intern_atom(c, "_NET_WM_WINDOW_TYPE"),
                     dialog = intern_atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    if (type && dialog) xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, type, XCB_ATOM_ATOM, 32, 1, &dialog);

    // The keys that close the box, by their symbols.
    const uint8_t min_key = setup->min_keycode;
    std::vector<uint32_t> key_syms;
    int syms_per_key = 0;
    // When the mapping reply fails, syms_per_key stays 0 and no key closes the box.
    if (xcb_get_keyboard_mapping_reply_t* km = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, min_key, uint8_t(setup->max_keycode - min_key + 1)), nullptr)) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(km);
        key_syms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(km));
        syms_per_key = km->keysyms_per_keycode;
        std::free(km);
    }
    // Only the first keysym of each keycode is checked, at index (keycode - min_key) ×
    // syms_per_key.
    auto closes = [&](uint8_t keycode) {
        if (syms_per_key <= 0 || keycode < min_key) return false;
        size_t i = size_t(keycode - min_key) * size_t(syms_per_key);
        if (i >= key_syms.size()) return false;
        uint32_t s = key_syms[i];
        return s == kKeyReturn || s == kKeyPadEnter || s == kKeyEscape || s == kKeySpace;
    };
    // A half-open rectangle test against the form's button.
    auto on_button = [&](int16_t ex, int16_t ey) {
        return ex >= box.button_x() && ex < box.button_x() + box.button_w() && ey >= box.button_y() &&
               ey < box.button_y() + box.button_h();
    };

    xcb_map_window(c, win);
    xcb_flush(c);
    // The box closes only when button 1 is both pressed and released on the button; a release
    // anywhere else cancels the press.
    bool pressed = false, done = false;
    while (!done) {
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (!e) break;  // the display has gone
        // Masking drops the sent-event bit, so client messages the window manager sends still
        // match.
        switch (e->response_type & 0x7F) {
            case XCB_MAP_NOTIFY:
                // Focus is set once the map is confirmed, so keys reach the window.
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, win, XCB_CURRENT_TIME);
                xcb_flush(c);
                break;
            case XCB_BUTTON_PRESS: {
                auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
                if (b->detail == 1) pressed = on_button(b->event_x, b->event_y);
                break;
            }
            case XCB_BUTTON_RELEASE: {
                auto* b = reinterpret_cast<xcb_button_release_event_t*>(e);
                if (b->detail == 1) {
                    done = pressed && on_button(b->event_x, b->event_y);
                    pressed = false;
                }
                break;
            }
            case XCB_KEY_PRESS:
                done = closes(reinterpret_cast<xcb_key_press_event_t*>(e)->detail);
                break;
            case XCB_CLIENT_MESSAGE: {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                done = m->type == protocols && m->data.data32[0] == delete_window;
                break;
            }
            default:
                break;
        }
        std::free(e);
    }
    // The window and pixmap are freed here, and the guard then disconnects.
    xcb_destroy_window(c, win);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    // Also true when the loop ended because the display went away.
    return true;
}

}  // namespace platform
