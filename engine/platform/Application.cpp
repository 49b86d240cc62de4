/*
 * Keeps a global pointer to the current application and supplies default lifecycle hooks, of which
 * the launch hook reports success.
 */
#include "engine/platform/Application.h"

namespace stage {

namespace {
Application* gInstance = nullptr;
}

Application::Application() {
    gInstance = this;
}

Application::~Application() {
    // A newer instance may hold the pointer by now, so only its own registration is cleared.
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

bool Application::applicationDidFinishLaunching() {
    return true;
}

void Application::applicationDidEnterBackground() {}

void Application::applicationWillEnterForeground() {}

int Application::run() {
    return applicationDidFinishLaunching() ? 0 : 1;
}

}  // namespace stage
