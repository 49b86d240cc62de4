#include "engine/platform/sdl/SdlSurface.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <stdlib.h>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/sdl/WindowManager.h"

namespace stage {

namespace {

// SDL's video subsystem and the GL driver stay up once started, for the process:
// unloading Mesa with every surface costs time and strands the driver's memory.
struct VideoState {
    bool started = false;
    bool headless = false;
    bool glPinned = false;
};
VideoState gVideo;
// In the browser the page's canvas is the only window system there is.
#ifdef __EMSCRIPTEN__
constexpr const char* kDefaultWindowSystems = "emscripten";
#else
constexpr const char* kDefaultWindowSystems = "x11,wayland";
#endif
std::string gWindowSystems = kDefaultWindowSystems;

bool startVideo(bool headless, std::string& error) {
    if (gVideo.started && gVideo.headless == headless) return true;
    if (gVideo.started) {
        // Switching between a window and offscreen needs another video driver.
        if (gVideo.glPinned) SDL_GL_UnloadLibrary();
        gVideo.glPinned = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gVideo.started = false;
    }
    // Under X the GLX path refuses an ES profile; EGL gives one.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The window's class and the name the desktop shows for it, rather than the process's.
    SDL_SetHint(SDL_HINT_APP_NAME, "Kiro");
    setenv("SDL_VIDEO_X11_WMCLASS", "Kiro", 0);
    // Left to itself, SDL falls back to drivers that show nothing (offscreen, a console's
    // KMS) when the display cannot be reached, and the game would run unseen; a window
    // takes a window system even over SDL_VIDEODRIVER (and headless is always offscreen).
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, headless ? "offscreen" : gWindowSystems.c_str(),
                            SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    gVideo.started = true;
    gVideo.headless = headless;
    return true;
}

// One extra reference on the GL library (loaded with the ES profile set), so destroying
// windows does not unload it.
void pinGLDriver() {
    if (!gVideo.glPinned && SDL_GL_LoadLibrary(nullptr) == 0) gVideo.glPinned = true;
}

// The context every surface asks for; SDL picks the GL library by them when it loads it.
void setContextAttributes() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

void SdlSurface::setWindowSystems(const std::string& drivers) {
    gWindowSystems = drivers.empty() ? kDefaultWindowSystems : drivers;
}

bool SdlSurface::startVideoEarly(bool headless) {
    std::string ignored;
    if (!startVideo(headless, ignored)) return false;
    setContextAttributes();
    pinGLDriver();
    return gVideo.glPinned;
}

SdlSurface::~SdlSurface() {
    destroy();
}

bool SdlSurface::create(int width, int height, bool headless, const std::string& title) {
    destroy();
    error_.clear();
    if (width <= 0 || height <= 0) {
        error_ = "surface size must be positive";
        return false;
    }
    headless_ = headless;
    if (!startVideo(headless, error_)) {
        if (!headless) error_ = "no window system answers there (" + error_ + ")";
        return false;
    }

    setContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        error_ = SDL_GetError();
        destroy();
        return false;
    }
    window_ = window;
    pinGLDriver();
    if (!createContext()) {
        destroy();
        return false;
    }
    return true;
}

bool SdlSurface::createContext() {
    auto* window = static_cast<SDL_Window*>(window_);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = SDL_GetError();
        return false;
    }
    context_ = context;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    // A window follows the display's refresh; headless frames run as fast as asked.
    SDL_GL_SetSwapInterval(headless_ ? 0 : 1);
    return true;
}

bool SdlSurface::makeCurrent() {
    if (!window_ || !context_) return false;
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_),
                              static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlSurface::swap() {
    if (!window_ || !context_) return;
    // Offscreen, the surface is an EGL pbuffer, whose swap does nothing: no flush and no
    // wait. The driver then keeps queueing frames with all they use (a 50-picture
    // headless run reached 2 GB resident). Finishing every few frames bounds the queue,
    // as a display's swap throttles a window. A few rather than one lets the driver
    // batch frames (and drop work that a later full clear covers); reading pixels back
    // waits for the frame in any case.
    if (headless_ && ++framesSinceFinish_ >= kHeadlessFramesInFlight) {
        glFinish();
        framesSinceFinish_ = 0;
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void SdlSurface::pollEvents(std::vector<InputEvent>& out) {
    if (!gVideo.started) return;
    auto* window = static_cast<SDL_Window*>(window_);
    // Mouse positions are in window units; on high-density displays the drawable
    // has more pixels than that.
    float sx = 1, sy = 1;
    if (window) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) sx = float(dw) / ww, sy = float(dh) / wh;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        InputEvent e;
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button != SDL_BUTTON_LEFT || mouseDown_) continue;
                mouseDown_ = true;
                e.type = InputEvent::Type::TouchBegan;
                e.x = event.button.x * sx, e.y = event.button.y * sy;
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) continue;
                mouseDown_ = false;
                e.type = InputEvent::Type::TouchEnded;
                e.x = event.button.x * sx, e.y = event.button.y * sy;
                break;
            case SDL_MOUSEMOTION:
                if (!mouseDown_) continue;
                e.type = InputEvent::Type::TouchMoved;
                e.x = event.motion.x * sx, e.y = event.motion.y * sy;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        e.type = InputEvent::Type::Resized;
                        e.width = getWidth(), e.height = getHeight();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        e.type = InputEvent::Type::Background;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        e.type = InputEvent::Type::Foreground;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A finger that can no longer be lifted inside the window is cancelled.
                        if (!mouseDown_) continue;
                        mouseDown_ = false;
                        e.type = InputEvent::Type::TouchCancelled;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        e.type = InputEvent::Type::Quit;
                        break;
                    default:
                        continue;
                }
                break;
            case SDL_QUIT:
                e.type = InputEvent::Type::Quit;
                break;
            case SDL_KEYDOWN:
                if (!keyDown(event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0, e))
                    continue;
                break;
            default:
                continue;
        }
        out.push_back(e);
    }
}

// The desktop's keys. None of them is the game's: Escape is the system back, the others
// belong to the window (quit, fullscreen) or to the speakers (mute).
bool SdlSurface::keyDown(int key, int modifiers, bool repeat, InputEvent& e) {
    if (repeat) return false;
    const bool control = (modifiers & KMOD_CTRL) != 0;
    const bool plain = (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
    if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && plain) {
        e.type = InputEvent::Type::Back;
        return true;
    }
    if (key == SDLK_q && control) {
        e.type = InputEvent::Type::Quit;
        return true;
    }
    if (key == SDLK_F11 && plain) {
        toggleFullscreen();
        return false;
    }
    if (key == SDLK_m && plain) {
        AudioEngine::setMuted(!AudioEngine::isMuted());
        return false;
    }
    return false;
}

bool SdlSurface::isFullscreen() const {
    if (!window_) return false;
    return coversDisplay_ ||
           (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlSurface::toggleFullscreen() {
    if (!window_ || headless_) return;
    auto* window = static_cast<SDL_Window*>(window_);
    if (coversDisplay_) {
        coversDisplay_ = false;
        SDL_SetWindowSize(window, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(window, windowedX_, windowedY_);
        return;
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    if (hasWindowManager(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Nobody to ask: without a manager the window takes the place and size it is given.
    // (SDL's own request would go unanswered, and SDL would draw for the display's size
    // into the window's: a black window.)
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
    SDL_GetWindowPosition(window, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window, &windowedWidth_, &windowedHeight_);
    coversDisplay_ = true;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}

bool SdlSurface::setIcon(const unsigned char* rgba, int width, int height) {
    if (!window_ || !rgba || width <= 0 || height <= 0) return false;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    SDL_SetWindowIcon(static_cast<SDL_Window*>(window_), icon);
    SDL_FreeSurface(icon);
    return true;
}

void SdlSurface::destroyContext() {
    if (!context_) return;
    if (window_) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
}

bool SdlSurface::recreateContext() {
    if (!window_) {
        error_ = "no surface";
        return false;
    }
    destroyContext();
    return createContext();
}

void SdlSurface::destroy() {
    destroyContext();
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        window_ = nullptr;
    }
    mouseDown_ = false;
    coversDisplay_ = false;
}

int SdlSurface::getWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int SdlSurface::getHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

}  // namespace stage
