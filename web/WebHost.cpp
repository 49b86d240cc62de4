#include "web/WebHost.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Touch.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "host/HostEntries.h"
#include "host/RunnerTrace.h"
#include "shell/entry/LibraryEntry.h"
#include "shell/entry/Settings.h"
#include "web/PageSettings.h"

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

// The canvas's CSS size in device pixels: its drawing buffer matches the screen's pixels.
void canvasPixels(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
}

}  // namespace

WebHost& WebHost::instance() {
    static WebHost* host = new WebHost();  // lives as long as the page
    return *host;
}

bool WebHost::start() {
    canvasPixels(width_, height_);
    emscripten_set_canvas_element_size(kCanvas, width_, height_);
    if (!host::createSurface(width_, height_, false, "Kiro")) {
        EM_ASM({ Module.kiroFailed("no WebGL: " + UTF8ToString($0)); },
               host::surfaceError().c_str());
        return false;
    }
    // The page starts as the last visit left it, muted or not, before the app's first sound.
    dataDirectory_ = settings::dataDirectory();
    muted_ = PageSettings::loadMuted(dataDirectory_);
    host::setMuted(muted_);
    // The runner's trace (scenes, sounds) into the page's Module.kiroTrace (bridge.js).
    RunnerTrace::start();
    prepareFirstFrame();
    rendererInit(width_, height_);
    // The browser paces the frames (requestAnimationFrame); 0 = its own rate.
    emscripten_set_main_loop_arg(mainLoopFrame, nullptr, 0, false);
    return true;
}

void WebHost::fitCanvas() {
    int width = 0, height = 0;
    canvasPixels(width, height);
    // SDL sizes the canvas to its CSS pixels when the page is resized; the drawing buffer
    // takes the screen's pixels again here, before the frame is drawn.
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
    if (current != width || currentHeight != height)
        emscripten_set_canvas_element_size(kCanvas, width, height);
    width_ = width, height_ = height;
    // The view's frame follows the drawing buffer, whoever set it last (the app asks the
    // bridge for the surface's size at its start, which may be SDL's CSS size).
    const stage::Size& frame = stage::GLView::getInstance()->getFrameSize();
    if (frame.width != static_cast<float>(width) || frame.height != static_cast<float>(height))
        rendererResize(width, height);
}

void WebHost::frame(double seconds) {
    const double began = emscripten_get_now();
    std::vector<stage::InputEvent> events;
    host::pollEvents(events);
    for (const stage::InputEvent& e : events) {
        // Fingers come from the page's pointer events (several at once, touch included);
        // of SDL's events only the keys count: Escape is the back, M mutes (in the surface).
        if (e.type == stage::InputEvent::Type::Back) host::back();
    }
    if (host::isMuted() != muted_) {
        muted_ = !muted_;
        PageSettings::saveMuted(dataDirectory_, muted_);
    }
    fitCanvas();
    clock_ += seconds;
    stage::Director::getInstance()->mainLoop(static_cast<float>(seconds));
    host::swapSurface();
    // The page's own timing (pre.js: Module.kiroShown, Module.kiroFrameCosts).
    EM_ASM(
        {
            if (!Module.kiroShown.firstFrame) Module.kiroShown.firstFrame = performance.now();
            if (Module.kiroFrameCosts) Module.kiroFrameCosts.push($0);
        },
        emscripten_get_now() - began);
}

void WebHost::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    RunnerTrace::emit("lifecycle", "\"op\":\"background\"");
    host::enterBackground();
}

void WebHost::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    RunnerTrace::emit("lifecycle", "\"op\":\"foreground\"");
    host::enterForeground();
}

}  // namespace kiro

// The page's calls into the host (web/page/pre.js). Coordinates are canvas pixels, origin
// top left, as the desktop's frame pixels.
extern "C" {

// phase: 0 begin, 1 move, 2 end, 3 cancel; one finger a call, as pointer events come.
EMSCRIPTEN_KEEPALIVE void kiro_web_touch(int phase, int id, float x, float y) {
    using kiro::host::TouchPhase;
    constexpr TouchPhase kPhases[] = {TouchPhase::Begin, TouchPhase::Move, TouchPhase::End,
                                      TouchPhase::Cancel};
    const int ids[1] = {id};
    const float xs[1] = {x}, ys[1] = {y};
    kiro::host::touches(kPhases[std::clamp(phase, 0, 3)], 1, ids, xs, ys);
}

EMSCRIPTEN_KEEPALIVE void kiro_web_back() {
    kiro::host::back();
}

EMSCRIPTEN_KEEPALIVE void kiro_web_background() {
    kiro::WebHost::instance().enterBackground();
}

EMSCRIPTEN_KEEPALIVE void kiro_web_foreground() {
    kiro::WebHost::instance().enterForeground();
}

// A design point (320x480 picture, origin bottom left) in canvas pixels: axis 0 x, 1 y.
EMSCRIPTEN_KEEPALIVE float kiro_web_design_to_canvas(float x, float y, int axis) {
    const stage::Point p = kiro::host::designToFrame(x, y);
    return axis == 0 ? p.x : p.y;
}

// What the game sees of the fingers (for the page's tests): how many are down, and where
// finger id is in design points (axis 0 x, 1 y; NaN when it is not down).
EMSCRIPTEN_KEEPALIVE int kiro_web_fingers_down() {
    return static_cast<int>(stage::GLView::getInstance()->getActiveTouchCount());
}

EMSCRIPTEN_KEEPALIVE float kiro_web_finger(int id, int axis) {
    const stage::Touch* touch = stage::GLView::getInstance()->getTouch(id);
    if (!touch) return std::numeric_limits<float>::quiet_NaN();
    return axis == 0 ? touch->getLocation().x : touch->getLocation().y;
}

// Whether the sound is muted (M, or as the last visit left it).
EMSCRIPTEN_KEEPALIVE int kiro_web_muted() {
    return kiro::host::isMuted() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double kiro_web_clock() {
    return kiro::WebHost::instance().clock();
}

}  // extern "C"
