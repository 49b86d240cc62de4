#include "shell/core/AppDataStore.h"

#include "shell/core/AppBridge.h"

AppDataStore* AppDataStore::instance_ = nullptr;

AppDataStore* AppDataStore::instance() {
    if (!instance_) instance_ = new AppDataStore();
    return instance_;
}

void AppDataStore::purgeInstance() {
    STAGE_SAFE_RELEASE_NULL(instance_);
}

void AppDataStore::setOrientation(kInterfaceOrientationMask mask) {
    // Every screen asks for portrait when it is built; only a real change reaches Java.
    if (!orientationSet_ || mask != orientation_) {
        orientation_ = mask;
        AppBridge::changeOrientation(mask);
    }
    orientationSet_ = true;
}
