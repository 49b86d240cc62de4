#pragma once

#include <functional>
#include <string>

namespace stage {
class Application;
}
struct KiroAppEntry;

// The library's entry points: JNI_OnLoad (hands the VM to the engine) and the renderer
// entry that the Java renderer calls each time its GL surface is created.
namespace kiro {

// Makes the application delegate the renderer entry creates on its first call. The
// default makes the game's AppDelegate (the library is the game's); loadApp and tests
// register another.
// Call before the first surface is created. GL thread.
using ApplicationFactory = std::function<stage::Application*()>;
void setApplicationFactory(ApplicationFactory factory);

// Loads an app library (shell/entry/AppEntry.h) and makes its application the one the
// renderer entry creates, in place of the game. Returns "" on success, else one line saying
// what is wrong with the library (missing, not loadable, no kiro_app_entry, no application
// named, another ABI). An app that crashes inside kiro_app_entry ends the process at once
// with such a line on standard error and exit status 1: after a fault nothing it touched can
// be trusted. The host calls it before the first surface. GL thread.
std::string loadApp(const std::string& path);

// The same for an app linked into the host itself (a host that cannot load libraries, such as
// the browser's, links one app's entry file and passes kiro_app_entry()). "" on success, else
// what is wrong with the entry ("names no application ...", "was built for ..."). GL thread.
std::string useApp(const KiroAppEntry* entry);

// Whether the renderer entry's first call created an application and its launch succeeded;
// false before that call. GL thread.
bool appStarted();

// The renderer entry (surface size in pixels). First call: sets the view's frame size,
// creates the application delegate and runs it. Later calls (a new GL context): restore
// the GL state, shaders and textures and post "event_come_to_foreground". GL thread.
void rendererInit(int width, int height);

// The surface has a new size in pixels (a resized window or page); sizes below 1 are
// ignored. GL thread.
void rendererResize(int width, int height);

// Starts on a worker what the app's first frame needs besides the surface (the
// game's splash image), so that it overlaps the surface's creation. GL thread, before
// rendererInit.
void prepareFirstFrame();

}  // namespace kiro
