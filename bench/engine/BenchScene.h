#pragma once

#include <vector>

namespace bench {

// The benchmark scene, described once so the engine and the SDL_Renderer peer draw
// exactly the same thing: 40 sprites of 48 x 48 points in a 320 x 480 design space
// (640 x 960 pixels at content scale 2), half on texture 0 and half on texture 1,
// each turning, tinted and partly transparent.
struct BenchSprite {
    int texture;             // 0 or 1
    float x, y;              // centre, design points (origin bottom left)
    float degreesPerSecond;  // clockwise
    unsigned char r, g, b;   // tint
    unsigned char opacity;
};

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;
constexpr float kSpritePoints = 48;
constexpr int kTexturePixels = 96;  // 48 points at scale 2

// How the sprites take their textures in drawing order: the first 20 on texture 0
// and the rest on texture 1 (two texture runs), or texture 0 and 1 by turns (40 runs,
// as a screen of buttons, labels and pictures from several sheets draws).
enum class SpriteOrder { Grouped, Alternating };
const char* orderName(SpriteOrder order);

std::vector<BenchSprite> benchSprites(SpriteOrder order);
// Straight-alpha RGBA pixels of texture 0 or 1 (a disc with a soft edge).
std::vector<unsigned char> benchTexturePixels(int which);
// Texture runs in drawing order: the draw calls a batching renderer needs.
int textureRuns(const std::vector<BenchSprite>& sprites);

}  // namespace bench
