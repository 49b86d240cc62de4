// The peer: a plain SDL_Renderer program drawing the same sprites.
#include "engine/SdlRendererPeer.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <vector>

#include "engine/BenchScene.h"

namespace bench {

// Opens its own hidden window and renderer, uploads both textures, draws the warm-up and measured
// frames, and tears everything down before returning. If the video system, window or renderer
// can't be had, it returns early with ok false and SDL's message in error.
PeerResult runSdlRendererPeer(SpriteOrder order, int warmupFrames, int frames) {
    PeerResult result;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The same video driver as the engine's headless surface.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        result.error = SDL_GetError();
        return result;
    }
    SDL_Window* window = SDL_CreateWindow("peer", 0, 0, kFrameWidth, kFrameHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        // Read before the clean-up, as those SDL calls may replace the message.
        result.error = SDL_GetError();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) result.driver = info.name;

    SDL_Texture* textures[2] = {nullptr, nullptr};
    for (int t = 0; t < 2; ++t) {
        std::vector<unsigned char> px = benchTexturePixels(t);
        textures[t] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        kTexturePixels, kTexturePixels);
        SDL_UpdateTexture(textures[t], nullptr, px.data(), kTexturePixels * 4);
        // The pixels carry straight alpha, which this mode expects.
        SDL_SetTextureBlendMode(textures[t], SDL_BLENDMODE_BLEND);
    }

    std::vector<BenchSprite> sprites = benchSprites(order);
    std::vector<float> angles(sprites.size(), 0.0f);
    const float dt = 1.0f / 60;
    const float pixelsPerPoint = kFrameWidth / kDesignWidth;
    std::vector<double> samples, walls;
    for (int frame = 0; frame < warmupFrames + frames; ++frame) {
        double wallStart = wallMs();
        double start = threadCpuMs();
        // A fixed step of 1/60 s, whatever the real frame time: 30 degrees per second turns 0.5
        // degrees a frame.
        for (size_t i = 0; i < sprites.size(); ++i) angles[i] += sprites[i].degreesPerSecond * dt;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < sprites.size(); ++i) {
            const BenchSprite& s = sprites[i];
            SDL_Texture* texture = textures[s.texture];
            // Tint and opacity belong to the texture, which 20 sprites share, so both are set
            // again before each copy.
            SDL_SetTextureColorMod(texture, s.r, s.g, s.b);
            SDL_SetTextureAlphaMod(texture, s.opacity);
            // For the sprite at (30, 30) the scale of 2 gives size 96 and a top left corner at x =
            // 60 - 48 = 12, y = 900 - 48 = 852.
            const float size = kSpritePoints * pixelsPerPoint;
            // SDL's y runs down from the top.
            SDL_FRect dst{s.x * pixelsPerPoint - size / 2,
                          (kDesignHeight - s.y) * pixelsPerPoint - size / 2, size, size};
            SDL_RenderCopyExF(renderer, texture, nullptr, &dst, angles[i], nullptr, SDL_FLIP_NONE);
        }
        // SDL may hold queued draws until present; without the flush here their cost would fall
        // outside elapsed.
        SDL_RenderFlush(renderer);  // submit the queued commands to GL
        double elapsed = threadCpuMs() - start;
        glFinish();  // raster outside the CPU figure, as for the engine
        double wall = wallMs() - wallStart;
        SDL_RenderPresent(renderer);
        if (frame >= warmupFrames) samples.push_back(elapsed), walls.push_back(wall);
    }
    result.cpu = summarise(samples);
    result.wall = summarise(walls);
    result.ok = true;
    // Textures go before their renderer, since destroying the renderer frees those still left and
    // would leave these pointers dangling.
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}

}  // namespace bench
