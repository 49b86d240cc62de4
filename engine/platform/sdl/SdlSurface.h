#pragma once

#include <string>
#include <vector>

#include "engine/platform/sdl/InputEvent.h"

namespace stage {

// The SDL2 window with its GLES 2 context (through EGL), or an offscreen surface
// when headless (SDL_VIDEODRIVER=offscreen). SDL's video subsystem and GL driver
// stay loaded for the process once the first surface starts them. The thread that calls create() is
// the GL thread; call everything there.
class SdlSurface {
  public:
    SdlSurface() = default;
    ~SdlSurface();

    // Opens a window (or offscreen surface) of width x height pixels with a GLES 2
    // context and makes it current. False (with the reason in getError()) on failure.
    // A window opens only through one of the window systems (see setWindowSystems):
    // never, for want of a screen, on a driver that shows nothing.
    bool create(int width, int height, bool headless, const std::string& title = "Kiro");
    // The SDL video drivers a window may open on, in order ("x11", "wayland" or both with a
    // comma; the host names the one its display settings give). Default: "x11,wayland"
    // ("emscripten", the page's canvas, in the browser build).
    static void setWindowSystems(const std::string& drivers);
    // Starts SDL's video subsystem and loads the GL driver (Mesa's EGL and its renderer, the
    // slow part of the first create()) ahead of the first surface, as create() would start
    // them; the first create() then only opens the window and its context. False when either
    // failed: create() then tries again and reports why. Any one thread, but never while
    // another thread calls into SDL; the caller orders it before the GL thread's create().
    static bool startVideoEarly(bool headless);
    bool isCreated() const { return window_ != nullptr; }
    bool isHeadless() const { return headless_; }
    bool makeCurrent();
    // Presents the frame; headless, every few frames it first waits until the GL work is done.
    void swap();
    // Appends the pending events (mouse as finger 0, resize, minimise, close, Escape as
    // the system back, Ctrl+Q as close). F11 toggles fullscreen and M mutes the sound
    // here, without an event: they are the window's, not the game's.
    void pollEvents(std::vector<InputEvent>& out);
    // F11: fullscreen over the window's display and back to the window as it was. With a
    // window manager through SDL's desktop fullscreen; without one (nobody would answer
    // SDL's request) the window itself is moved and sized to cover the display. Either way
    // the size change comes back as a resize event, and nothing waits for an answer.
    void toggleFullscreen();
    bool isFullscreen() const;
    // Sets the window's icon from width x height straight-alpha RGBA pixels.
    bool setIcon(const unsigned char* rgba, int width, int height);
    // Destroys the GL context and creates a new one (every GL object is lost; then
    // GpuResourceRegistry::contextRecreated() rebuilds them).
    bool recreateContext();
    // Destroys the context only; recreateContext() makes a new one.
    void destroyContext();
    bool hasContext() const { return context_ != nullptr; }
    // Closes the window and the context.
    void destroy();
    // Drawable size in pixels.
    int getWidth() const;
    int getHeight() const;
    const std::string& getError() const { return error_; }

  private:
    SdlSurface(const SdlSurface&) = delete;
    SdlSurface& operator=(const SdlSurface&) = delete;
    bool createContext();
    // Fills e for a key that makes an event; false for the others (handled or ignored).
    bool keyDown(int key, int modifiers, bool repeat, InputEvent& e);

    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool headless_ = false;
    // Headless: frames the driver may queue before swap() waits for them.
    static constexpr int kHeadlessFramesInFlight = 8;
    int framesSinceFinish_ = 0;
    bool mouseDown_ = false;
    // Fullscreen made by hand (no window manager), and the window's place to go back to.
    bool coversDisplay_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
    std::string error_;
};

}  // namespace stage
