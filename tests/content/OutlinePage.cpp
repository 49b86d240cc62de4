/*
 * Classifies the pixels of an outline page by colour, as ink, number digits or red marker, and
 * answers questions about them in design points, with two pixels to a point and y going up while
 * image rows go down. The constructor decides whether the page is dark, which sets the ink colour
 * isInk() looks for. Box counts go through countIn(), while numbers() and strokes() flood-fill
 * connected pixels. strokes() returns a map of labels, which near() and nearestInk() search
 * through forPixelsAround().
 */
#include "OutlinePage.h"

#include <algorithm>
#include <cmath>

namespace {

// Straight-line distance in RGB, with alpha ignored. The casts to int keep the differences signed;
// subtracting the unsigned rgb parts directly would wrap around below zero.
int channelDistance(const std::uint8_t* p, std::uint32_t rgb) {
    int dr = p[0] - static_cast<int>((rgb >> 16) & 0xff);
    int dg = p[1] - static_cast<int>((rgb >> 8) & 0xff);
    int db = p[2] - static_cast<int>(rgb & 0xff);
    return static_cast<int>(std::sqrt(dr * dr + dg * dg + db * db));
}

}  // namespace

double OutlinePage::Box::distanceTo(double x, double y) const {
    // Each axis gives 0 inside the box's span, so a point in the box or on its edge has distance
    // 0. For a box from (2, 2) to (10, 12), the point (13, 16) gives dx = 3, dy = 4 and a distance
    // of 5.
    double dx = std::max({left - x, 0.0, x - right});
    double dy = std::max({bottom - y, 0.0, y - top});
    return std::hypot(dx, dy);
}

OutlinePage::OutlinePage(const PngImage& image) : image_(image) {
    // A dark page is one whose pixels are mostly dark.
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height; y += 8) {
        for (int x = 0; x < image.width; x += 8) {
            const std::uint8_t* p = image.at(x, y);
            sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            ++n;
        }
    }
    // The sum is brightness from 0 to 255, sampled at every eighth pixel in both directions. An
    // image without pixels counts as light.
    dark_ = n > 0 && sum / n < 110;
}

// The core of a printed stroke is the ink colour itself; its antialiased rim is not
// counted, so a crossing stroke costs only its width.
bool OutlinePage::isInk(int x, int y) const {
    return channelDistance(image_.at(x, y), dark_ ? kDarkPageInk : kLightPageInk) < 40;
}

bool OutlinePage::isNumber(int x, int y) const {
    // Much tighter than the limit for ink: channel differences of 4, 4 and 4 (6.9) still pass, 5,
    // 5 and 5 (8.7) do not.
    return channelDistance(image_.at(x, y), kNumberColour) < 8;
}

bool OutlinePage::inkAt(double x, double y) const {
    // floor, not a plain cast, so that a point just off the left edge becomes -1 and is rejected
    // instead of landing in column 0. On an image 80 pixels high, y = 20 is row 40, and y = 0 is
    // row 80, which is already outside.
    int px = static_cast<int>(std::floor(x * 2));
    int py = static_cast<int>(std::floor(image_.height - y * 2));
    if (px < 0 || py < 0 || px >= image_.width || py >= image_.height) return false;
    return isInk(px, py);
}

double OutlinePage::inkAlong(double ax, double ay, double bx, double by, double skip) const {
    double length = std::hypot(bx - ax, by - ay);
    // Nothing is left to measure between the two clearances. With a skip of 0 or more this also
    // catches two equal points, which would divide by zero below.
    if (length <= 2 * skip) return 0;
    double ux = (bx - ax) / length, uy = (by - ay) / length;
    int samples = 0, inked = 0;
    // One step is one pixel. A 40 point line with skip 2 has 73 samples; a stroke 2.5 points wide
    // across it inks 5 of them, a share of about 0.07.
    for (double t = skip; t <= length - skip; t += 0.5) {
        double x = ax + ux * t, y = ay + uy * t;
        bool ink = false;
        // Probes at right angles to the line, up to a point to each side, so a stroke running
        // close beside the line counts as well. A sample is inked once, however many probes hit.
        for (double across : {-1.0, -0.5, 0.0, 0.5, 1.0})
            ink = ink || inkAt(x - uy * across, y + ux * across);
        ++samples;
        inked += ink;
    }
    return samples ? static_cast<double>(inked) / samples : 0;
}

namespace {

template <typename F>
int countIn(const PngImage& image, const OutlinePage::Box& box, F&& f) {
    // The box is rounded outwards, so pixels it touches in part are counted, and clipped to the
    // image. Its top edge gives the smaller row: on an 80 pixel high image, bottom 2 and top 3
    // give rows 74 and 75, as y1 is exclusive.
    int x0 = std::max(0, static_cast<int>(std::floor(box.left * 2)));
    int x1 = std::min(image.width, static_cast<int>(std::ceil(box.right * 2)));
    int y0 = std::max(0, static_cast<int>(std::floor(image.height - box.top * 2)));
    int y1 = std::min(image.height, static_cast<int>(std::ceil(image.height - box.bottom * 2)));
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += f(x, y);
    }
    return n;
}

}  // namespace

int OutlinePage::inkIn(const Box& box) const {
    return countIn(image_, box, [this](int x, int y) { return isInk(x, y); });
}

int OutlinePage::markerIn(const Box& box) const {
    return countIn(image_, box, [this](int x, int y) {
        const std::uint8_t* p = image_.at(x, y);
        // Pure red only; the blended rim of a red shape does not count.
        return p[0] == 255 && p[1] == 0 && p[2] == 0;
    });
}

std::vector<OutlinePage::Box> OutlinePage::numbers() const {
    // Connected runs of digit pixels first (one per digit), as pixel boxes.
    struct PixelBox {
        // Both ends are inclusive, so a single pixel has x0 == x1.
        int x0, y0, x1, y1;
    };
    std::vector<PixelBox> digits;
    std::vector<char> seen(static_cast<std::size_t>(image_.width) * image_.height, 0);
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < image_.height; ++y) {
        for (int x = 0; x < image_.width; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * image_.width + x;
            if (seen[i] || !isNumber(x, y)) continue;
            PixelBox b{x, y, x, y};
            // Pixels are marked when they are pushed, not when they are popped, so none enters the
            // stack twice.
            seen[i] = 1;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                b.x0 = std::min(b.x0, px), b.x1 = std::max(b.x1, px);
                b.y0 = std::min(b.y0, py), b.y1 = std::max(b.y1, py);
                // Diagonal neighbours count as connected, so a thin slanting stroke stays in one
                // piece.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int qx = px + dx, qy = py + dy;
                        if (qx < 0 || qy < 0 || qx >= image_.width || qy >= image_.height) continue;
                        std::size_t j = static_cast<std::size_t>(qy) * image_.width + qx;
                        if (!seen[j] && isNumber(qx, qy)) {
                            seen[j] = 1;
                            stack.push_back({qx, qy});
                        }
                    }
                }
            }
            digits.push_back(b);
        }
    }
    // Digits of one number stand side by side on one line, less than 4.5 points apart; two
    // numbers closer than that would read as one.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t a = 0; a < digits.size() && !merged; ++a) {
            for (std::size_t b = a + 1; b < digits.size() && !merged; ++b) {
                PixelBox &p = digits[a], &q = digits[b];
                // Negative when the two boxes share no rows, which fails the test below unless a
                // box is a single row high.
                int overlap = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
                // The difference between pixel columns: digits in columns 4 to 9 and 12 to 19 have
                // a gap of 3. It is negative when the boxes overlap sideways.
                int gap = std::max(q.x0 - p.x1, p.x0 - q.x1);
                bool near = overlap >= 0.7 * std::min(p.y1 - p.y0, q.y1 - q.y0) && gap <= 9;
                if (!near) continue;
                p = {std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1),
                     std::max(p.y1, q.y1)};
                // p stays valid because b lies after a; q must not be used after the erase.
                digits.erase(digits.begin() + static_cast<long>(b));
                // Ends both loops and starts the search again, because the grown box may now reach
                // a digit that neither part was close enough to.
                merged = true;
            }
        }
    }
    std::vector<Box> boxes;
    for (const PixelBox& b : digits) {
        // Inclusive pixel ends become outer edges, hence the + 1 and - 1: rows 56 to 75 of an 80
        // pixel high page give bottom 2 and top 12. The boxes keep the order of the scan, topmost
        // first.
        boxes.push_back({b.x0 / 2.0, (image_.height - b.y1 - 1) / 2.0, (b.x1 + 1) / 2.0,
                         (image_.height - b.y0) / 2.0});
    }
    return boxes;
}

OutlinePage::Strokes OutlinePage::strokes() const {
    Strokes s;
    s.width_ = image_.width, s.height_ = image_.height;
    // 0 means not ink or not reached yet, so the labels also serve as the visited marks.
    s.label_.assign(static_cast<std::size_t>(s.width_) * s.height_, 0);
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < s.height_; ++y) {
        for (int x = 0; x < s.width_; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * s.width_ + x;
            if (s.label_[i] || !isInk(x, y)) continue;
            // Counting up before use leaves 0 free for pixels without ink.
            const int label = ++s.count_;
            s.label_[i] = label;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int qx = px + dx, qy = py + dy;
                        if (qx < 0 || qy < 0 || qx >= s.width_ || qy >= s.height_) continue;
                        std::size_t j = static_cast<std::size_t>(qy) * s.width_ + qx;
                        if (!s.label_[j] && isInk(qx, qy)) {
                            s.label_[j] = label;
                            stack.push_back({qx, qy});
                        }
                    }
                }
            }
        }
    }
    return s;
}

namespace {

// Calls f(label, distance) for every pixel whose centre lies within `radius` points of the
// design point (x, y).
template <typename F>
void forPixelsAround(int width, int height, const std::vector<int>& label, double x, double y,
                     double radius, F&& f) {
    // A square around the circle, clipped to the image; the distance test below picks the pixels.
    // Unlike in countIn(), x1 and y1 are inclusive here.
    int x0 = std::max(0, static_cast<int>(std::floor((x - radius) * 2)));
    int x1 = std::min(width - 1, static_cast<int>(std::ceil((x + radius) * 2)));
    int y0 = std::max(0, static_cast<int>(std::floor(height - (y + radius) * 2)));
    int y1 = std::min(height - 1, static_cast<int>(std::ceil(height - (y - radius) * 2)));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            // The 0.5 moves from the pixel's corner to its centre: on an 80 pixel high image,
            // pixel (0, 79) has its centre at (0.25, 0.25) points.
            double d = std::hypot((px + 0.5) / 2 - x, (height - py - 0.5) / 2 - y);
            if (d <= radius) f(label[static_cast<std::size_t>(py) * width + px], d);
        }
    }
}

}  // namespace

// Gives each stroke once, in ascending order of label, however many of its pixels lie in the
// circle; empty when there is no ink.
std::vector<int> OutlinePage::Strokes::near(double x, double y, double radius) const {
    std::vector<int> found;
    forPixelsAround(width_, height_, label_, x, y, radius, [&](int label, double) {
        if (label && std::find(found.begin(), found.end(), label) == found.end())
            found.push_back(label);
    });
    std::sort(found.begin(), found.end());
    return found;
}

double OutlinePage::Strokes::nearestInk(double x, double y, double limit) const {
    // Starting from limit means that limit itself is returned when no ink is within reach.
    double nearest = limit;
    forPixelsAround(width_, height_, label_, x, y, limit, [&](int label, double d) {
        if (label) nearest = std::min(nearest, d);
    });
    return nearest;
}
