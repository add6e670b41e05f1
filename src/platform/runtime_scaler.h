#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Linear scaling of an xRGB picture (the frame) of sw x sh pixels to dw x dh
// (its place in the window). Every output pixel is computed the same way
// whatever area it is asked for with, so areas scaled one by one join without
// a seam and equal the whole picture scaled at once.
//
// Each source row that an area needs is scaled across once, then each output
// row blends the two source rows it lies between; both steps take several
// pixels at a time where the processor allows.
class FrameScaler {
public:
    // Sets the sizes (both at least 1 x 1); the tables are made again only
    // when a size changed.
    void set_sizes(int sw, int sh, int dw, int dh);
    int dest_width() const { return dw_; }
    int dest_height() const { return dh_; }

    // The output pixels [x0, x1) x [y0, y1) whose samples read the source
    // pixels of the rectangle sx, sy, sw, sh (clipped to the output).
    void dest_area(int sx, int sy, int sw, int sh, int& x0, int& y0, int& x1, int& y1) const;

    // Writes the output pixels [x0, x1) x [y0, y1) (within the output), their
    // alpha byte set. src: the source's first row, src_stride bytes apart;
    // dst: the output's pixel 0, 0, dst_stride bytes apart.
    void scale(const unsigned char* src, int src_stride, unsigned char* dst, int dst_stride, int x0, int y0, int x1,
               int y1);

private:
    // Scales source row `sy` across into `out` for the output columns [x0, x1).
    void scale_row(const uint32_t* row, uint32_t* out, int x0, int x1) const;

    int sw_ = 0, sh_ = 0, dw_ = 0, dh_ = 0;
    // Output column i reads source columns col_at_[i] and +1, col_w_[i] of
    // 256 towards the second (likewise for rows).
    std::vector<int> col_at_, row_at_;
    std::vector<uint16_t> col_w_, row_w_;
    // Per column: the two weights, each four times (one per byte of a pixel).
    std::vector<uint16_t> col_weights_;
    // Two source rows scaled across, and which rows they hold (-1: none).
    std::vector<uint32_t> across_[2];
    int across_row_[2] = {-1, -1};
};

}  // namespace platform
