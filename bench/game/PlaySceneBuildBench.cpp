// Building the play scene of a 20-dot picture, from the call until the first effect the
// scene plays (the start banner's bounce) can play, against a bare libspng program
// decoding the scene's five images in the same run.
//
// The sounds go to the app's real device, SDL_mixer, opened on SDL's dummy audio
// driver (no sound card needed; SDL_AUDIODRIVER may name another): every effect load
// decodes the MP3 at the mixer's format, as in the app. Before every build the texture
// cache is emptied and the scene's sounds unloaded, as the retry button and the menu
// leave them, so every build decodes and uploads its five images and preloads its
// sounds afresh. The build hands its effects to the mixer's loader threads and returns;
// the first play of an effect waits for its decoding, so the figure runs until that play
// has started (and the call to return is printed apart).
//
//   SDL_VIDEODRIVER=offscreen ./build-bench/bench/play_scene_build_bench [--cpus LIST] [runs]
#include <SDL.h>
#include <spng.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/CpuPinning.h"
#include "common/TargetLine.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "game/GameStage.h"
#include "game/Pictures.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroUtil.h"
#include "game/core/KiroAssetPaths.h"
#include "game/play/KiroMainLayer.h"
#include "game/play/KiroSoundManager.h"

namespace {

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The peer: reads a PNG file and decodes it to RGBA8, nothing more.
bool decodePng(const std::string& path, std::vector<unsigned char>& pixels) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (file.empty()) return false;
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return false;
    size_t size = 0;
    bool ok = spng_set_png_buffer(ctx, file.data(), file.size()) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        pixels.resize(size);
        ok = spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, 0) == 0;
    }
    spng_ctx_free(ctx);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // play_scene_build_bench [--cpus LIST] [runs]
    if (!bench::pinFromArguments(argc, argv)) return 1;
    const int cpus = bench::allowedCpuCount();
    int runs = argc > 1 ? std::atoi(argv[1]) : 50;
    if (runs <= 0) runs = 50;
    const int warmup = 3;

    bench::GameStage stage;
    if (!stage.open(bench::GameStage::Audio::Mixer)) {
        std::fprintf(stderr, "no GL surface: %s\n", stage.error().c_str());
        return 1;
    }
    bench::Picture picture;
    for (const bench::Picture& p : bench::menuPictures()) {
        if (p.dots == 20) {
            picture = p;
            break;
        }
    }
    if (picture.dots != 20) {
        std::fprintf(stderr, "the catalogue has no 20-dot picture\n");
        return 1;
    }
    KiroItem* item = KiroUtil::getItem(picture.itemCode);
    stage::FileUtils* files = stage::FileUtils::getInstance();
    const std::vector<std::string> images = {
        files->fullPathForFilename("Kiro/images/kiro_ma_buttons.png"),
        files->fullPathForFilename("Kiro/images/kiro_tc_buttons.png"),
        files->fullPathForFilename(item->getImgFileName()),
        files->fullPathForFilename(item->getImgCompleteFileName()),
        files->fullPathForFilename("Kiro/images/kiro_ma_dialog_back.png")};

    // The first effect the play scene plays, a second after it entered.
    const std::string firstEffect = KiroAssetPaths::sound("kiro_ma_boundstart.mp3");
    std::vector<double> playable, built, decoded, loaded, sounds;
    std::vector<unsigned char> pixels;
    size_t liveAfter = 0;
    for (int i = 0; i < warmup + runs; ++i) {
        double start = wallMs();
        for (const std::string& path : images) {
            if (!decodePng(path, pixels)) {
                std::fprintf(stderr, "libspng cannot decode %s\n", path.c_str());
                return 1;
            }
        }
        double peer = wallMs() - start;

        // The engine's share of that: the five images through the texture cache
        // (decode and GL upload), then dropped again.
        stage::TextureCache* cache = stage::TextureCache::getInstance();
        start = wallMs();
        for (const std::string& path : images) cache->addImage(path);
        double textures = wallMs() - start;
        cache->removeAllTextures();

        start = wallMs();
        stage::Scene* scene = KiroMainLayer::sceneWithItemCode(picture.itemCode, picture.categoryId,
                                                               picture.level, -1);
        double engine = wallMs() - start;
        if (!scene) {
            std::fprintf(stderr, "the play scene could not be built\n");
            return 1;
        }
        KiroSoundManager::instance()->playEffect(firstEffect);
        double ready = wallMs() - start;
        stage::AudioEngine::getInstance()->stopAllEffects();
        // The sounds' share: unloaded and preloaded again through the mixer, alone.
        auto* layer = static_cast<KiroMainLayer*>(scene->getChildren().front());
        layer->_unLoadSounds();
        start = wallMs();
        layer->_preLoadSounds();
        double sound = wallMs() - start;
        // Back to the cold state: sounds unloaded, the scene and its textures gone.
        layer->_unLoadSounds();
        stage::AutoreleasePool::current().drain();
        stage::TextureCache::getInstance()->removeAllTextures();
        liveAfter = stage::Texture2D::liveTextures().size();
        if (i >= warmup) {
            playable.push_back(ready);
            built.push_back(engine);
            decoded.push_back(peer);
            loaded.push_back(textures);
            sounds.push_back(sound);
        }
    }

    bench::Spread r = bench::spreadOf(playable), e = bench::spreadOf(built),
                  p = bench::spreadOf(decoded), t = bench::spreadOf(loaded),
                  s = bench::spreadOf(sounds);
    std::printf(
        "play scene build on %d CPU%s: picture %d (%d dots), %d runs after %d warm-up, sounds "
        "on SDL_mixer (audio driver %s)\n",
        cpus, cpus == 1 ? "" : "s", picture.itemCode, picture.dots, runs, warmup,
        SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none");
    std::printf(
        "  sceneWithItemCode until its first effect plays: median %.2f ms (min %.2f, max "
        "%.2f)\n",
        r.median, r.min, r.max);
    std::printf("  of it, the call to return: median %.2f ms (min %.2f, max %.2f)\n", e.median,
                e.min, e.max);
    std::printf("  libspng decode of the same five images: median %.2f ms (min %.2f, max %.2f)\n",
                p.median, p.min, p.max);
    const double ratio = p.median > 0 ? r.median / p.median : 0;
    std::printf("  ratio build / decode (medians): %.2f\n", ratio);
    std::printf(
        "  apart, the scene's sounds preloaded through the mixer (queued, not decoded):\n"
        "    median %.2f ms (min %.2f, max %.2f)\n",
        s.median, s.min, s.max);
    std::printf(
        "  apart, the five images through TextureCache::addImage (decode, upload):\n"
        "    median %.2f ms (min %.2f, max %.2f), ratio to libspng %.2f\n",
        t.median, t.min, t.max, p.median > 0 ? t.median / p.median : 0);
    std::printf("  live textures once a built scene is released: %zu\n", liveAfter);
    const bool fast = r.median < 25, near = ratio <= 1.3;
    bench::printTarget("play build to first effect playable, median",
                       bench::format("%.1f ms", r.median), "< 25 ms", fast);
    bench::printTarget("play build / libspng decode of its images",
                       bench::format("%.2fx (%.1f / %.1f ms)", ratio, r.median, p.median),
                       "<= 1.3x", near);
    return fast && near ? 0 : 2;
}
