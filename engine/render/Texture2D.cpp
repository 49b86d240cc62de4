/*
 * Turns decoded pixels into GL textures and makes them again when the GL context is replaced. The
 * pixel-based init methods go through upload(), which packs to 16 bits if asked, and then
 * uploadTexels(), which makes the GL object; already packed texels go straight to uploadTexels().
 * Each init method also leaves a source behind (a path, an image or the blank flag), and
 * rebuildGpu() picks from these. Before a live GL object is deleted or its filter changed, the
 * renderer is told, so that quads already queued are drawn first.
 */
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace stage {

namespace {

// Read when an init method without a format argument runs, not when the texture is created; a
// texture already uploaded keeps its own format_.
Texture2D::PixelFormat gDefaultFormat = Texture2D::PixelFormat::RGBA8888;

// Premultiplied RGBA8888 to 16-bit RGBA4444, rounding each channel.
std::vector<unsigned short> toRgba4444(const unsigned char* rgba, size_t pixels) {
    std::vector<unsigned short> out(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* p = rgba + i * 4;
        // Adding 127 before dividing by 255 rounds to the nearest of 16 levels: 8 gives 247 / 255
        // = 0, 9 gives 262 / 255 = 1, 128 gives 2047 / 255 = 8. Equal rounding of all channels
        // keeps colour no greater than alpha, as premultiplied pixels need.
        unsigned r = (p[0] * 15u + 127) / 255, g = (p[1] * 15u + 127) / 255;
        unsigned b = (p[2] * 15u + 127) / 255, a = (p[3] * 15u + 127) / 255;
        // Red takes the top four bits and alpha the lowest, the layout of
        // GL_UNSIGNED_SHORT_4_4_4_4: opaque red becomes 0xF00F.
        out[i] = static_cast<unsigned short>((r << 12) | (g << 8) | (b << 4) | a);
    }
    return out;
}

}  // namespace

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    gDefaultFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return gDefaultFormat;
}

namespace {
float gContentScale = 1.0f;
}  // namespace

void Texture2D::setContentScaleFactor(float scale) {
    // Zero and negative scales fall back to 1, since getContentSize() divides by this value.
    gContentScale = scale > 0 ? scale : 1.0f;
}

float Texture2D::contentScaleFactor() {
    return gContentScale;
}

Texture2D* Texture2D::create() {
    auto* texture = new Texture2D();
    texture->autorelease();
    return texture;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    releaseGLObject();
}

void Texture2D::releaseGLObject() {
    if (name_) {
        // Quads queued with this texture draw what they were queued with.
        Renderer::getInstance()->textureChanging(name_);
        GLuint name = name_;
        glDeleteTextures(1, &name);
    }
    name_ = 0;
}

bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, gDefaultFormat);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || !image->getData()) return false;
    if (!image->isPremultiplied()) {
        // Keep the caller's image as it is; upload a premultiplied copy.
        Image* copy = new Image();
        copy->initWithRawData(image->getData(), image->getWidth(), image->getHeight(), false);
        copy->premultiply();
        image_ = copy;
        // Gives up the reference that came with new, which leaves image_ as the copy's owner.
        copy->release();
    } else {
        image_ = image;
    }
    // rebuildGpu() tries the path before the image, so a path left from an earlier init would
    // bring back the wrong picture.
    path_.clear();
    blank_ = false;
    return upload(image_->getData(), image_->getWidth(), image_->getHeight(), format);
}

bool Texture2D::initWithFile(const std::string& path) {
    Image image;
    if (!image.initWithFile(path)) return false;
    return initWithDecodedFile(path, image);
}

bool Texture2D::initWithDecodedFile(const std::string& path, const Image& decoded) {
    return initWithDecodedFile(path, decoded, gDefaultFormat);
}

bool Texture2D::initWithDecodedFile(const std::string& path, const Image& decoded,
                                    PixelFormat format) {
    // Files decode premultiplied, which is what upload() takes.
    if (!decoded.getData() || !decoded.isPremultiplied()) return false;
    // The path is enough to rebuild from, so no decoded pixels stay in memory.
    image_.reset();
    blank_ = false;
    if (!upload(decoded.getData(), decoded.getWidth(), decoded.getHeight(), format)) return false;
    path_ = path;
    return true;
}

bool Texture2D::initWithPackedFile(const std::string& path,
                                   const std::vector<unsigned short>& texels, int width,
                                   int height) {
    // The cast makes the multiplication run in size_t, so large dimensions do not overflow int.
    if (width <= 0 || height <= 0 || texels.size() != size_t(width) * height) return false;
    image_.reset();
    blank_ = false;
    if (!uploadTexels(texels.data(), width, height, PixelFormat::RGBA4444)) return false;
    path_ = path;
    return true;
}

std::vector<unsigned short> Texture2D::packRgba4444(const Image& image) {
    if (!image.getData()) return {};
    return toRgba4444(image.getData(), size_t(image.getWidth()) * image.getHeight());
}

bool Texture2D::initWithSize(int pixelsWide, int pixelsHigh) {
    // Refuse what GL cannot hold before allocating the blank pixels.
    Renderer::getInstance()->prepare();
    // Starts at 0 so that if the query writes nothing, every size is refused.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > maxSize || pixelsHigh > maxSize)
        return false;
    std::vector<unsigned char> clear(size_t(pixelsWide) * pixelsHigh * 4, 0);
    image_.reset();
    path_.clear();
    blank_ = true;
    return upload(clear.data(), pixelsWide, pixelsHigh, PixelFormat::RGBA8888);
}

bool Texture2D::upload(const unsigned char* rgba, int width, int height, PixelFormat format) {
    if (format == PixelFormat::RGBA4444) {
        std::vector<unsigned short> packed = toRgba4444(rgba, size_t(width) * height);
        return uploadTexels(packed.data(), width, height, format);
    }
    return uploadTexels(rgba, width, height, format);
}

bool Texture2D::uploadTexels(const void* texels, int width, int height, PixelFormat format) {
    Renderer::getInstance()->prepare();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Refused before anything is released, so the previous GL object and its name survive a bad
    // size.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) return false;
    // The new name is made while the old one still exists, so the two always differ
    // (render textures tell by the name that their texture was re-made).
    GLuint name = 0;
    glGenTextures(1, &name);
    releaseGLObject();
    if (!name) return false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    if (format == PixelFormat::RGBA4444) {
        // Rows of 16-bit texels may end off a 4-byte boundary: at width 3 a row is 6 bytes, and
        // with an alignment of 4 GL would look for the next row at byte 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA,
                     GL_UNSIGNED_SHORT_4_4_4_4, texels);
    } else {
        // Unpack alignment is context state and may still be 2 from a packed upload; RGBA rows are
        // always multiples of 4 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels);
    }
    name_ = name;
    pixelsWide_ = width;
    pixelsHigh_ = height;
    format_ = format;
    // Non-power-of-two textures in GLES 2 need clamping and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    applyFilter();
    // The renderer caches the bound texture; tell it that binding changed.
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR;
}

// Works on whatever texture is bound, so callers bind theirs first. GL's default minifying filter
// expects mipmaps, and as only level 0 is uploaded, the texture could not be sampled properly
// until this has run.
void Texture2D::applyFilter() {
    GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::setAliasTexParameters() {
    // Recorded even without a GL object, because the next upload applies it through applyFilter().
    linear_ = false;
    if (!name_) return;
    // The filter belongs to the texture, not to the draw call, so quads still queued would
    // otherwise be drawn with the new one.
    Renderer::getInstance()->textureChanging(name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    applyFilter();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture2D::setAntiAliasTexParameters() {
    linear_ = true;
    if (!name_) return;
    Renderer::getInstance()->textureChanging(name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    applyFilter();
    glBindTexture(GL_TEXTURE_2D, 0);
}

Size Texture2D::getContentSize() const {
    float scale = contentScaleFactor();
    if (scale <= 0) scale = 1;
    // 100 pixels at a scale of 2 are 50 points.
    return Size(pixelsWide_ / scale, pixelsHigh_ / scale);
}

// Tries the path, then the kept image, then the blank flag, and fails if there is none. A path
// given through setPath() therefore wins over a kept image. The pixel format is carried over, so a
// texture made from packed texels is decoded from its file and packed again.
bool Texture2D::rebuildGpu() {
    PixelFormat format = format_;
    if (!path_.empty()) {
        Image image;
        if (!image.initWithFile(path_)) return false;
        return upload(image.getData(), image.getWidth(), image.getHeight(), format);
    }
    if (image_) return upload(image_->getData(), image_->getWidth(), image_->getHeight(), format);
    if (blank_) {
        std::vector<unsigned char> clear(size_t(pixelsWide_) * pixelsHigh_ * 4, 0);
        return upload(clear.data(), pixelsWide_, pixelsHigh_, PixelFormat::RGBA8888);
    }
    return false;
}

std::vector<Texture2D*> Texture2D::liveTextures() {
    std::vector<Texture2D*> textures;
    // The registry also holds resources that are not textures, such as the renderer, and the cast
    // drops them. The pointers returned are not retained.
    for (GpuResource* resource : GpuResourceRegistry::getInstance().resources())
        if (auto* texture = dynamic_cast<Texture2D*>(resource)) textures.push_back(texture);
    return textures;
}

}  // namespace stage
