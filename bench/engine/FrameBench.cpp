// Engine CPU cost per frame for 40 sprites on two textures at 640 x 960, beside a
// plain SDL_Renderer program drawing the same sprites in the same run, with the sprites
// in two orders: grouped by texture (two texture runs) and textures alternating (40).
//
// Measured: the thread CPU time of Director::mainLoop (scheduler and actions,
// visit, quad batching, GL submission), the figure the targets are about; GL
// rasterisation is not in it: glFinish runs after it so llvmpipe's queue never backs up
// into the next frame. Beside it, each frame's wall time from its start until glFinish
// returns (the raster and any wait for a CPU included), for both sides.
//
//   SDL_VIDEODRIVER=offscreen ./build-bench/bench/engine_frame_bench [--cpus LIST] [frames]
//       [shot.png]
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/CpuPinning.h"
#include "engine/BenchScene.h"
#include "engine/FrameStats.h"
#include "engine/SdlRendererPeer.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

const bench::SpriteOrder kOrders[2] = {bench::SpriteOrder::Grouped,
                                       bench::SpriteOrder::Alternating};

struct EngineResult {
    bench::FrameStats cpu;
    bench::FrameStats wall;
    unsigned drawCalls = 0;
    unsigned quads = 0;
};

// Runs the scene in both orders on one surface; false (with error) when there is no GL.
// The screenshot, if asked for, shows the last frame of the alternating order.
bool runEngine(int warmupFrames, int frames, const char* shotPath, EngineResult results[2],
               std::string& error) {
    using namespace stage;
    SdlSurface surface;
    if (!surface.create(bench::kFrameWidth, bench::kFrameHeight, true)) {
        error = surface.getError();
        return false;
    }
    GLView* view = GLView::getInstance();
    view->setFrameSize(bench::kFrameWidth, bench::kFrameHeight);
    view->setDesignResolutionSize(bench::kDesignWidth, bench::kDesignHeight,
                                  ResolutionPolicy::ShowAll);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->setContentScaleFactor(2);
    director->setGLDefaultValues();

    Texture2D* textures[2];
    for (int t = 0; t < 2; ++t) {
        std::vector<unsigned char> px = bench::benchTexturePixels(t);
        Image* image = Image::create();
        image->initWithRawData(px.data(), bench::kTexturePixels, bench::kTexturePixels, false);
        textures[t] =
            TextureCache::getInstance()->addImage(image, "bench-texture-" + std::to_string(t));
    }
    for (int o = 0; o < 2; ++o) {
        Scene* scene = Scene::create();
        for (const bench::BenchSprite& s : bench::benchSprites(kOrders[o])) {
            Sprite* sprite = Sprite::createWithTexture(textures[s.texture]);
            sprite->setPosition(Point(s.x, s.y));
            sprite->setColor(Color3B(s.r, s.g, s.b));
            sprite->setOpacity(s.opacity);
            sprite->runAction(RepeatForever::create(RotateBy::create(1.0f, s.degreesPerSecond)));
            scene->addChild(sprite);
        }
        if (o == 0)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);

        std::vector<double> samples, walls;
        const float dt = 1.0f / 60;
        for (int frame = 0; frame < warmupFrames + frames; ++frame) {
            double wallStart = bench::wallMs();
            double start = bench::threadCpuMs();
            director->mainLoop(dt);
            double elapsed = bench::threadCpuMs() - start;
            glFinish();
            double wall = bench::wallMs() - wallStart;
            surface.swap();
            if (frame >= warmupFrames) samples.push_back(elapsed), walls.push_back(wall);
        }
        EngineResult& result = results[o];
        result.drawCalls = Renderer::getInstance()->getDrawCalls();
        result.quads = Renderer::getInstance()->getQuadCount();
        result.cpu = bench::summarise(samples);
        result.wall = bench::summarise(walls);
        // The last frame is still in the back buffer only before the swap; draw one more.
        if (shotPath && o == 1) {
            director->mainLoop(dt);
            Renderer::getInstance()->saveScreenshot(shotPath);
        }
    }
    director->purge();
    TextureCache::getInstance()->removeAllTextures();
    GpuResourceRegistry::getInstance().contextLost();  // the surface and its context go now
    surface.destroy();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    // engine_frame_bench [frames] [screenshot.png]
    int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
    const char* shot = argc > 2 ? argv[2] : nullptr;
    if (frames <= 0) frames = 3000;
    const int warmup = 120;

    EngineResult engine[2];
    std::string error;
    if (!runEngine(warmup, frames, shot, engine, error)) {
        std::fprintf(stderr, "engine run failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("scene: 40 sprites, 2 textures, %dx%d frame, %d frames after %d warm-up\n",
                bench::kFrameWidth, bench::kFrameHeight, frames, warmup);
    bool withinTarget = true, callsMatch = true, alternatingRatioMet = false;
    for (int o = 0; o < 2; ++o) {
        const int runs = bench::textureRuns(bench::benchSprites(kOrders[o]));
        bench::PeerResult peer = bench::runSdlRendererPeer(kOrders[o], warmup, frames);
        const EngineResult& e = engine[o];
        std::printf("%s (%d texture runs):\n", bench::orderName(kOrders[o]), runs);
        std::printf(
            "  engine CPU per frame (update, visit, batching, submission): "
            "median %.4f ms, mean %.4f ms, p95 %.4f ms\n",
            e.cpu.median, e.cpu.mean, e.cpu.p95);
        std::printf(
            "  engine wall time per frame, start to glFinish (raster and waits included): "
            "median %.4f ms, p95 %.4f ms, max %.4f ms\n",
            e.wall.median, e.wall.p95, e.wall.max);
        std::printf("  engine draw calls per frame: %u (quads: %u)\n", e.drawCalls, e.quads);
        if (peer.ok) {
            const double ratio = peer.cpu.median > 0 ? e.cpu.median / peer.cpu.median : 0.0;
            std::printf(
                "  SDL_Renderer (%s) CPU per frame, same sprites: "
                "median %.4f ms, mean %.4f ms, p95 %.4f ms\n",
                peer.driver.c_str(), peer.cpu.median, peer.cpu.mean, peer.cpu.p95);
            std::printf(
                "  SDL_Renderer wall time per frame, start to glFinish: median %.4f ms, p95 "
                "%.4f ms, max %.4f ms\n",
                peer.wall.median, peer.wall.p95, peer.wall.max);
            std::printf("  ratio engine / SDL_Renderer (median): %.2f\n", ratio);
            if (kOrders[o] == bench::SpriteOrder::Alternating) alternatingRatioMet = ratio <= 1.0;
        } else {
            std::printf("  SDL_Renderer peer failed: %s\n", peer.error.c_str());
        }
        withinTarget = withinTarget && e.cpu.median <= 0.5;
        callsMatch = callsMatch && e.drawCalls <= unsigned(runs);
    }
    std::printf(
        "targets: median <= 0.5 ms: %s; draw calls <= texture runs: %s; "
        "textures alternating <= 1.0x SDL_Renderer: %s\n",
        withinTarget ? "met" : "MISSED", callsMatch ? "yes" : "NO",
        alternatingRatioMet ? "met" : "MISSED");
    return withinTarget && callsMatch && alternatingRatioMet ? 0 : 2;
}
