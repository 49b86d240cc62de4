/*
 * Builds the benchmark's fixed input from arithmetic alone, so repeated calls give the same
 * sprites and pixels. The order changes only each sprite's texture; place, speed, tint and opacity
 * follow from its index. Counting the runs of a built list gives the number the engine's draw
 * calls are checked against.
 */
#include "engine/BenchScene.h"

#include <cmath>

namespace bench {

const char* orderName(SpriteOrder order) {
    return order == SpriteOrder::Grouped ? "grouped by texture" : "textures alternating";
}

std::vector<BenchSprite> benchSprites(SpriteOrder order) {
    std::vector<BenchSprite> sprites;
    for (int i = 0; i < 40; ++i) {
        BenchSprite s;
        s.texture = order == SpriteOrder::Grouped ? (i < 20 ? 0 : 1) : i % 2;
        // Five columns by eight rows; i = 39 lands at (290, 450).
        s.x = 30 + float(i % 5) * 65;
        s.y = 30 + float(i / 5) * 60;
        s.degreesPerSecond = 30 + float(i) * 7;
        // The steps keep each value within a byte up to i = 39: red 233, green 138, opacity 245.
        s.r = static_cast<unsigned char>(155 + i * 2);
        s.g = static_cast<unsigned char>(255 - i * 3);
        s.b = 200;
        s.opacity = static_cast<unsigned char>(128 + i * 3);
        sprites.push_back(s);
    }
    return sprites;
}

std::vector<unsigned char> benchTexturePixels(int which) {
    std::vector<unsigned char> px(size_t(kTexturePixels) * kTexturePixels * 4);
    const float c = kTexturePixels / 2.0f;
    for (int y = 0; y < kTexturePixels; ++y)
        for (int x = 0; x < kTexturePixels; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            // Opaque out to 0.9 of the radius, then falling linearly to 0 at the edge: d = 0.95
            // gives about 0.5.
            float a = d < 0.9f ? 1.0f : d < 1.0f ? (1.0f - d) * 10 : 0.0f;
            unsigned char* p = &px[(size_t(y) * kTexturePixels + x) * 4];
            p[0] = which == 0 ? 255 : 60;
            p[1] = static_cast<unsigned char>(x * 255 / kTexturePixels);
            p[2] = which == 0 ? 60 : 255;
            p[3] = static_cast<unsigned char>(a * 255);
        }
    return px;
}

int textureRuns(const std::vector<BenchSprite>& sprites) {
    int runs = 0;
    for (size_t i = 0; i < sprites.size(); ++i)
        if (i == 0 || sprites[i].texture != sprites[i - 1].texture) ++runs;
    return runs;
}

}  // namespace bench
