/*
 * Labels each connected patch of ink in a painted layer, then looks up which labels occur in a
 * disc around each dot. A label found in the discs of two or more dots marks all of them for the
 * caller. The layer is only read; the cutting back is left to whoever uses the returned indices.
 */
#include "tools/art/StrokeClearance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Whether a pixel of the layer reads as printed ink: mostly opaque and of the ink's colour
// (the content checks see only the core of a stroke as ink; this takes in more of its rim).
bool isInk(std::uint32_t px, const Rgb& ink) {
    const double a = (px >> 24) / 255.0;
    // Also keeps the divisions by alpha below away from zero. An alpha byte of 128 passes (0.502),
    // 127 does not (0.498).
    if (a < 0.5) return false;
    // Cairo's pixels are premultiplied.
    double r = ((px >> 16) & 0xff) / 255.0 / a - ink.r;
    double g = ((px >> 8) & 0xff) / 255.0 / a - ink.g;
    double b = (px & 0xff) / 255.0 / a - ink.b;
    return r * r + g * g + b * b < 0.2;
}

}  // namespace

std::vector<int> dotsJoinedByStrokes(Painter& layer, const Rgb& ink, const KiroDotLayout& layout) {
    // Cairo must finish pending drawing before the pixel memory is read directly.
    cairo_surface_flush(layer.surface());
    const int width = layer.pixelWidth(), height = layer.pixelHeight();
    const int stride = cairo_image_surface_get_stride(layer.surface());
    const unsigned char* data = cairo_image_surface_get_data(layer.surface());
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
    };

    // Connected strokes: ink pixels joined through their eight neighbours.
    std::vector<int> label(static_cast<std::size_t>(width) * height, 0);
    int strokes = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (label[i] || !isInk(pixel(x, y), ink)) continue;
            // Labels start at 1, so 0 means both "not ink" and "not visited yet".
            label[i] = ++strokes;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int qx = px + dx, qy = py + dy;
                        if (qx < 0 || qy < 0 || qx >= width || qy >= height) continue;
                        std::size_t j = static_cast<std::size_t>(qy) * width + qx;
                        if (!label[j] && isInk(pixel(qx, qy), ink)) {
                            // Labelled when pushed, not when popped, so no pixel enters the stack
                            // twice.
                            label[j] = strokes;
                            stack.push_back({qx, qy});
                        }
                    }
                }
            }
        }
    }

    // The dots each stroke comes near.
    std::vector<std::vector<int>> near(static_cast<std::size_t>(strokes) + 1);
    for (int d = 0; d < layout.count; ++d) {
        // Dots are in points with y upwards, pixels run downwards at two per point: on a 960 pixel
        // high layer a dot at (100, 400) lands at (200, 160).
        const double cx = layout.dots[d].x * 2, cy = height - layout.dots[d].y * 2;
        const double r = kStrokeReach * 2;
        for (int y = std::max(0, int(cy - r)); y <= std::min(height - 1, int(cy + r)); ++y) {
            for (int x = std::max(0, int(cx - r)); x <= std::min(width - 1, int(cx + r)); ++x) {
                int s = label[static_cast<std::size_t>(y) * width + x];
                if (!s || std::hypot(x + 0.5 - cx, y + 0.5 - cy) > r) continue;
                std::vector<int>& dots = near[static_cast<std::size_t>(s)];
                // Dots are visited in ascending order, so checking the last entry is enough to
                // keep each list free of duplicates.
                if (dots.empty() || dots.back() != d) dots.push_back(d);
            }
        }
    }
    std::vector<int> joined;
    for (const std::vector<int>& dots : near) {
        if (dots.size() < 2) continue;
        joined.insert(joined.end(), dots.begin(), dots.end());
    }
    // A dot near several joining strokes was added once for each; sorting brings the repeats
    // together for unique.
    std::sort(joined.begin(), joined.end());
    joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
    return joined;
}
