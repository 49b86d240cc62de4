#pragma once

namespace stage {

// An input or window event from the SDL backend, in frame pixels (origin top left),
// ready to be forwarded by the host (GLView::handleTouches*, setFrameSize, ...).
struct InputEvent {
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        Resized,     // width/height: the new drawable size in pixels
        Background,  // window minimised or hidden
        Foreground,  // window restored or shown
        Quit,        // window closed, or Ctrl+Q
        Back,        // the system back: Escape
    };
    Type type = Type::Quit;
    int id = 0;          // touch id (the mouse is finger 0)
    float x = 0, y = 0;  // touch position in frame pixels
    int width = 0, height = 0;
};

}  // namespace stage
