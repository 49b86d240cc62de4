#include "web/WebHost.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackKey.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "host/RunnerTrace.h"
#include "shell/entry/LibraryEntry.h"

namespace kiro {

namespace {

constexpr const char* kCanvas = "#canvas";

void mainLoopFrame(void*) {
    static double last = emscripten_get_now();
    const double now = emscripten_get_now();
    // A long gap (a hidden tab, a debugger) counts as one slow frame, as on the desktop.
    const double seconds = std::min((now - last) / 1000.0, 0.25);
    last = now;
    WebHost::instance().frame(seconds);
}

}  // namespace

WebHost& WebHost::instance() {
    static WebHost* host = new WebHost();  // lives as long as the page
    return *host;
}

WebHost::WebHost() = default;
WebHost::~WebHost() = default;

bool WebHost::start() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    width_ = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    height_ = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size(kCanvas, width_, height_);
    surface_ = std::make_unique<stage::SdlSurface>();
    if (!surface_->create(width_, height_, false, "Kiro")) {
        EM_ASM({ Module.kiroFailed("no WebGL: " + UTF8ToString($0)); },
               surface_->getError().c_str());
        return false;
    }
    // The runner's trace (scenes, sounds) into the page's Module.kiroTrace (bridge.js).
    RunnerTrace::start();
    prepareFirstFrame();
    rendererInit(width_, height_);
    // The browser paces the frames (requestAnimationFrame); 0 = its own rate.
    emscripten_set_main_loop_arg(mainLoopFrame, nullptr, 0, false);
    return true;
}

void WebHost::fitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width == width_ && height == height_) return;
    width_ = width, height_ = height;
    emscripten_set_canvas_element_size(kCanvas, width_, height_);
    stage::GLView::getInstance()->setFrameSize(static_cast<float>(width_),
                                               static_cast<float>(height_));
}

void WebHost::frame(double seconds) {
    std::vector<stage::InputEvent> events;
    surface_->pollEvents(events);
    for (const stage::InputEvent& e : events) {
        // Fingers come from the page's pointer events (several at once, touch included);
        // of SDL's events only the keys count: Escape is the back, M mutes (in the surface).
        if (e.type == stage::InputEvent::Type::Back) stage::BackKey::press();
    }
    fitCanvas();
    clock_ += seconds;
    stage::Director::getInstance()->mainLoop(static_cast<float>(seconds));
    surface_->swap();
}

}  // namespace kiro

// The page's calls into the host (web/page/pre.js). Coordinates are canvas pixels, origin
// top left, as the desktop's frame pixels.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kiro_web_touch(int phase, int id, float x, float y) {
    const int ids[1] = {id};
    const float xs[1] = {x}, ys[1] = {y};
    stage::GLView* view = stage::GLView::getInstance();
    switch (phase) {
        case 0:
            view->handleTouchesBegin(1, ids, xs, ys);
            break;
        case 1:
            view->handleTouchesMove(1, ids, xs, ys);
            break;
        case 2:
            view->handleTouchesEnd(1, ids, xs, ys);
            break;
        default:
            view->handleTouchesCancel(1, ids, xs, ys);
            break;
    }
}

EMSCRIPTEN_KEEPALIVE void kiro_web_back() {
    stage::BackKey::press();
}

EMSCRIPTEN_KEEPALIVE void kiro_web_background() {
    // A finger held down does not come back up after the page returns.
    stage::GLView::getInstance()->cancelAllTouches();
    if (stage::Application* app = stage::Application::getInstance())
        app->applicationDidEnterBackground();
}

EMSCRIPTEN_KEEPALIVE void kiro_web_foreground() {
    if (stage::Application* app = stage::Application::getInstance())
        app->applicationWillEnterForeground();
}

// A design point (320x480 picture, origin bottom left) in canvas pixels: axis 0 x, 1 y.
EMSCRIPTEN_KEEPALIVE float kiro_web_design_to_canvas(float x, float y, int axis) {
    const stage::Point p = stage::GLView::getInstance()->convertDesignToFrame(stage::Point(x, y));
    return axis == 0 ? p.x : p.y;
}

EMSCRIPTEN_KEEPALIVE double kiro_web_clock() {
    return kiro::WebHost::instance().clock();
}

}  // extern "C"
