#pragma once

#include "engine/scene/Layer.h"

namespace stage {
class Scene;
class Sprite;
}  // namespace stage

// The first scene: the maker's splash image, then the partner image, each faded;
// empties the temporary directory 0.1 s in and hands over to the title after 4.7 s.
class SplashLayer : public stage::Layer {
  public:
    static stage::Scene* scene();
    // Starts decoding the image of the first frames on a worker thread (see
    // FirstImagePrefetch), before the surface exists. Any thread.
    static void prefetchFirstImage();
    // A new layer, autoreleased; null on failure.
    static SplashLayer* create();
    ~SplashLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onEnterCallback();
    void onEnterCallback2();
    // Makes the textures of the title's images (decoded since the partner image showed)
    // over the frames of the partner image's fade-out.
    void prefetchTitleImages();
    // Empties the device bridge's temporary directory (left from the last run).
    void emptyTemporaryDirectory(float dt);

    stage::Sprite* getMakerImage() const { return makerImage_; }
    stage::Sprite* getPartnerImage() const { return partnerImage_; }

  protected:
    SplashLayer() = default;

  private:
    stage::Sprite* makerImage_ = nullptr;
    stage::Sprite* partnerImage_ = nullptr;
};
