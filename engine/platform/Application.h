#pragma once

namespace stage {

// Base of the app delegate. Exactly one is created; it registers itself as the
// instance. GL thread only.
class Application {
  public:
    Application();
    virtual ~Application();
    // The application created (null before one exists).
    static Application* getInstance();

    // Sets up the director, the view and the first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching();
    // The app goes to the background (frames stop).
    virtual void applicationDidEnterBackground();
    // The app comes back to the foreground.
    virtual void applicationWillEnterForeground();

    // Starts the app: calls applicationDidFinishLaunching(); 0 on success, 1 otherwise.
    int run();

  private:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
};

}  // namespace stage
