#pragma once

struct SDL_Window;

namespace stage {

// Whether a window manager runs for the window's screen: one that can put it in
// fullscreen when SDL asks. Under X that is an EWMH manager (the root window names
// it in _NET_SUPPORTING_WM_CHECK); without one, SDL's fullscreen request goes
// unanswered. Other window systems always have their compositor. GL thread only.
bool hasWindowManager(SDL_Window* window);

}  // namespace stage
