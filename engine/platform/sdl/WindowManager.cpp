#include "engine/platform/sdl/WindowManager.h"

// Apart from SdlSurface.cpp: the X headers define None, Bool, Status and more as macros.
#include <SDL.h>
#include <SDL_syswm.h>

namespace stage {

bool hasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    // Xlib as SDL itself takes it, from the loaded library: the engine does not link it.
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                      unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    static void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return true;
    static auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    static auto getProperty =
        reinterpret_cast<GetWindowProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
    static auto xfree = reinterpret_cast<Free>(SDL_LoadFunction(xlib, "XFree"));
    if (!internAtom || !getProperty || !xfree) return true;

    Display* display = info.info.x11.display;
    // Only-if-exists: no manager ever ran on this server when the atom is unknown.
    const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    const int status = getProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                   XA_WINDOW, &type, &format, &items, &after, &value);
    const bool found = status == Success && type == XA_WINDOW && items == 1;
    if (value) xfree(value);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace stage
