#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace kirotest {

// A real GLES 2 context on an offscreen surface (Mesa through EGL), shared by the
// tests of one executable. The view is set to a frame of the surface's size with a
// design resolution of the same size unless a test changes it.
class GLTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    static stage::SdlSurface& surface() {
        static stage::SdlSurface* s = [] {
            auto* created = new stage::SdlSurface();
            created->create(kWidth, kHeight, true);
            return created;
        }();
        return *s;
    }

    void SetUp() override {
        ASSERT_TRUE(surface().isCreated()) << surface().getError();
        ASSERT_TRUE(surface().makeCurrent());
        stage::GLView::getInstance()->setFrameSize(kWidth, kHeight);
        stage::GLView::getInstance()->setDesignResolutionSize(kWidth, kHeight,
                                                              stage::ResolutionPolicy::ShowAll);
    }

    void TearDown() override { stage::AutoreleasePool::current().drain(); }

    // The frame as an image (top row first).
    static stage::Image* frame() { return stage::Renderer::getInstance()->readFramePixels(); }

    // Pixel of the frame at design point (x, y), origin bottom left.
    static stage::Color4B framePixel(stage::Image* image, int x, int y) {
        return image->getPixel(x, image->getHeight() - 1 - y);
    }
};

// Colour channels within a tolerance (blending and 8-bit rounding).
inline ::testing::AssertionResult colorNear(const stage::Color4B& actual,
                                            const stage::Color4B& expected, int tolerance = 2) {
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a))
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
               << int(actual.a) << ") expected (" << int(expected.r) << "," << int(expected.g)
               << "," << int(expected.b) << "," << int(expected.a) << ")";
    return ::testing::AssertionSuccess();
}

// A quad covering the rectangle (x, y, w, h) in design points with one colour and
// the whole texture.
inline stage::Quad rectQuad(float x, float y, float w, float h,
                            stage::Color4B c = stage::Color4B(255, 255, 255, 255)) {
    stage::Quad q;
    auto set = [&](stage::QuadVertex& v, float px, float py, float u, float tv) {
        v.x = px, v.y = py, v.u = u, v.v = tv;
        v.r = c.r, v.g = c.g, v.b = c.b, v.a = c.a;
    };
    set(q.bl, x, y, 0, 1);
    set(q.br, x + w, y, 1, 1);
    set(q.tl, x, y + h, 0, 0);
    set(q.tr, x + w, y + h, 1, 0);
    return q;
}

}  // namespace kirotest
