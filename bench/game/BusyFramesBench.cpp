// Engine CPU time and draw calls per frame during the game's busiest moments, in this
// process on an offscreen GLES 2 surface with the fixed 1/60 s step:
//
//   title       the title's entry from 1.8 s to 8 s: the title call, the character's
//               frames, seven twinkling dots, the wobbling level buttons fading in;
//   connecting  tapping the 20 dots of a picture in order (lines growing, dots popping);
//   completing  from the last tap to a second after the result buttons: the complete
//               picture fading in, the finish banner dropping, the veil.
//
// Each frame's figure is the thread CPU time of Director::mainLoop (scheduler, actions,
// visit, batching, GL submission) plus the touch handed to the GLView that frame; GL
// rasterisation (llvmpipe's threads, glFinish and the swap) is left out of it. Beside it,
// the frame's wall time until glFinish returned (raster and waits included).
//
//   SDL_VIDEODRIVER=offscreen ./build-bench/bench/busy_frames_bench [--cpus LIST]
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/CpuPinning.h"
#include "engine/base/Array.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/GameStage.h"
#include "game/Pictures.h"
#include "game/play/KiroDot.h"
#include "game/play/KiroMainLayer.h"
#include "game/title/KiroTitleCreditLayer.h"

namespace {

// The frames of one moment: CPU time, wall time and draw calls of each.
struct Moment {
    std::vector<double> cpu;
    std::vector<double> wall;
    std::vector<double> drawCalls;

    // The frame the stage just stepped, whose CPU time it returned.
    void add(const bench::GameStage& stage, double cpuMs) {
        cpu.push_back(cpuMs);
        wall.push_back(stage.lastFrameWallMs());
        drawCalls.push_back(stage::Renderer::getInstance()->getDrawCalls());
    }
    void print(const char* name) const {
        bench::Spread c = bench::spreadOf(cpu), w = bench::spreadOf(wall),
                      d = bench::spreadOf(drawCalls);
        std::printf(
            "  %-11s %4zu frames  CPU median %.3f ms (min %.3f, max %.3f)  "
            "wall median %.3f ms (max %.3f)  draw calls median %.0f (min %.0f, max %.0f)\n",
            name, cpu.size(), c.median, c.min, c.max, w.median, w.max, d.median, d.min, d.max);
    }
};

// Steps measured frames until done() holds, at most `seconds`; false on time-out.
bool measureUntil(bench::GameStage& stage, Moment& into, const std::function<bool()>& done,
                  double seconds) {
    const int frames = static_cast<int>(seconds / bench::GameStage::kStep + 0.5);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        into.add(stage, stage.frame());
    }
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::pinFromArguments(argc, argv)) return 1;
    bench::GameStage stage;
    if (!stage.open()) {
        std::fprintf(stderr, "no GL surface: %s\n", stage.error().c_str());
        return 1;
    }
    stage::Director* director = stage::Director::getInstance();

    // The title, from its first frame; only 1.8 s to 8 s counts.
    Moment title;
    director->runWithScene(KiroTitleCreditLayer::scene());
    const int titleFrames = static_cast<int>(8.0 / bench::GameStage::kStep + 0.5);
    for (int f = 1; f <= titleFrames; ++f) {
        double cpu = stage.frame();
        if (f * bench::GameStage::kStep >= 1.8) title.add(stage, cpu);
    }

    // A 20-dot picture, put on the stage the way the menu does once its fade is over.
    bench::Picture picture;
    for (const bench::Picture& p : bench::menuPictures()) {
        if (p.dots == 20) {
            picture = p;
            break;
        }
    }
    stage::Scene* scene =
        KiroMainLayer::sceneWithItemCode(picture.itemCode, picture.categoryId, picture.level, -1);
    if (!scene) {
        std::fprintf(stderr, "the play scene could not be built\n");
        return 1;
    }
    auto* layer = static_cast<KiroMainLayer*>(scene->getChildren().front());
    director->replaceScene(scene);
    if (!stage.runUntil([&] { return layer->isTouchEnabled(); }, 10)) {
        std::fprintf(stderr, "the picture never took touches\n");
        return 1;
    }
    Moment connecting, completing;
    const unsigned n = static_cast<unsigned>(layer->getDots()->count());
    for (unsigned i = 0; i < n; ++i) {
        const stage::Point dot = layer->getDots()->at<KiroDot>(i)->getPosition();
        Moment& into = i + 1 < n ? connecting : completing;
        into.add(stage, stage.frameWithTouch(bench::GameStage::Finger::Down, dot));
        into.add(stage, stage.frameWithTouch(bench::GameStage::Finger::Up, dot));
        if (i + 1 < n && !measureUntil(
                             stage, into, [&] { return layer->getNextIndex() > i; }, 3)) {
            std::fprintf(stderr, "dot %u was not taken\n", i + 1);
            return 1;
        }
    }
    if (!measureUntil(
            stage, completing, [&] { return layer->getResultMenu()->isVisible(); }, 15)) {
        std::fprintf(stderr, "the result buttons never showed\n");
        return 1;
    }
    measureUntil(
        stage, completing, [] { return false; }, 1.0);

    std::printf(
        "busy frames, engine thread CPU per frame (update, visit, batching, submission;\n"
        "GL raster excluded) and wall time to glFinish, in-process, 640x960, 1/60 s steps;\n"
        "picture %d (%d dots)\n",
        picture.itemCode, picture.dots);
    title.print("title");
    connecting.print("connecting");
    completing.print("completing");
    double worst = 0;
    for (const Moment* m : {&title, &connecting, &completing})
        worst = std::max(worst, bench::spreadOf(m->cpu).median);
    std::printf("  target median under 0.5 ms in every moment: %s\n",
                worst < 0.5 ? "met" : "MISSED");
    return worst < 0.5 ? 0 : 2;
}
