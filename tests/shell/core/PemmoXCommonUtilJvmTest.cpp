#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "shell/core/PemmoXCommonUtil.h"

namespace fs = std::filesystem;

// The resources directory below the device bridge's caches, with the real Java layer.
TEST(PemmoXCommonUtilJvm, ResourcesDirectoryAndDownloadedPaths) {
    const std::string caches =
        VokLib::VokDeviceBridgeEngine::sharedEngine()->getCachesDirectoryPath();
    const std::string dir = caches + "/apps_resource";
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    EXPECT_EQ(PemmoXCommonUtil::getAppResourcesDirectoryPath(), dir);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(PemmoXCommonUtil::getAppResourcesDirectoryPath(), dir);
    EXPECT_EQ(PemmoXCommonUtil::getResourcesPathByDownload("pack1/", "img.png"),
              caches + "/apps_resource/pack1/img.png");

    // Without Java the existence check fails and so does the creation of a directory
    // that is there: the failure is ignored and the path comes back all the same.
    kirotest::ScopedPackageRoot nowhere("org.nowhere");
    EXPECT_EQ(PemmoXCommonUtil::getResourcesPathByDownload("p/", "f"),
              caches + "/apps_resource/p/f");
    stage::AutoreleasePool::current().drain();
}
