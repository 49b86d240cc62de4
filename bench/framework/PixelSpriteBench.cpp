// createSpriteWithPixcels + checkSpritePixcelColor for a 256 x 256 image, against a plain
// GL upload of the same pixels (glTexImage2D, then glFinish) in the same run. Also times,
// a few times, the drawing the pixels are defined by (a colour layer per pixel into a
// render texture, then that into a second one), which the upload replaces.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/CpuPinning.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "framework/util/VokColor4B.h"
#include "framework/util/VokCommonUtil.h"
#include "game/GameStage.h"

namespace {

// Keeps x, y and (x + y) / 2 in testPixels within a byte. The printed report spells out 256 x 256
// and 65536, so those texts change with it.
constexpr int kSide = 256;

// The steady clock never runs backwards and has an arbitrary start, so only differences between
// two calls mean anything.
double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A gradient with a ring of half-transparent pixels, straight RGBA.
std::vector<unsigned char> testPixels() {
    std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            unsigned char* p = &rgba[(size_t(y) * kSide + x) * 4];
            int dx = x - kSide / 2, dy = y - kSide / 2;
            // Strictly between 80 and 100 pixels from (128, 128), compared as squares to avoid a
            // root: at (218, 128) dx is 90 and 8100 lies between 6400 and 10000, so alpha is 128.
            bool ring = dx * dx + dy * dy > 80 * 80 && dx * dx + dy * dy < 100 * 100;
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = static_cast<unsigned char>((x + y) / 2);
            p[3] = ring ? 128 : 255;
        }
    }
    return rgba;
}

// The definition's drawing, step by step.
stage::Sprite* drawPerPixel(stage::Array* pixels, float f) {
    stage::Renderer& renderer = *stage::Renderer::getInstance();
    stage::RenderTexture* first = stage::RenderTexture::create(kSide, kSide);
    first->begin();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The outer array holds columns, so x comes first and y second.
            auto* c = pixels->at<stage::Array>(x)->at<VokColor4B>(y);
            stage::ColorLayer* layer = stage::ColorLayer::create(
                stage::Color4B(static_cast<unsigned char>(c->r), static_cast<unsigned char>(c->g),
                               static_cast<unsigned char>(c->b), static_cast<unsigned char>(c->a)),
                1, 1);
            layer->setPosition(static_cast<float>(x), static_cast<float>(y));
            // Visited directly with an identity transform, outside any scene, so the layer draws
            // into the render texture that begin() opened.
            layer->visit(renderer, stage::AffineTransform::identity(), 255);
        }
    }
    first->end();
    stage::Sprite* sprite = stage::Sprite::createWithTexture(first->getSprite()->getTexture());
    // With f = 2 the picture sits at (64, 64) at half scale, matching the second render texture of
    // 128 x 128.
    sprite->setPosition((kSide / 2) / f, (kSide / 2) / f);
    sprite->setScale(1 / f);
    stage::RenderTexture* second =
        stage::RenderTexture::create(static_cast<int>(kSide / f), static_cast<int>(kSide / f));
    second->begin();
    sprite->visit(renderer, stage::AffineTransform::identity(), 255);
    second->end();
    return stage::Sprite::createWithTexture(second->getSprite()->getTexture());
}

}  // namespace

// Each loop turn times four things one after the other: the two VokCommonUtil calls, a bare GL
// upload, the engine's upload and a plain read of the records. Three per-pixel drawings follow,
// then the medians are printed. Exit status is 1 when pinning or opening the stage fails, 2 when
// the ratio to the plain upload is over 3, otherwise 0.
int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    // pixel_sprite_bench [runs]
    int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    // atoi gives 0 for text that is not a number, so such an argument also ends up as 200.
    if (runs <= 0) runs = 200;
    const int warmup = 10;

    bench::GameStage stage;  // content scale 2, as the app runs
    if (!stage.open()) {
        std::fprintf(stderr, "no GL surface: %s\n", stage.error().c_str());
        return 1;
    }
    const float f = stage::Director::getInstance()->getContentScaleFactor();
    std::vector<unsigned char> rgba = testPixels();
    stage::Image* image = stage::Image::create();
    image->initWithRawData(rgba.data(), kSide, kSide, false);
    stage::Array* pixels = VokCommonUtil::getPixcels(image);
    // Holds the array through every drain of the autorelease pool below, from the next line on;
    // the matching release comes after the last drawing.
    pixels->retain();
    stage::AutoreleasePool::current().drain();
    const stage::Color4B background(0, 0, 0, 255);

    std::vector<double> ours, create, check, peer, engine, reading;
    // Takes in results from the timed work and is printed at the end, so the compiler cannot drop
    // that work as unused.
    unsigned checksum = 0;
    for (int i = 0; i < warmup + runs; ++i) {
        double start = wallMs();
        stage::Sprite* sprite = VokCommonUtil::createSpriteWithPixcels(pixels, kSide, kSide);
        double made = wallMs();
        // x runs from 0 to 127 and starts over, so successive turns ask for different points: turn
        // 130 asks for x = 2.
        stage::Color4B c = VokCommonUtil::checkSpritePixcelColor(
            sprite, stage::Point(static_cast<float>(i % 128), 64), background);
        double mid = wallMs();
        checksum += c.r + c.g + c.b;
        // Outside the timed spans, so freeing this turn's objects counts for none of the figures
        // and they do not pile up.
        stage::AutoreleasePool::current().drain();

        double peerStart = wallMs();
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        // glTexImage2D may return before the driver has done the upload; waiting here brings that
        // work into the figure.
        glFinish();
        double peerEnd = wallMs();
        glDeleteTextures(1, &name);
        // The raw calls above bound and deleted a texture behind Renderer's back, so what it
        // remembers of the GL state no longer holds.
        stage::Renderer::getInstance()->invalidateStateCache();

        // The engine's own upload of the same bytes: image, texture, sprite.
        double engineStart = wallMs();
        stage::Image* copy = stage::Image::create();
        copy->initWithRawData(rgba.data(), kSide, kSide, false);
        stage::Texture2D* texture = stage::Texture2D::create();
        texture->initWithImage(copy, stage::Texture2D::PixelFormat::RGBA8888);
        // Made only for its cost; nothing draws it.
        stage::Sprite::createWithTexture(texture);
        glFinish();
        double engineEnd = wallMs();
        stage::AutoreleasePool::current().drain();

        // Only reading the records the function is handed: the floor of any path.
        double readStart = wallMs();
        unsigned sum = 0;
        // The casts are unchecked: the array must hold stage::Array columns of VokColor4B entries
        // alone.
        for (stage::Ref* column : *pixels)
            for (stage::Ref* entry : *static_cast<stage::Array*>(column)) {
                auto* color = static_cast<VokColor4B*>(entry);
                sum += static_cast<unsigned>(color->r + color->g + color->b + color->a);
            }
        double readEnd = wallMs();
        checksum += sum & 1;
        // The first 10 turns do the full work but leave no samples.
        if (i >= warmup) {
            ours.push_back(mid - start);
            create.push_back(made - start);
            check.push_back(mid - made);
            peer.push_back(peerEnd - peerStart);
            engine.push_back(engineEnd - engineStart);
            reading.push_back(readEnd - readStart);
        }
    }

    std::vector<double> drawn;
    for (int i = 0; i < 3; ++i) {
        double start = wallMs();
        stage::Sprite* sprite = drawPerPixel(pixels, f);
        stage::Color4B c =
            VokCommonUtil::checkSpritePixcelColor(sprite, stage::Point(5, 64), background);
        // Includes the colour check, as ours does, so the two medians compare like with like.
        drawn.push_back(wallMs() - start);
        checksum += c.r;
        stage::AutoreleasePool::current().drain();
    }
    pixels->release();

    bench::Spread o = bench::spreadOf(ours), p = bench::spreadOf(peer), d = bench::spreadOf(drawn);
    std::printf("256 x 256 pixels, content scale %.1f, %d runs (checksum %u), medians:\n", f, runs,
                checksum);
    std::printf(
        "  createSpriteWithPixcels + checkSpritePixcelColor  %8.3f ms (min %.3f, max %.3f)\n",
        o.median, o.min, o.max);
    std::printf("    of which createSpriteWithPixcels                %8.3f ms\n",
                bench::spreadOf(create).median);
    std::printf("    of which checkSpritePixcelColor                 %8.3f ms\n",
                bench::spreadOf(check).median);
    std::printf(
        "  plain upload (glTexImage2D + glFinish)            %8.3f ms (min %.3f, max %.3f)\n",
        p.median, p.min, p.max);
    std::printf("  engine upload (Image, Texture2D, Sprite, glFinish) %7.3f ms\n",
                bench::spreadOf(engine).median);
    std::printf("  reading the 65536 colour records only             %8.3f ms\n",
                bench::spreadOf(reading).median);
    std::printf("  drawn a colour layer per pixel (3 runs)           %8.1f ms\n", d.median);
    double ratio = p.median > 0 ? o.median / p.median : 0;
    double engineRatio = o.median / bench::spreadOf(engine).median;
    std::printf(
        "ratio ours / plain upload: %.1f (target at most 3); ours / engine upload: %.1f; "
        "per-pixel drawing / ours: %.0f\n",
        ratio, engineRatio, d.median / o.median);
    return ratio <= 3.0 ? 0 : 2;
}
