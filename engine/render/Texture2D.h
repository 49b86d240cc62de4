#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GpuResource.h"

namespace stage {

class Image;

// A GL texture with premultiplied alpha. It keeps its source (file path or image)
// so that it can rebuild its GL object in a new context (see GpuResource). GL thread only.
class Texture2D : public Ref, public GpuResource {
  public:
    enum class PixelFormat { RGBA8888, RGBA4444 };

    // Format used by textures created from now on (RGBA8888 at start).
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    // Pixels per point of every texture (1 until set; the director hands its own down).
    static void setContentScaleFactor(float scale);
    static float contentScaleFactor();

    // Creates an empty texture, autoreleased; init it before use.
    static Texture2D* create();
    Texture2D();
    ~Texture2D() override;

    // Uploads an image in the default format; keeps the image for reload().
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // Loads a PNG/JPEG file; keeps the path for reload(). False if it cannot be read.
    bool initWithFile(const std::string& path);
    // As initWithFile() with the file's pixels decoded already (elsewhere, for instance on
    // a worker thread): uploads them and keeps the path, not the pixels, for reload().
    bool initWithDecodedFile(const std::string& path, const Image& decoded);
    bool initWithDecodedFile(const std::string& path, const Image& decoded, PixelFormat format);
    // As initWithDecodedFile() in RGBA4444, with the file's texels packed already (by
    // packRgba4444(), elsewhere, for instance on a worker thread). False when the texels
    // do not fill width x height.
    bool initWithPackedFile(const std::string& path, const std::vector<unsigned short>& texels,
                            int width, int height);
    // Premultiplied pixels as the 16-bit RGBA4444 texels a texture of that format holds,
    // each channel rounded; empty for an image without pixels. Any thread.
    static std::vector<unsigned short> packRgba4444(const Image& image);
    // A blank (transparent) RGBA8888 texture of the given size, for render targets.
    bool initWithSize(int pixelsWide, int pixelsHigh);

    // GL texture name (0 when there is none).
    unsigned getName() const { return name_; }
    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    // Size in points: pixels / content scale factor.
    Size getContentSize() const;
    PixelFormat getPixelFormat() const { return format_; }
    // Source file path ("" for textures made from an image or blank).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    bool hasPremultipliedAlpha() const { return true; }

    // Nearest-neighbour (alias) or linear (anti-alias, the default) sampling.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    // Forgets the GL name without deleting it: the context that made it is gone.
    void forgetGpu() override { name_ = 0; }
    // Makes the GL object again from the source (the file is read again); a blank
    // texture comes back blank.
    bool rebuildGpu() override;

    // Every texture alive now, in the order they were made.
    static std::vector<Texture2D*> liveTextures();

  private:
    bool upload(const unsigned char* premultipliedRgba, int width, int height, PixelFormat format);
    // Makes the GL object from texels of the format (RGBA bytes, or RGBA4444 shorts).
    bool uploadTexels(const void* texels, int width, int height, PixelFormat format);
    // Deletes the GL object (a name of a lost context was forgotten before).
    void releaseGLObject();
    void applyFilter();

    unsigned name_ = 0;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::string path_;
    RefPtr<Image> image_;  // source when the texture was made from an image
    bool blank_ = false;
    bool linear_ = true;
};

}  // namespace stage
