// The play scene's cost, measured in the real engine on an offscreen GLES 2 surface:
//
//   build   building the play scene of a 20-dot picture (five textures decoded and
//           uploaded, dots, lines, buttons, the sounds preloaded), against a bare
//           libspng program decoding the same five images in the same run;
//   frames  the engine's CPU time per frame while a picture completes (the reveal,
//           the finish banner, the veil), with the draw calls per frame;
//   memory  all 50 pictures played in a row (entry, every dot, completion, the title
//           button): resident memory after each picture, and what the texture cache
//           still holds once a picture has been left.
//
//   SDL_VIDEODRIVER=offscreen ./build-bench/bench/play_scene_bench [build|frames|memory]
#include <spng.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FrameStats.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroUtil.h"
#include "game/play/KiroDot.h"
#include "game/play/KiroMainLayer.h"
#include "game/play/KiroSoundManager.h"

namespace {

// Game time handed to the main loop for each frame. It is fixed, so waits count frames of
// simulated time and do not depend on how fast the machine runs them.
const double kStep = 1.0 / 60.0;
const int kPicture = 15;  // the snail: 20 dots

// Wall time in milliseconds from a clock that never goes backwards; only the difference of two
// readings means anything.
double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Decodes a PNG to RGBA8 the plain way; false when it cannot.
bool decodePng(const std::string& path, std::vector<unsigned char>& pixels) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty, so it fails here before a context exists.
    if (file.empty()) return false;
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return false;
    size_t size = 0;
    // The size comes from the image header, so the buffer has to be set first; && skips the query
    // when that fails.
    bool ok = spng_set_png_buffer(ctx, file.data(), file.size()) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        // The caller passes the same vector for each image, so its memory is reused and later
        // decodes spend less time on allocation.
        pixels.resize(size);
        ok = spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, 0) == 0;
    }
    // Reached whether the decode worked or not, so the context is freed on both paths.
    spng_ctx_free(ctx);
    return ok;
}

// Current resident memory of this process in kB, or -1 where /proc or the entry is absent.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind from position 0 only tests the prefix. The number starts after the six characters
        // of the label, and strtol skips the blanks and stops at the unit: "VmRSS:  51200 kB"
        // gives 51200.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}
// High-water mark of resident memory over the whole life of the process, start-up included; -1
// when it cannot be read.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Runs whole turns of the main loop back to back, without waiting for real time to pass.
void step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
        stage::Director::getInstance()->mainLoop(static_cast<float>(kStep));
}
// Rounds to the nearest frame, since the division can land just under a whole number: 0.85 s is 51
// frames, and a quotient of 50.9999 must not be cut to 50.
int framesFor(double seconds) {
    return static_cast<int>(seconds / kStep + 0.5);
}

// Presses and lifts one finger at a design-space point. The touch handlers are given frame pixels,
// hence the conversion, and one frame runs in between so the press is seen by the loop before the
// lift.
void tap(const stage::Point& p) {
    stage::GLView* view = stage::GLView::getInstance();
    stage::Point px = view->convertDesignToFrame(p);
    int id = 0;
    view->handleTouchesBegin(1, &id, &px.x, &px.y);
    step();
    view->handleTouchesEnd(1, &id, &px.x, &px.y);
}

// Plays the running play layer to its result buttons: entry, every dot, completion.
void playThrough(KiroMainLayer* layer) {
    // 336 frames for the entry to finish before the first dot is tapped.
    step(framesFor(5.6));
    const unsigned n = static_cast<unsigned>(layer->getDots()->count());
    for (unsigned i = 0; i < n; ++i) {
        tap(layer->getDots()->at<KiroDot>(i)->getPosition());
        // 51 frames pass before the next tap. The same wait follows the last dot, so a caller that
        // needs the completion to end must step further.
        step(framesFor(0.85));
    }
}

// Times both sides within each iteration, so a slow spell of the machine weighs on both. Returns 0
// when the target is met, 2 when it is missed and 1 when an image or the scene fails.
int runBuild(int iterations) {
    KiroItem* item = KiroUtil::getItem(kPicture);
    const std::string root = stage::FileUtils::getInstance()->getResourceRoot() + "/";
    // Full paths, because decodePng opens the files itself and does not go through FileUtils.
    const std::vector<std::string> images = {
        root + "Kiro/images/kiro_ma_buttons.png", root + "Kiro/images/kiro_tc_buttons.png",
        root + item->getImgFileName(), root + item->getImgCompleteFileName(),
        root + "Kiro/images/kiro_ma_dialog_back.png"};

    std::vector<double> engine, peer;
    std::vector<unsigned char> pixels;
    // Three warm-up rounds come on top of the requested ones: 50 runs means 53 iterations and 50
    // samples.
    for (int i = 0; i < iterations + 3; ++i) {
        // The peer: the same five images, decoded and nothing else.
        double start = nowMs();
        for (const std::string& path : images) {
            if (!decodePng(path, pixels)) {
                std::fprintf(stderr, "cannot decode %s\n", path.c_str());
                return 1;
            }
        }
        double decoded = nowMs() - start;

        start = nowMs();
        stage::Scene* scene = KiroMainLayer::sceneWithItemCode(kPicture, 4, 1, -1);
        double built = nowMs() - start;
        if (!scene) return 1;
        // Drained after the clock has stopped, so releasing pooled objects is not counted as build
        // time and they do not pile up from one iteration to the next.
        stage::AutoreleasePool::current().drain();
        if (i >= 3) {  // the first builds warm the caches of the dot and line sheets
            engine.push_back(built);
            peer.push_back(decoded);
        }
    }
    bench::FrameStats e = bench::summarise(engine), p = bench::summarise(peer);
    std::printf("play scene build, 20 dots (%d runs)\n", iterations);
    std::printf("  engine  median %.2f ms  mean %.2f  p95 %.2f\n", e.median, e.mean, e.p95);
    std::printf("  libspng median %.2f ms  mean %.2f  p95 %.2f  (decode of the five images)\n",
                p.median, p.mean, p.p95);
    // A zero peer median prints a ratio of 0 instead of dividing by it.
    std::printf("  ratio engine / libspng: %.2f\n", p.median > 0 ? e.median / p.median : 0.0);
    std::printf("  target: engine median under 25 ms: %s\n", e.median < 25 ? "met" : "missed");
    return e.median < 25 ? 0 : 2;
}

// Measures CPU time of the calling thread, so time spent waiting does not count. Returns 0 or 2 by
// the same convention as runBuild.
int runFrames() {
    stage::Scene* scene = KiroMainLayer::sceneWithItemCode(kPicture, 4, 1, -1);
    // Relies on the play layer being the scene's first child; the cast is not checked.
    auto* layer = static_cast<KiroMainLayer*>(scene->getChildren().front());
    stage::Director::getInstance()->runWithScene(scene);
    step(framesFor(5.6));
    const unsigned n = static_cast<unsigned>(layer->getDots()->count());
    std::vector<double> playing, completing;
    unsigned maxDrawCalls = 0;
    // Times one frame into the given list. The draw calls are read after the clock stops, and the
    // maximum spans both phases.
    auto measuredStep = [&](std::vector<double>& into) {
        double start = bench::threadCpuMs();
        step();
        into.push_back(bench::threadCpuMs() - start);
        maxDrawCalls = std::max(maxDrawCalls, stage::Renderer::getInstance()->getDrawCalls());
    };
    for (unsigned i = 0; i < n; ++i) {
        // The frame that runs inside tap is not sampled; the 51 after it are, which makes 1020
        // samples for 20 dots.
        tap(layer->getDots()->at<KiroDot>(i)->getPosition());
        for (int f = 0; f < framesFor(0.85); ++f) measuredStep(playing);
    }
    // From the last dot to the result buttons: reveal, banner, veil.
    for (int f = 0; f < framesFor(8.0); ++f) measuredStep(completing);
    bench::FrameStats p = bench::summarise(playing), c = bench::summarise(completing);
    std::printf("play frames (engine thread CPU per frame)\n");
    std::printf("  connecting dots: median %.3f ms  p95 %.3f\n", p.median, p.p95);
    std::printf("  completing:      median %.3f ms  p95 %.3f\n", c.median, c.p95);
    std::printf("  most draw calls in a frame: %u\n", maxDrawCalls);
    std::printf("  target: under 0.5 ms a frame: %s\n",
                std::max(p.median, c.median) < 0.5 ? "met" : "missed");
    // The worse of the two medians decides, so a few slow frames show in the p95 without failing
    // the run.
    return std::max(p.median, c.median) < 0.5 ? 0 : 2;
}

// Plays the pictures through one director in one process, so whatever a picture leaves behind adds
// up in the later readings. It sets no target and returns 0.
int runMemory() {
    long first = -1, last = -1;
    size_t leftTextures = 0;
    for (int code = 0; code < 50; ++code) {
        // Five pictures to a page up to code 29, then ten: code 7 is on page 2, code 22 on page 5,
        // code 35 on page 7 and code 44 on page 8. The level passed below changes at 15 and 30.
        const int category = code < 15   ? code / 5 + 1
                             : code < 30 ? (code - 15) / 5 + 4
                             : code < 40 ? 7
                                         : 8;
        stage::Scene* scene = KiroMainLayer::sceneWithItemCode(code, category,
                                                               code < 15   ? 0
                                                               : code < 30 ? 1
                                                                           : 2,
                                                               -1);
        auto* layer = static_cast<KiroMainLayer*>(scene->getChildren().front());
        // The first scene starts the director; each later one replaces the scene that is running.
        if (code == 0) {
            stage::Director::getInstance()->runWithScene(scene);
        } else {
            stage::Director::getInstance()->replaceScene(scene);
        }
        step();
        playThrough(layer);
        // 504 more frames let the completion play out before the title button's call-back is
        // invoked directly.
        step(framesFor(8.4));
        // The title button: theme stopped, sounds unloaded, textures emptied.
        layer->_btnGoTitleCallback(nullptr);
        // 72 frames for the change of scene to run before anything is read. The layer is not used
        // after this point.
        step(framesFor(1.2));
        leftTextures =
            std::max(leftTextures, stage::TextureCache::getInstance()->getTextureCount());
        long rss = residentKb();
        // The baseline is taken after a full picture, so start-up and first-use loading are
        // already in it and last minus first shows growth across the other 49.
        if (code == 0) first = rss;
        last = rss;
        // Prints after pictures 1, 2 and 3 and then after every tenth.
        if (code % 10 == 9 || code < 3)
            std::printf("  after picture %2d: resident %ld kB, live textures %zu\n", code + 1, rss,
                        stage::Texture2D::liveTextures().size());
    }
    std::printf(
        "50 pictures in a row: peak resident %ld kB; after picture 1 %ld kB, after picture 50 %ld "
        "kB\n",
        peakResidentKb(), first, last);
    std::printf("  most textures cached once a picture was left (the title's own): %zu\n",
                leftTextures);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "build";
    stage::SdlSurface surface;
    // The surface comes first, since the GL defaults and the texture uploads below need a context.
    if (!surface.create(640, 960, true)) {
        std::fprintf(stderr, "no GL surface: %s\n", surface.getError().c_str());
        return 1;
    }
    // The path is fixed at compile time by joining string literals, so the program can be started
    // from any directory.
    stage::FileUtils::getInstance()->setResourceRoot(KIRO_SOURCE_DIR "/Resources");
    // Chosen before a scene is built, because building one preloads its sounds.
    stage::AudioEngine::setDeviceKind(stage::AudioEngine::DeviceKind::Simulated);
    stage::GLView* view = stage::GLView::getInstance();
    // 640x960 over a 320x480 design is exactly 2 in both directions, so ShowAll leaves no borders,
    // and the content scale of 2 below matches it.
    view->setFrameSize(640, 960);
    view->setDesignResolutionSize(320, 480, stage::ResolutionPolicy::ShowAll);
    stage::Director* director = stage::Director::getInstance();
    director->setOpenGLView(view);
    director->setContentScaleFactor(2.0f);
    director->setGLDefaultValues();
    if (mode == "build") return runBuild(argc > 2 ? std::atoi(argv[2]) : 50);
    if (mode == "frames") return runFrames();
    if (mode == "memory") return runMemory();
    std::fprintf(stderr, "usage: play_scene_bench [build [runs]|frames|memory]\n");
    return 1;
}
