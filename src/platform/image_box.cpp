/*
 * An ImageBox shows a Picture and can animate the picture's arrival with one of several transition
 * families. Impl runs this as a three-state machine. set_Picture stops anything in progress. It
 * then starts at once if the control is shown, or waits as pending, registered with the runtime's
 * watch_shown until on_shown() or paint() finds the control visible. A running transition
 * schedules frames on the runtime's loop about 60 times a second. Each tick repaints, and paint()
 * derives the progress from the loop clock. When the time is up, Notify is called. The box also
 * keeps a hot-spot map, which it hit-tests at the last reported pointer position.
 */
#include "platform/image_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/runtime.h"

namespace platform {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// The block size in pixels for blinds and dissolve when TransitionGrain is not positive.
constexpr int kDefaultGrain = 8;

// A scattered order for the dissolve: a value in 0..65535 per block.
uint32_t block_rank(uint32_t bx, uint32_t by) {
    // Multiplies and xor-shifts the block coordinates into a rank that depends only on the block.
    // Because limit only grows with p, a block once uncovered stays uncovered.
    uint32_t h = bx * 0x9E3779B1u ^ (by + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h & 0xFFFF;
}

// Paints the current source through the part of the area (w x h pixels) that
// a transition of the family has uncovered at progress p (0 to 1).
void paint_uncovered(cairo_t* cr, int family, double p, double w, double h, int grain) {
    // Each case adds a path that the final cairo_fill paints with the current source. Dissolve and
    // fade draw on their own and return early.
    switch (family) {
        case kWipeRight:
            cairo_rectangle(cr, 0, 0, w * p, h);
            break;
        case kWipeLeft:
            // The strip grows from the right edge. For example, w 100 and p 0.25 uncover x 75 to
            // 100.
            cairo_rectangle(cr, w * (1 - p), 0, w * p, h);
            break;
        case kWipeDown:
            cairo_rectangle(cr, 0, 0, w, h * p);
            break;
        case kWipeUp:
            cairo_rectangle(cr, 0, h * (1 - p), w, h * p);
            break;
        case kBlindsDown:
            // Each grain-high band opens from its top. With grain 8 and p 0.5, the top 4 pixels of
            // every 8 show.
            for (double y = 0; y < h; y += grain) cairo_rectangle(cr, 0, y, w, grain * p);
            break;
        case kBlindsRight:
            for (double x = 0; x < w; x += grain) cairo_rectangle(cr, x, 0, grain * p, h);
            break;
        case kDissolve: {
            int iw = int(std::ceil(w)), ih = int(std::ceil(h));
            if (iw <= 0 || ih <= 0) return;
            cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, iw, ih);
            if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(mask);
                return;
            }
            // Direct writes to the data need a flush before and mark_dirty after.
            cairo_surface_flush(mask);
            unsigned char* data = cairo_image_surface_get_data(mask);
            int stride = cairo_image_surface_get_stride(mask);
            // A block shows when its rank is below limit. p 0 shows none, p 1 gives 65536 and
            // shows every rank 0 to 65535, and p 0.5 shows about half.
            uint32_t limit = uint32_t(p * 65536.0);
            for (int y = 0; y < ih; ++y) {
                unsigned char* row = data + y * stride;
                for (int x = 0; x < iw; x += grain) {
                    unsigned char v = block_rank(uint32_t(x / grain), uint32_t(y / grain)) < limit ? 255 : 0;
                    // Ranks are per block, so every row of a block gets the same value. The min()
                    // clips the last block at the right edge.
                    std::memset(row + x, v, size_t(std::min(grain, iw - x)));
                }
            }
            cairo_surface_mark_dirty(mask);
            cairo_mask_surface(cr, mask, 0, 0);
            cairo_surface_destroy(mask);
            return;
        }
        case kBoxOut:
            // A centred box grows. For example, p 0.5 on 100x100 uncovers 25 to 75 on each axis.
            cairo_rectangle(cr, w * (1 - p) / 2, h * (1 - p) / 2, w * p, h * p);
            break;
        case kBoxIn:
            // The even-odd fill of the whole area minus a centred hole shrinks the hole as p
            // grows. p 0 shows nothing, and p 1 shows everything.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_rectangle(cr, w * p / 2, h * p / 2, w * (1 - p), h * (1 - p));
            break;
        default:  // kFade
            // Fade and any unlisted family paint the whole source at alpha p.
            cairo_paint_with_alpha(cr, p);
            return;
    }
    cairo_fill(cr);
}

}  // namespace

int transition_family(int effect) {
    // Effect 1 maps to family 0, and the families repeat every kTransitionFamilies. Subtracting in
    // long long cannot overflow. A negative remainder is moved into range, so effect 0 gives the
    // last family.
    long long n = (static_cast<long long>(effect) - 1) % kTransitionFamilies;
    return static_cast<int>(n < 0 ? n + kTransitionFamilies : n);
}

// Delay is in tenths of a second, so 15 gives 1.5 s. Zero or less means no duration.
double transition_seconds(int delay) { return delay > 0 ? delay * 0.1 : 0.0; }

struct ImageBox::Impl {
    explicit Impl(ImageBox& box) : self(box) {}
    ImageBox& self;

    HotSpotMap map;
    // Until on_pointer has reported a position, HotSpotId gives -1.
    bool pointer_known = false;
    double pointer_x = 0, pointer_y = 0;  // pixels relative to the control

    enum State { kIdle, kPending, kRunning };
    State state = kIdle;
    Picture from;  // what was on show when the running transition began
    int family = 0, grain = kDefaultGrain;
    double start = 0, seconds = 0;
    EventLoop* loop = nullptr;  // the loop of the running transition
    EventLoop::Id frame = 0;    // its next scheduled frame

    // The loop of the running transition while it still exists.
    EventLoop* live_loop() const {
        Runtime* rt = self.runtime();
        // Returns null when the control has no runtime now, or when its runtime's loop is not the
        // one the frames were scheduled on. Cancelling then never touches a different loop.
        if (!loop || !rt || &rt->loop() != loop) return nullptr;
        return loop;
    }

    // Ends a pending or running appearance without Notify.
    void stop() {
        // The frame id is cleared even when the loop is gone.
        if (frame)
            if (EventLoop* l = live_loop()) l->cancel(frame);
        frame = 0;
        // Only a pending appearance is registered with watch_shown, so only it is withdrawn.
        if (state == kPending)
            if (Runtime* rt = self.runtime()) rt->unwatch_shown(&self);
        state = kIdle;
        from.reset();
    }

    double progress() const {
        if (state != kRunning) return 1.0;
        // A zero-length transition is complete from its start.
        if (seconds <= 0 || !loop) return 1.0;
        // For example, start 2.0, seconds 1.5 and a clock of 2.75 give 0.5.
        return std::clamp((loop->now() - start) / seconds, 0.0, 1.0);
    }

    // The picture on show appears now; `was` is what the control showed before.
    void appear(Picture was) {
        state = kIdle;
        Runtime* rt = self.runtime();
        self.repaint();
        // Without TransitionArmed, a picture or a runtime, the picture just shows, and Notify is
        // never called.
        if (!self.TransitionArmed || !self.picture_ || !rt) return;
        loop = &rt->loop();
        state = kRunning;
        // With effect 0 there is no old picture and no duration. The single frame is then due at
        // once, and its tick calls Notify.
        from = self.TransitionEffect != 0 ? std::move(was) : nullptr;
        family = transition_family(self.TransitionEffect);
        grain = self.TransitionGrain > 0 ? self.TransitionGrain : kDefaultGrain;
        seconds = self.TransitionEffect != 0 ? transition_seconds(self.TransitionDelay) : 0.0;
        start = loop->now();
        schedule_frame();
    }

    void schedule_frame() {
        double end = start + seconds;
        // The last frame falls exactly on the end, so the tick's clock check there finds the time
        // up.
        double at = std::min(loop->now() + kFrameSeconds, end);
        frame = loop->schedule_at(at, [this] { tick(); });
    }

    void tick() {
        // Cleared first, so a stop() called from Notify has no spent id to cancel.
        frame = 0;
        self.repaint();
        if (loop->now() < start + seconds) {
            schedule_frame();
            return;
        }
        // Idle before Notify: the handler sees no transition running and may set a new picture.
        state = kIdle;
        from.reset();
        // The handler may replace Notify or unload the control: call a copy
        // and touch nothing afterwards.
        std::function<void()> notify = self.Notify;
        if (notify) notify();
    }
};

ImageBox::ImageBox(std::string name, int index) : Control(std::move(name), index), impl_(new Impl(*this)) {}

ImageBox::~ImageBox() {
    impl_->stop();
    if (Runtime* rt = runtime()) rt->unwatch_shown(this);
    delete impl_;
}

bool ImageBox::set_FileName(const std::string& path) {
    // An empty path clears the picture and counts as success.
    if (path.empty()) {
        LoadError = kLoadOk;
        set_Picture(nullptr);
        return true;
    }
    int error = kLoadOk;
    Picture p = load_picture(path, &error);
    if (!p) {
        // A failed load that reports no error code is recorded as a bad format.
        LoadError = error != kLoadOk ? error : kLoadBadFormat;
        set_Picture(nullptr);
        return false;
    }
    LoadError = kLoadOk;
    set_Picture(p);
    // Set after set_Picture, which stores pic->source, so the path as requested is kept.
    file_name_ = path;
    return true;
}

void ImageBox::set_Picture(const Picture& pic) {
    // Only a picture actually on show becomes the old picture of a transition. A pending one never
    // appeared.
    bool was_on_show = shown() && impl_->state != Impl::kPending;
    Picture was = was_on_show ? picture_ : nullptr;
    // Stops first, which cancels the previous frame or watch before the picture changes.
    impl_->stop();
    picture_ = pic;
    file_name_ = pic ? pic->source : std::string();
    repaint();
    if (!pic) return;
    if (AutoSize) {
        // AutoSize sizes the control to the picture's pixels, in twips.
        Width = pic->width * kTwipsPerPixel;
        Height = pic->height * kTwipsPerPixel;
    }
    if (shown()) {
        impl_->appear(std::move(was));
    } else {
        // Hidden: the appearance waits until the runtime calls on_shown().
        impl_->state = Impl::kPending;
        if (Runtime* rt = runtime()) rt->watch_shown(this);
    }
}

void ImageBox::on_shown() {
    // Stale calls, and calls while the control is still hidden, are ignored.
    if (impl_->state != Impl::kPending || !shown()) return;
    if (Runtime* rt = runtime()) rt->unwatch_shown(this);
    // An appearance that waited has no old picture, so the new one is uncovered over the
    // background.
    impl_->appear(nullptr);
}

bool ImageBox::transition_running() const { return impl_->state == Impl::kRunning; }
bool ImageBox::appearance_pending() const { return impl_->state == Impl::kPending; }
double ImageBox::transition_progress() const { return impl_->progress(); }

void ImageBox::set_HotSpotFile(const std::string& path) {
    hot_spot_file_ = path;
    // A missing or corrupt file gives an empty map, and HotSpotId then always returns -1.
    impl_->map = path.empty() ? HotSpotMap{} : load_hot_spot_map(path);
}

void ImageBox::on_pointer(double x_px, double y_px) {
    impl_->pointer_known = true;
    impl_->pointer_x = x_px;
    impl_->pointer_y = y_px;
}

int ImageBox::HotSpotId() const {
    if (!HotSpotsEnabled || !impl_->pointer_known) return -1;
    double x = impl_->pointer_x, y = impl_->pointer_y;
    // A captured pointer may report moves outside the control.
    if (!Control::hit(x, y)) return -1;
    // DrawMode 0 draws the picture shifted by -SourceX/-SourceY. Adding the offset back gives
    // picture pixels, which is what the map uses.
    int px = int(std::floor(x)), py = int(std::floor(y));
    if (DrawMode == 0) px += SourceX, py += SourceY;
    return impl_->map.area_at(px, py);
}

int ImageBox::hot_spot_at(int x, int y) const { return impl_->map.area_at(x, y); }

void ImageBox::paint(cairo_t* cr) {
    Control::paint(cr);
    // Painting may find the control shown before the runtime's check does.
    if (impl_->state == Impl::kPending && shown()) on_shown();
    if (!picture_) return;
    double w = Width / double(kTwipsPerPixel), h = Height / double(kTwipsPerPixel);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // DrawMode 0 shows the picture from (SourceX, SourceY) at the control's corner. Other modes
    // draw it at the origin.
    double ox = DrawMode == 0 ? -SourceX : 0, oy = DrawMode == 0 ? -SourceY : 0;
    double p = impl_->progress();
    // An idle or finished transition paints the picture plainly.
    if (p >= 1.0) {
        cairo_set_source_surface(cr, picture_->surface, ox, oy);
        cairo_paint(cr);
        return;
    }
    // The old picture goes underneath, and the uncovered part of the new one goes over it.
    if (impl_->from) {
        cairo_set_source_surface(cr, impl_->from->surface, ox, oy);
        cairo_paint(cr);
    }
    cairo_set_source_surface(cr, picture_->surface, ox, oy);
    paint_uncovered(cr, impl_->family, p, w, h, impl_->grain);
}

void ImageBox::paint_key(PaintKey& k) {
    Control::paint_key(k);
    k.add(picture_.get()), k.add(int32_t(DrawMode));
    if (DrawMode == 0) k.add(int32_t(SourceX)), k.add(int32_t(SourceY));
    // A picture coming in shows more of itself at every moment.
    if (impl_->state != Impl::kIdle) {
        k.add(int32_t(impl_->state)), k.add(impl_->progress()), k.add(impl_->from.get());
        k.add(int32_t(impl_->family)), k.add(int32_t(impl_->grain));
    }
}

bool ImageBox::set_PrintHdc(cairo_t* hdc) {
    // Refuses, drawing nothing, without a context, a sized picture or a positive print size.
    if (!hdc || !picture_ || picture_->width <= 0 || picture_->height <= 0 || PrintWidth <= 0 || PrintHeight <= 0)
        return false;
    cairo_save(hdc);
    cairo_translate(hdc, PrintLeft, PrintTop);
    // Maps the picture's pixels onto PrintWidth x PrintHeight in hdc's units. save/restore leaves
    // hdc's transform unchanged.
    cairo_scale(hdc, PrintWidth / double(picture_->width), PrintHeight / double(picture_->height));
    cairo_set_source_surface(hdc, picture_->surface, 0, 0);
    cairo_rectangle(hdc, 0, 0, picture_->width, picture_->height);
    cairo_fill(hdc);
    cairo_restore(hdc);
    return true;
}

void ImageBox::copy_design_from(const ImageBox& o) {
    // Only design settings are copied: the picture, file name and hot-spot map stay as they are.
    Control::copy_design_from(o);
    DrawMode = o.DrawMode;
    AutoSize = o.AutoSize;
    TransitionEffect = o.TransitionEffect;
    TransitionDelay = o.TransitionDelay;
    TransitionGrain = o.TransitionGrain;
    TransitionArmed = o.TransitionArmed;
    HotSpotsEnabled = o.HotSpotsEnabled;
}

}  // namespace platform
