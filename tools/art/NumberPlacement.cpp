#include "tools/art/NumberPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The design-space clearances, in points, that the content checks hold the pages to, plus
// a little room for antialiasing.
constexpr double kDotClear = 8.5;         // printed dot: 6.5
constexpr double kStartMarkerClear = 15;  // star over dot 1: 13
constexpr double kLineClear = 3.5;        // the child's line is 3 points wide
constexpr double kInkClear = 1.5;         // beyond the halo
constexpr double kNumberGap = 2;          // between two haloed numbers
constexpr double kPageMargin = 2;
constexpr double kOwnDotMargin = 2;  // own dot nearer than any other by this much

struct Box {
    double left, bottom, right, top;
    // Zero for a point inside or on the edge. For a box from (0, 0) to (10, 10) and the point (13,
    // 14), dx is 3 and dy is 4, giving 5.
    double distanceTo(const Pt& p) const {
        double dx = std::max({left - p.x, 0.0, p.x - right});
        double dy = std::max({bottom - p.y, 0.0, p.y - top});
        return std::hypot(dx, dy);
    }
    // True when the boxes are closer than gap on both axes; exactly gap apart is still allowed.
    bool overlaps(const Box& o, double gap) const {
        return left - gap < o.right && o.left - gap < right && bottom - gap < o.top &&
               o.bottom - gap < top;
    }
};

// Printed ink of the page: pixels near the ink colour, antialiased rims included.
class InkMask {
  public:
    InkMask(Painter& page, const Rgb& ink) {
        // Cairo may hold back drawing, so the surface is flushed before its memory is read.
        cairo_surface_flush(page.surface());
        width_ = page.pixelWidth(), height_ = page.pixelHeight();
        const int stride = cairo_image_surface_get_stride(page.surface());
        const unsigned char* data = cairo_image_surface_get_data(page.surface());
        mask_.assign(static_cast<std::size_t>(width_) * height_, 0);
        for (int y = 0; y < height_; ++y) {
            // Stride is in bytes and may include padding, so rows are found by bytes rather than
            // by width.
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < width_; ++x) {
                std::uint32_t px = row[x];
                double r = ((px >> 16) & 0xff) / 255.0 - ink.r;
                double g = ((px >> 8) & 0xff) / 255.0 - ink.g;
                double b = (px & 0xff) / 255.0 - ink.b;
                // A squared RGB distance. With black ink, a grey of 0.25 gives 0.1875 and counts
                // as ink, while 0.26 gives about 0.203 and does not.
                mask_[static_cast<std::size_t>(y) * width_ + x] = r * r + g * g + b * b < 0.2;
            }
        }
    }
    // Ink pixels inside a design-space box (two pixels per point, y up).
    int inkIn(const Box& b) const {
        int x0 = std::max(0, static_cast<int>(std::floor(b.left * 2)));
        int x1 = std::min(width_, static_cast<int>(std::ceil(b.right * 2)));
        // Pixel rows run downwards, so top gives the first row: on a page 960 pixels high, a box
        // from y = 90 to 100 covers rows 760 to 779. Rounding outwards includes partly covered
        // pixels, and clamping drops what lies off the page.
        int y0 = std::max(0, static_cast<int>(std::floor(height_ - b.top * 2)));
        int y1 = std::min(height_, static_cast<int>(std::ceil(height_ - b.bottom * 2)));
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += mask_[static_cast<std::size_t>(y) * width_ + x];
        return n;
    }

  private:
    int width_ = 0, height_ = 0;
    std::vector<char> mask_;
};

double segmentToBox(const Pt& a, const Pt& b, const Box& box) {
    double length = std::hypot(b.x - a.x, b.y - a.y);
    // Samples the segment about every half point, so the result can be slightly above the true
    // distance but not below it. At least one step keeps coinciding dots from dividing by zero.
    int steps = std::max(1, static_cast<int>(length / 0.5));
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k <= steps; ++k) {
        double t = static_cast<double>(k) / steps;
        best = std::min(best, box.distanceTo({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}));
    }
    return best;
}

}  // namespace

std::vector<NumberLabel> placeNumbers(Painter& page, const Rgb& ink, const KiroDotLayout& layout,
                                      double size, double halo) {
    const InkMask mask(page, ink);
    std::vector<Pt> dots;
    double cx = 0, cy = 0;
    for (int i = 0; i < layout.count; ++i) {
        dots.push_back({layout.dots[i].x, layout.dots[i].y});
        cx += dots.back().x, cy += dots.back().y;
    }
    cx /= layout.count, cy /= layout.count;

    std::vector<NumberLabel> labels;
    std::vector<Box> placed;
    for (int i = 0; i < layout.count; ++i) {
        const Pt dot = dots[i];
        const Pt glyphs = page.textSize(std::to_string(i + 1), size);
        double best = -std::numeric_limits<double>::max();
        NumberLabel chosen{dot, glyphs, false};
        Box chosenBox{};
        for (double r = 10; r <= 40; r += 1) {
            for (int k = 0; k < 36; ++k) {
                const double a = k * M_PI / 18;
                const Pt c{dot.x + r * std::cos(a), dot.y + r * std::sin(a)};
                const Box box{c.x - glyphs.x / 2 - halo, c.y - glyphs.y / 2 - halo,
                              c.x + glyphs.x / 2 + halo, c.y + glyphs.y / 2 + halo};
                // Hard rules, counted so that a page with no clear place still gets the
                // least bad one (and the content check then names it).
                int faults = 0;
                if (box.left < kPageMargin || box.bottom < kPageMargin ||
                    box.right > 320 - kPageMargin || box.top > 480 - kPageMargin)
                    ++faults;
                faults += mask.inkIn({box.left - kInkClear, box.bottom - kInkClear,
                                      box.right + kInkClear, box.top + kInkClear}) > 0;
                // A number belongs to the dot it is nearest: another dot as near would
                // take it.
                double ownDistance = box.distanceTo(dot);
                bool nearestIsOwn = true;
                for (int j = 0; j < layout.count; ++j) {
                    double d = box.distanceTo(dots[j]);
                    if (d < (j == 0 ? kStartMarkerClear : kDotClear)) ++faults;
                    if (j != i && d < ownDistance + kOwnDotMargin) ++faults;
                    if (j != i && d < ownDistance + 5) nearestIsOwn = false;
                }
                // Beside a line is better than on a stroke: where nothing else is clear (the
                // giraffe's hooves on the bottom edge), a number may come close to a line.
                int nearLines = 0;
                for (int j = 0; j + 1 < layout.count; ++j) {
                    double d = segmentToBox(dots[j], dots[j + 1], box);
                    if (d < 1)
                        ++faults;
                    else if (d < kLineClear)
                        ++nearLines;
                }
                for (const Box& other : placed) faults += box.overlaps(other, kNumberGap);
                const double outward =
                    ((c.x - dot.x) * (dot.x - cx) + (c.y - dot.y) * (dot.y - cy)) /
                    (r * (std::hypot(dot.x - cx, dot.y - cy) + 1e-6));
                const double score = -1000.0 * faults - 100.0 * nearLines - r + 3 * outward +
                                     (nearestIsOwn ? 20 : 0);
                if (score > best) {
                    best = score;
                    chosen = {c, glyphs, faults == 0};
                    chosenBox = box;
                }
            }
        }
        labels.push_back(chosen);
        placed.push_back(chosenBox);
    }
    return labels;
}
