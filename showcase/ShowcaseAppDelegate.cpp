#include "showcase/ShowcaseAppDelegate.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "framework/net/VokZipArchive.h"
#include "framework/news/OrvelCommon.h"
#include "framework/util/VokCommonUtil.h"
#include "showcase/ShowcaseLayer.h"
#include "showcase/ShowcaseServer.h"

using namespace stage;

namespace {

// The news banner the local server hands out: 300 x 460 points of sky with a sun and a
// white frame, drawn pixel by pixel (two pixels a point) and encoded as PNG.
std::string bannerPng() {
    const int w = 600, h = 920;
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, row by row: pixel (0, 1) starts at byte 600 * 4 = 2400.
            unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
            const bool frame = x < 12 || y < 12 || x >= w - 12 || y >= h - 12;
            const float sun = std::hypot(x - 420.0f, y - 260.0f);
            // The first match wins, so the frame covers the meadow: pixel (5, 700) is white.
            if (frame) {
                p[0] = p[1] = p[2] = 255;
            } else if (sun < 90) {
                p[0] = 255, p[1] = 210, p[2] = 60;
            } else if (y > 640) {
                p[0] = 90, p[1] = 180, p[2] = 90;  // a meadow under the sky
            } else {
                // Sky rows run from 12 to 640, so red goes from 81 to 160 and green from 151 to
                // 203, within a byte.
                p[0] = static_cast<unsigned char>(80 + y / 8);
                p[1] = static_cast<unsigned char>(150 + y / 12);
                p[2] = 240;
            }
            p[3] = 255;
        }
    }
    Image image;
    const std::string path = VokCommonUtil::getDownloadCacheFileName();
    std::string bytes;
    // The PNG is made by saving to a cache file and reading it back; if encoding or saving fails,
    // the result is an empty string.
    if (image.initWithRawData(rgba.data(), w, h, true) && image.saveToFile(path))
        FileUtils::getInstance()->getFileData(path, bytes);
    return bytes;
}

// The resource pack the local server offers: a zip of a note and a picture of a flower
// (64 x 64 pixels), made here with the framework's own zip writer.
std::string packZip() {
    const int w = 64, h = 64;
    std::vector<unsigned char> rgba(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Five petals: the radius the flower reaches swings five times round the centre.
            const float dx = x - 31.5f, dy = 31.5f - y;
            const float reach = 18 + 12 * std::cos(5 * std::atan2(dx, dy));
            if (std::hypot(dx, dy) > reach) continue;
            unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = 255, p[1] = 210, p[2] = 60, p[3] = 255;
        }
    }
    const std::string folder = VokCommonUtil::getDownloadCacheDirPath() + "showcase-pack/";
    const std::string zip = VokCommonUtil::getDownloadCacheFileName();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    Image image;
    std::ofstream(folder + "pack.txt") << "Resource pack 1.1.0 of the showcase\n";
    auto* archive = new VokLib::VokZipArchive();
    bool packed = image.initWithRawData(rgba.data(), w, h, true) &&
                  image.saveToFile(folder + "flower.png") && archive->init() &&
                  archive->CreateZipFile2(zip) &&
                  archive->addFileToZip(folder + "pack.txt", "pack.txt") &&
                  archive->addFileToZip(folder + "flower.png", "flower.png");
    packed = archive->CloseZipFile2() && packed;
    archive->release();
    std::string bytes;
    if (packed) FileUtils::getInstance()->getFileData(zip, bytes);
    return bytes;
}

}  // namespace

bool ShowcaseAppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* view = GLView::getInstance();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    director->setContentScaleFactor(2.0f);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    // The news overlay reads its list from the local server instead of the maker's.
    ShowcaseServer* server = ShowcaseServer::instance();
    if (server->start(bannerPng(), packZip())) {
        OrvelCommon::setNewsListURL(server->url("/news/pemmo_meta.plist"));
    }
    director->runWithScene(ShowcaseLayer::scene());
    return true;
}

void ShowcaseAppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::getInstance()->pauseBackgroundMusic();
    Director::getInstance()->pause();
}

void ShowcaseAppDelegate::applicationWillEnterForeground() {
    // The director's steps are undone in reverse: it is resumed first and its animation restarts
    // last.
    Director::getInstance()->resume();
    AudioEngine::getInstance()->resumeBackgroundMusic();
    Director::getInstance()->startAnimation();
}
