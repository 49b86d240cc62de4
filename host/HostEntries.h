#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/sdl/InputEvent.h"

namespace stage {
class SdlSurface;
}

// What a host does for the app, as plain functions: the desktop's Java glue reaches them
// through thin JNI wrappers (host/HostNatives.cpp), the browser host (web/) calls them
// directly, so both hosts share one implementation. All of them run on the host's GL
// thread (the page's main thread in the browser).
namespace kiro::host {

// The host's one SDL surface (a window, or headless frames); null before createSurface.
stage::SdlSurface* surface();

// Makes the surface, replacing one that exists (its GPU resources are rebuilt in the new
// context). false when it has no GL context; surfaceError() then says why.
bool createSurface(int width, int height, bool headless, const std::string& title);
// A new GL context for the surface; what only the GPU held is read back first.
bool recreateContext();
void destroySurface();
std::string surfaceError();
// Shows the frame (with the mute sign in a window while muted).
void swapSurface();
// The surface's input and window events since the last call, appended.
void pollEvents(std::vector<stage::InputEvent>& events);
// Which SDL video drivers a window may open on, tried in order ("" for SDL's choice).
void setWindowSystems(const std::string& drivers);

void setMuted(bool muted);
bool isMuted();

enum class TouchPhase { Begin, Move, End, Cancel };
// Fingers in frame pixels (origin top left), count of each array.
void touches(TouchPhase phase, int count, const int ids[], const float xs[], const float ys[]);
// The system back (Escape, the browser's back, Android's back key).
void back();
// The app leaves the screen (a hidden page, a minimised window) and comes back.
void enterBackground();
void enterForeground();
// A design point (origin bottom left) in frame pixels (origin top left).
stage::Point designToFrame(float x, float y);

bool saveScreenshot(const std::string& path);
bool dumpScene(const std::string& path);
// Hands the background services' finished answers to the app; the work still pending.
int deliverNetworkResults();

}  // namespace kiro::host
