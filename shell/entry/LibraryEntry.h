#pragma once

#include <functional>
#include <string>

namespace stage {
class Application;
}

// The library's entry points: JNI_OnLoad (hands the VM to the engine) and the renderer
// entry that the Java renderer calls each time its GL surface is created.
namespace kiro {

// Makes the application delegate the renderer entry creates on its first call. The
// default makes the game's AppDelegate; tests and small hosts register their own.
// Call before the first surface is created. GL thread.
using ApplicationFactory = std::function<stage::Application*()>;
void setApplicationFactory(ApplicationFactory factory);

// Chooses the app the renderer entry starts when no factory is registered: "showcase"
// starts the framework showcase (showcase/); any other name, or no call, the game. The
// host passes its --app option here before the first surface. GL thread.
void selectApp(const std::string& name);

// The renderer entry (surface size in pixels). First call: sets the view's frame size,
// creates the application delegate and runs it. Later calls (a new GL context): restore
// the GL state, shaders and textures and post "event_come_to_foreground". GL thread.
void rendererInit(int width, int height);

// Starts on a worker what the selected app's first frame needs besides the surface (the
// game's splash image), so that it overlaps the surface's creation. GL thread, before
// rendererInit.
void prepareFirstFrame();

}  // namespace kiro
