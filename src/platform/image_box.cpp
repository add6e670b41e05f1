#include "platform/image_box.h"

namespace platform {

struct ImageBox::Impl {
    HotSpotMap map;
    int hot_id = -1;
};

ImageBox::ImageBox(std::string name, int index) : Control(std::move(name), index), impl_(new Impl) {}
ImageBox::~ImageBox() { delete impl_; }

bool ImageBox::set_FileName(const std::string& path) {
    file_name_ = path;
    if (path.empty()) {
        set_Picture(nullptr);
        return true;
    }
    Picture p = load_picture(path, &LoadError);
    set_Picture(p);
    return p != nullptr;
}

void ImageBox::set_Picture(const Picture& pic) {
    picture_ = pic;
    if (pic && AutoSize) {
        Width = pic->width * kTwipsPerPixel;
        Height = pic->height * kTwipsPerPixel;
    }
}

void ImageBox::set_HotSpotFile(const std::string& path) {
    hot_spot_file_ = path;
    impl_->map = path.empty() ? HotSpotMap{} : load_hot_spot_map(path);
}

int ImageBox::HotSpotId() const { return impl_->hot_id; }
int ImageBox::hot_spot_at(int x, int y) const { return impl_->map.area_at(x, y); }
bool ImageBox::transition_running() const { return false; }

void ImageBox::paint(cairo_t* cr) {
    Control::paint(cr);
    if (!picture_) return;
    cairo_rectangle(cr, 0, 0, Width / double(kTwipsPerPixel), Height / double(kTwipsPerPixel));
    cairo_clip(cr);
    if (DrawMode == 0)
        cairo_set_source_surface(cr, picture_->surface, -SourceX, -SourceY);
    else
        cairo_set_source_surface(cr, picture_->surface, 0, 0);
    cairo_paint(cr);
}

void ImageBox::on_shown() {}

void ImageBox::copy_design_from(const ImageBox& o) {
    Control::copy_design_from(o);
    DrawMode = o.DrawMode;
    AutoSize = o.AutoSize;
}

}  // namespace platform
