#include "engine/render/TextureCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace stage {

namespace {
TextureCache* gCache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!gCache) gCache = new TextureCache();
    return gCache;
}

void TextureCache::destroyInstance() {
    delete gCache;
    gCache = nullptr;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    // A texture of this file that is still alive (held by sprites after the game removed
    // it from the cache) is taken back rather than decoded again.
    const Texture2D::PixelFormat format = Texture2D::getDefaultAlphaPixelFormat();
    for (Texture2D* live : Texture2D::liveTextures()) {
        if (live->getPath() == key && live->getPixelFormat() == format && live->getName() != 0) {
            live->retain();
            textures_[key] = live;
            return live;
        }
    }
    auto* texture = new Texture2D();
    if (!texture->initWithFile(key)) {
        texture->release();
        return nullptr;
    }
    textures_[key] = texture;  // the cache keeps the creation reference
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) return nullptr;
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(keyFor(key));
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeAllTextures() {
    auto textures = std::move(textures_);
    textures_.clear();
    for (auto& entry : textures) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::reloadAllTextures() {
    GpuResourceRegistry::getInstance().contextRecreated();
}

}  // namespace stage
