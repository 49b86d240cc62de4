#include "host/HostEntries.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/core/BackgroundWork.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackKey.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "host/MuteSign.h"
#include "host/SceneDump.h"

namespace kiro::host {

namespace {

// Never destroyed at exit, on purpose: the host's GL thread may still draw into the
// surface while exit() runs static destructors; the process ending frees it.
std::unique_ptr<stage::SdlSurface>& surfaceSlot() {
    static auto* instance = new std::unique_ptr<stage::SdlSurface>();
    return *instance;
}

// Pictures, their GL copies and decoded sounds are blocks of 0.3 to 7 MB that come and go
// with every screen, on many threads (the GL thread, the decode workers, llvmpipe's). By
// default glibc raises its mapping threshold to the size of the first such block freed,
// after which freed pictures stay in the threads' arenas: over 50 pictures the host held
// some 40 MB more at its peak. A fixed threshold keeps the large blocks in their own
// mappings, returned to the system when freed. It sits just above a full-screen picture
// (640 x 960, 2.4 MB), whose blocks stay in the arenas for the next scene to reuse: mapped
// afresh each time, the GL thread faulted in their pages while it uploaded a scene's
// pictures, some 5 ms on the frame that enters a picture.
void keepLargeBlocksMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 3 * 1024 * 1024);
#endif
}

// The game's icon for the desktop window; a missing or broken file leaves SDL's default.
constexpr const char* kWindowIcon = "Kiro/images/kiro_icon.png";

// The icon is decoded after the window's first frame is out: the frame does not show it.
bool gIconPending = false;

void setWindowIcon() {
    stage::Image* icon = stage::Image::create();
    std::string path = stage::FileUtils::getInstance()->fullPathForFilename(kWindowIcon);
    if (!icon->initWithFile(path)) return;
    // Files decode premultiplied; the window system wants straight alpha.
    std::vector<unsigned char> rgba(icon->getData(), icon->getData() + icon->getDataLen());
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<unsigned char>(std::min(255u, rgba[i + c] * 255u / a));
    }
    surfaceSlot()->setIcon(rgba.data(), icon->getWidth(), icon->getHeight());
}

}  // namespace

stage::SdlSurface* surface() {
    return surfaceSlot().get();
}

bool createSurface(int width, int height, bool headless, const std::string& title) {
    keepLargeBlocksMapped();
    // A new surface replaces one that has a context: as when the context is re-created,
    // what only the GPU holds is read back while the old context is still current, and
    // every resource is rebuilt in the new one. Otherwise textures and the renderer's
    // program would keep names of a context that no longer exists.
    const bool replacing = surfaceSlot() && surfaceSlot()->hasContext();
    if (replacing) stage::GpuResourceRegistry::getInstance().contextAboutToBeLost();
    surfaceSlot() = std::make_unique<stage::SdlSurface>();
    if (!surfaceSlot()->create(width, height, headless, title)) return false;
    if (replacing) stage::GpuResourceRegistry::getInstance().contextRecreated();
#ifdef __EMSCRIPTEN__
    // A page's icon is the tab's, the page's own to set.
    gIconPending = false;
#else
    gIconPending = !headless;
#endif
    return true;
}

bool recreateContext() {
    if (!surfaceSlot()) return false;
    // The old context is still current: render textures read their pixels back now.
    stage::GpuResourceRegistry::getInstance().contextAboutToBeLost();
    return surfaceSlot()->recreateContext();
}

void destroySurface() {
    if (surfaceSlot()) stage::GpuResourceRegistry::getInstance().contextLost();
    surfaceSlot().reset();
}

std::string surfaceError() {
    return surfaceSlot() ? surfaceSlot()->getError() : "no surface";
}

void swapSurface() {
    stage::SdlSurface* s = surface();
    if (!s) return;
    // The window shows that M has muted it; headless frames are the game's alone.
    if (!s->isHeadless() && stage::AudioEngine::isMuted())
        drawMuteSign(s->getWidth(), s->getHeight());
    s->swap();
    if (gIconPending) {
        gIconPending = false;
        setWindowIcon();
    }
}

void pollEvents(std::vector<stage::InputEvent>& events) {
    if (stage::SdlSurface* s = surface()) s->pollEvents(events);
}

void setWindowSystems(const std::string& drivers) {
    stage::SdlSurface::setWindowSystems(drivers);
}

void setMuted(bool muted) {
    stage::AudioEngine::setMuted(muted);
}

bool isMuted() {
    return stage::AudioEngine::isMuted();
}

void touches(TouchPhase phase, int count, const int ids[], const float xs[], const float ys[]) {
    if (count <= 0) return;
    stage::GLView* view = stage::GLView::getInstance();
    switch (phase) {
        case TouchPhase::Begin:
            view->handleTouchesBegin(count, ids, xs, ys);
            break;
        case TouchPhase::Move:
            view->handleTouchesMove(count, ids, xs, ys);
            break;
        case TouchPhase::End:
            view->handleTouchesEnd(count, ids, xs, ys);
            break;
        case TouchPhase::Cancel:
            view->handleTouchesCancel(count, ids, xs, ys);
            break;
    }
}

void back() {
    stage::BackKey::press();
}

void enterBackground() {
    // A finger held down does not come back up after the app returns.
    stage::GLView::getInstance()->cancelAllTouches();
    if (stage::Application* app = stage::Application::getInstance())
        app->applicationDidEnterBackground();
}

void enterForeground() {
    if (stage::Application* app = stage::Application::getInstance())
        app->applicationWillEnterForeground();
}

stage::Point designToFrame(float x, float y) {
    return stage::GLView::getInstance()->convertDesignToFrame(stage::Point(x, y));
}

bool saveScreenshot(const std::string& path) {
    return stage::Renderer::getInstance()->saveScreenshot(path);
}

bool dumpScene(const std::string& path) {
    return SceneDump::writeRunningScene(path);
}

int deliverNetworkResults() {
    // Hands every background service's finished answers to the app now, while the runner
    // holds its clock; their call-backs may start more work, which counts. Work whose
    // answers arrive by themselves (the loaders' listeners) counts until it is handed
    // back: those run on the next frame.
    const std::size_t pending = stage::BackgroundWork::deliverFinished();
    return static_cast<int>(std::min<std::size_t>(pending, std::numeric_limits<int>::max()));
}

}  // namespace kiro::host
