#include "shell/entry/SplashLayer.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/Sequence.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "game/core/KiroSceneChange.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "shell/core/AppDataStore.h"
#include "shell/entry/FirstImagePrefetch.h"

using namespace stage;

namespace {

// Blank when the image is missing, so the splash still runs its course.
Sprite* imageOrBlank(const char* file) {
    Sprite* sprite = Sprite::create(file);
    return sprite ? sprite : Sprite::create();
}

const char* const kMakerFile = "DefaultLum3rd.png";
const char* const kPartnerFile = "DefaultCollabo3rd.png";

// The temporary directory is emptied a few frames in, not before the first frame: the
// first call into the Java layer's file walk costs the first frame some 15 ms.
const float kEmptyTemporaryDirectoryDelay = 0.1f;

}  // namespace

Scene* SplashLayer::scene() {
    return KiroSceneChange::sceneWith(create());
}

void SplashLayer::prefetchFirstImage() {
    kiro::FirstImagePrefetch::start(kMakerFile);
}

SplashLayer* SplashLayer::create() {
    auto* layer = new SplashLayer();
    // A layer that fails init is not yet in the autorelease pool, so it is deleted directly. A
    // good one must get a parent or be retained before the pool is drained.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

SplashLayer::~SplashLayer() = default;

bool SplashLayer::init() {
    if (!Layer::init()) return false;
    const Size visible = Director::getInstance()->getVisibleSize();

    kiro::FirstImagePrefetch::moveIntoTextureCache(kMakerFile);
    makerImage_ = imageOrBlank(kMakerFile);
    makerImage_->setPosition(visible.width / 2, visible.height / 2);
    // Blank until its fade-in begins: the first frames show only the maker's image, so the
    // partner image is decoded then (onEnterCallback), not before the first frame.
    partnerImage_ = Sprite::create();
    partnerImage_->setPosition(visible.width / 2, visible.height / 2);
    partnerImage_->setOpacity(0);
    addChild(makerImage_, 0);
    addChild(partnerImage_, 0);
    return true;
}

void SplashLayer::onEnter() {
    Layer::onEnter();
    scheduleOnce(STAGE_SCHEDULE(SplashLayer::emptyTemporaryDirectory),
                 kEmptyTemporaryDirectoryDelay);
    makerImage_->runAction(
        Sequence::create({DelayTime::create(1.6f), FadeOut::create(0.5f),
                          CallFunc::create(this, STAGE_CALLFUNC(SplashLayer::onEnterCallback))}));
}

void SplashLayer::onExit() {
    Layer::onExit();
}

void SplashLayer::emptyTemporaryDirectory(float /*dt*/) {
    VokLib::VokDeviceBridgeEngine::sharedEngine()->cleanTemporaryDirectory();
}

void SplashLayer::onEnterCallback() {
    if (Texture2D* texture = TextureCache::getInstance()->addImage(kPartnerFile)) {
        partnerImage_->setTexture(texture);
        const Size size = texture->getContentSize();
        partnerImage_->setTextureRect(Rect(0, 0, size.width, size.height));
    }
    // The title's images are decoded on the texture cache's workers while the partner
    // image shows, and their textures made while it fades out (prefetchTitleImages), so
    // that the title is built from them without a long frame.
    TextureCache::getInstance()->predecode(KiroTitleCreditLayer::imageFiles());
    partnerImage_->runAction(
        Sequence::create({FadeIn::create(0.5f), DelayTime::create(1.6f),
                          CallFunc::create(this, STAGE_CALLFUNC(SplashLayer::prefetchTitleImages)),
                          FadeOut::create(0.5f),
                          CallFunc::create(this, STAGE_CALLFUNC(SplashLayer::onEnterCallback2))}));
}

void SplashLayer::prefetchTitleImages() {
    TextureCache::getInstance()->prefetch(KiroTitleCreditLayer::imageFiles());
}

void SplashLayer::onEnterCallback2() {
    AppDataStore::instance()->setOrientation(0);
    // Set before the title scene is built, so that its layout can use these units. If no title
    // comes back, the splash scene stays in place.
    GLView::getInstance()->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    Director::getInstance()->setContentScaleFactor(2.0f);
    // A cut, not KiroSceneChange's fade: the partner image has already faded out.
    if (Scene* title = KiroTitleCreditLayer::scene()) Director::getInstance()->replaceScene(title);
}
