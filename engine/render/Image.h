#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace stage {

// Decoded RGBA8888 pixels, top row first. Files (PNG through libspng, JPEG
// through libjpeg) are premultiplied on load; raw data keeps the form it is given
// in. Any thread (an Image touches no GL).
class Image : public Ref {
  public:
    // A new empty image, autoreleased.
    static Image* create();
    Image() = default;

    // Reads and decodes a PNG or JPEG file; false (and an empty image) on failure.
    bool initWithFile(const std::string& path);
    // Decodes PNG or JPEG bytes (recognised by their signature).
    bool initWithData(const unsigned char* data, size_t size);
    // Copies width x height RGBA pixels.
    bool initWithRawData(const unsigned char* rgba, int width, int height, bool premultiplied);

    const unsigned char* getData() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    unsigned char* getData() { return pixels_.empty() ? nullptr : pixels_.data(); }
    size_t getDataLen() const { return pixels_.size(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isPremultiplied() const { return premultiplied_; }
    // The pixel at column x, row y (row 0 at the top), as stored.
    Color4B getPixel(int x, int y) const;
    // Converts the stored pixels to premultiplied alpha (no-op if already).
    void premultiply();
    // Writes a PNG with straight alpha; false on failure.
    bool saveToFile(const std::string& pngPath) const;

  private:
    bool decodePng(const unsigned char* data, size_t size);
    bool decodeJpeg(const unsigned char* data, size_t size);
    void clearPixels();

    std::vector<unsigned char> pixels_;
    int width_ = 0, height_ = 0;
    bool premultiplied_ = false;
};

}  // namespace stage
