#pragma once

#include <string>

namespace kiro {

// The browser host: the page's counterpart of the desktop host's Java glue, over the same
// host entries (host/HostEntries.h). It makes the host's SDL surface on the page's canvas,
// runs one director frame per animation frame, fits the canvas to the page (device pixel
// ratio; the view letterboxes as on the desktop), takes the page's pointer events as
// fingers and its visibility as the app's life-cycle. Main browser thread only, like the GL
// thread it stands for.
class WebHost {
  public:
    static WebHost& instance();

    // Creates the surface and the app and starts the frame loop; false (and a message on
    // the page) when the canvas gives no WebGL context.
    bool start();

    // One frame: the surface's keys, the canvas size, then the director's frame.
    void frame(double seconds);

    // The page hidden and shown again: the app's background and foreground, each written
    // to the trace as the desktop runner writes it ("lifecycle"); a repeat changes nothing.
    void enterBackground();
    void enterForeground();

    // Seconds of the app's clock so far (the sum of the frames' deltas).
    double clock() const { return clock_; }

  private:
    WebHost() = default;
    void fitCanvas();

    int width_ = 0, height_ = 0;
    double clock_ = 0;
    bool inBackground_ = false;
    bool muted_ = false;  // as last kept in the page's settings
    std::string dataDirectory_;
};

}  // namespace kiro
