#pragma once

#include <map>
#include <vector>

#include "engine/base/Geometry.h"

namespace stage {

class Touch;
class TouchDelegate;

enum class ResolutionPolicy {
    // Uniform scale so the whole design area shows, letterboxed and centred.
    ShowAll,
};

// The view the frame is drawn into: frame size in pixels, the design resolution
// and its show-all fit, and the conversion of touches from frame pixels (origin
// top left) to design points (origin bottom left). Needs no GL. GL thread only.
class GLView {
  public:
    static GLView* getInstance();

    // Frame (surface) size in pixels; refits the design resolution.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // Show-all shows the whole design area: the visible size is the design size.
    Size getVisibleSize() const { return designSize_; }
    Point getVisibleOrigin() const { return Point(0, 0); }
    // Frame pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The GL viewport in frame pixels, origin bottom left.
    const Rect& getViewPortRect() const { return viewPort_; }

    // Frame pixels (origin top left) to design points (origin bottom left).
    Point convertFrameToDesign(const Point& framePixels) const;
    // Design points (origin bottom left) to frame pixels (origin top left).
    Point convertDesignToFrame(const Point& designPoints) const;

    // Who takes the touches (the director gives the view its dispatcher); null drops them.
    void setTouchDelegate(TouchDelegate* delegate) { touchDelegate_ = delegate; }
    TouchDelegate* getTouchDelegate() const { return touchDelegate_; }

    // Touches in frame pixels; they reach the touch delegate in design
    // points. A begin for an id already down is ignored, as is a begin outside the
    // design area (in the letterbox), and moves/ends of ids that are not down. Moves
    // and ends of a touch that began inside pass as they are, outside the area too.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    // The touch with this id while it is down, else null.
    Touch* getTouch(int id) const;
    // Number of touches currently down.
    size_t getActiveTouchCount() const { return touches_.size(); }
    // Cancels every touch still down (going to the background, surface lost).
    void cancelAllTouches();

  private:
    GLView() = default;
    ~GLView();
    void updateFit();
    bool insideDesignArea(const Point& designPoints) const;
    enum class Phase { Began, Moved, Ended, Cancelled };
    void handleTouches(Phase phase, int count, const int ids[], const float xs[], const float ys[]);

    Size frameSize_;
    Size designSize_;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewPort_;
    void dispatch(Phase phase, const std::vector<Touch*>& touches);

    std::map<int, Touch*> touches_;  // touches down, by id (retained)
    TouchDelegate* touchDelegate_ = nullptr;
};

}  // namespace stage
