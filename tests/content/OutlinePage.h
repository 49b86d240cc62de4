#pragma once

#include <cstdint>
#include <vector>

#include "PngImage.h"

// Reads an outline picture the way a child sees it: where the printed outline ink is, where
// the printed numbers are. Design points run 320 x 480 from the bottom left, two pixels per
// point, as on the committed 640 x 960 pages.
class OutlinePage {
  public:
    // The colour of the printed numbers' digits, used by nothing else on an outline page.
    static constexpr std::uint32_t kNumberColour = 0x1a237e;
    // Printed outline ink on a light page and on a dark page.
    static constexpr std::uint32_t kLightPageInk = 0x3a3a48;
    static constexpr std::uint32_t kDarkPageInk = 0xa8e0ff;

    struct Box {
        double left, bottom, right, top;  // design points
        double width() const { return right - left; }
        double height() const { return top - bottom; }
        bool overlaps(const Box& o) const {
            return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
        }
        // Distance from the box to a point; 0 inside.
        double distanceTo(double x, double y) const;
    };

    explicit OutlinePage(const PngImage& image);

    bool dark() const { return dark_; }
    // Whether the pixel at design point (x, y) is outline ink; false off the page.
    bool inkAt(double x, double y) const;
    // Share of the samples along the segment a-b, leaving out `skip` points at either end,
    // that fall on ink (a sample counts when ink lies within a point across the segment).
    double inkAlong(double ax, double ay, double bx, double by, double skip) const;
    // Ink pixels and pure red dot-marker pixels inside a box.
    int inkIn(const Box& box) const;
    int markerIn(const Box& box) const;
    // The printed numbers: boxes around the digit pixels, the digits of one number joined.
    std::vector<Box> numbers() const;

    // The printed strokes as a child sees them: ink pixels joined through their eight
    // neighbours into one stroke, whatever their shape (a detail's outline, a curve, a fill).
    class Strokes {
      public:
        int count() const { return count_; }
        // Strokes (1..count) with ink within `radius` points of (x, y), each once.
        std::vector<int> near(double x, double y, double radius) const;
        // Distance from (x, y) to the centre of the nearest ink pixel, up to `limit`.
        double nearestInk(double x, double y, double limit) const;

      private:
        friend class OutlinePage;
        int width_ = 0, height_ = 0, count_ = 0;
        std::vector<int> label_;  // per pixel, 0 where there is no ink
    };
    Strokes strokes() const;

  private:
    bool isInk(int x, int y) const;
    bool isNumber(int x, int y) const;
    const PngImage& image_;
    bool dark_ = false;
};
