#include "shell/core/PemmoXCommonUtil.h"

#include <cstdlib>
#include <ctime>

#include "framework/util/VokMultiresoRule.h"
#include "framework/util/VokUtil.h"

stage::Point PemmoXCommonUtil::changeMultireso3rdForKiro(int orientation) {
    return VokMultiresoRule::apply(orientation, VokMultiresoRule::NarrowPortrait::KeepBase);
}

void PemmoXCommonUtil::addDummyHeaderFor4inch(stage::Scene*, int) {
    // The decoration is for 4-inch displays only, and AppBridge::is4inchDisplay() is false
    // on this platform: there is never anything to add.
}

namespace {

// Reseeds the process's generator with the time and draws the decoration's variant 0..2.
long randomVariant() {
    srand48(static_cast<long>(std::time(nullptr)));
    return lrand48() % 3;
}

}  // namespace

void PemmoXCommonUtil::addDummyHeaderFor4inchTate(stage::Scene* scene) {
    addDummyHeaderFor4inch(scene, 1 + static_cast<int>(randomVariant()));
}

void PemmoXCommonUtil::addDummyHeaderFor4inchYoko(stage::Scene* scene) {
    addDummyHeaderFor4inch(scene, 4 + static_cast<int>(randomVariant()));
}

std::string PemmoXCommonUtil::getResourcesPathByLocal(const std::string& dir,
                                                      const std::string& file) {
    return dir + file;
}

std::string PemmoXCommonUtil::getAppResourcesDirectoryPath() {
    return VokUtil::getAppResourcesDirectoryPath();
}

std::string PemmoXCommonUtil::getResourcesPathByDownload(const std::string& dir,
                                                         const std::string& file) {
    return VokUtil::getResourcesPathByDownload(dir, file);
}
