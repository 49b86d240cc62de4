#include "host/MuteSign.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace kiro {

namespace {

stage::QuadVertex corner(float x, float y, unsigned char grey, unsigned char alpha) {
    stage::QuadVertex v;
    v.x = x, v.y = y;
    // Premultiplied, as the renderer blends.
    v.r = v.g = v.b = static_cast<unsigned char>(grey * alpha / 255);
    v.a = alpha;
    return v;
}

// A four-cornered shape given bottom-left, bottom-right, top-left, top-right.
stage::Quad shape(float blx, float bly, float brx, float bry, float tlx, float tly, float trx,
                  float try_, unsigned char grey, unsigned char alpha) {
    return {corner(blx, bly, grey, alpha), corner(brx, bry, grey, alpha),
            corner(tlx, tly, grey, alpha), corner(trx, try_, grey, alpha)};
}

// A bar of the given half-thickness from (x0, y0) to (x1, y1).
stage::Quad bar(float x0, float y0, float x1, float y1, float half) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    const float nx = -(y1 - y0) / length * half, ny = (x1 - x0) / length * half;
    return shape(x0 - nx, y0 - ny, x1 - nx, y1 - ny, x0 + nx, y0 + ny, x1 + nx, y1 + ny, 255, 255);
}

}  // namespace

void drawMuteSign(int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return;
    stage::Renderer* renderer = stage::Renderer::getInstance();
    if (!stage::Renderer::hasCurrentContext() || !renderer->prepare()) return;
    const float size = std::clamp(std::round(heightPx / 24.0f), 20.0f, 64.0f);
    const float margin = std::round(size / 6);
    // Points are pixels here, origin at the bottom left. The bottom-right corner: the top
    // ones hold the menu's buttons, the bottom-left the pause button; here, this small, it
    // stays clear of every dot of the catalogue's layouts.
    const float left = widthPx - margin - size, bottom = margin;
    auto at = [&](float fx, float fy) {
        return std::make_pair(left + fx * size, bottom + fy * size);
    };
    renderer->pushTarget(0, widthPx, heightPx, static_cast<float>(widthPx),
                         static_cast<float>(heightPx));
    renderer->drawSolidQuad(shape(left, bottom, left + size, bottom, left, bottom + size,
                                  left + size, bottom + size, 0, 160));
    // The speaker: a box and its cone.
    const auto [bx0, by0] = at(0.14f, 0.38f);
    const auto [bx1, by1] = at(0.30f, 0.62f);
    renderer->drawSolidQuad(shape(bx0, by0, bx1, by0, bx0, by1, bx1, by1, 255, 255));
    const auto [cx1, cy0] = at(0.50f, 0.18f);
    const auto [cx1b, cy1] = at(0.50f, 0.82f);
    renderer->drawSolidQuad(shape(bx1, by0, cx1, cy0, bx1, by1, cx1b, cy1, 255, 255));
    // The stroke through the sound.
    const auto [sx0, sy0] = at(0.60f, 0.32f);
    const auto [sx1, sy1] = at(0.88f, 0.68f);
    renderer->drawSolidQuad(bar(sx0, sy0, sx1, sy1, size * 0.05f));
    renderer->drawSolidQuad(bar(sx0, sy1, sx1, sy0, size * 0.05f));
    renderer->popTarget();
}

}  // namespace kiro
