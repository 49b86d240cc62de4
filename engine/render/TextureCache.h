#pragma once

#include <map>
#include <string>

namespace stage {

class Texture2D;
class Image;

// Textures by key (the full path through FileUtils). The cache retains its
// textures; removing one only drops the cache's reference: the texture stays alive for
// the sprites that hold it, and a later addImage() of its file takes it back (cached
// again) instead of decoding the file anew. A file is decoded again only once no texture
// of it is alive in the default pixel format. GL thread only.
class TextureCache {
  public:
    static TextureCache* getInstance();
    // Drops every cached texture and the cache itself.
    static void destroyInstance();

    // The texture for a file, loaded on first use in the default pixel format;
    // null when the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // Caches a texture made from an image under the given key (a cached key wins).
    Texture2D* addImage(Image* image, const std::string& key);
    // The cached texture for a path or key, or null.
    Texture2D* textureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Removes cached textures nobody else holds.
    void removeUnusedTextures();
    // In a new context, the old one gone: rebuilds every GPU resource (the shaders and
    // every live texture, cached or not) through GpuResourceRegistry::contextRecreated().
    void reloadAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

  private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyFor(const std::string& path) const;

    std::map<std::string, Texture2D*> textures_;
};

}  // namespace stage
