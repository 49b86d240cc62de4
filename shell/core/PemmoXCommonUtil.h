#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace stage {
class Scene;
}  // namespace stage

// The framework's app-support screen helpers.
class PemmoXCommonUtil {
  public:
    // The game's multi-resolution rule: fits the design area to the view's frame
    // (orientation 1 portrait, anything else landscape), sets it with the show-all
    // policy and returns the offset of the base area inside it. GL thread only.
    static stage::Point changeMultireso3rdForKiro(int orientation);

    // Adds the wide-screen side decoration of the given type on a 4-inch display only;
    // there is none on this platform (AppBridge::is4inchDisplay), so nothing is added.
    // GL thread.
    static void addDummyHeaderFor4inch(stage::Scene* scene, int type);
    // Reseeds srand48 with the time in seconds and adds decoration 1 + lrand48() mod 3
    // (portrait) or 4 + lrand48() mod 3 (landscape). GL thread.
    static void addDummyHeaderFor4inchTate(stage::Scene* scene);
    static void addDummyHeaderFor4inchYoko(stage::Scene* scene);

    // dir + file, nothing else. Any thread.
    static std::string getResourcesPathByLocal(const std::string& dir, const std::string& file);
    // The app resources directory, created when missing (VokUtil). GL thread.
    static std::string getAppResourcesDirectoryPath();
    // The app resources directory without a trailing slash, "/", dir, file. GL thread.
    static std::string getResourcesPathByDownload(const std::string& dir, const std::string& file);
};
