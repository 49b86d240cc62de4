#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace stage {

// One finger on the screen, in design points. The GLView keeps one Touch per id
// from began to ended, so handlers can compare touches by pointer or by id.
// GL thread only.
class Touch : public Ref {
  public:
    // A new autoreleased touch with no position yet.
    static Touch* create();
    Touch() = default;

    // Sets id and location (design points, origin bottom left). The first call
    // also sets the start and previous locations; later calls move the previous
    // location to where the touch was.
    void setTouchInfo(int id, const Point& designLocation);
    // Sets every location at once (for hosts that track the history themselves).
    void setTouchInfo(int id, const Point& location, const Point& previous, const Point& start);

    int getID() const { return id_; }
    // Design points, origin bottom left.
    const Point& getLocation() const { return location_; }
    const Point& getPreviousLocation() const { return previous_; }
    const Point& getStartLocation() const { return start_; }
    // Design points, origin top left (y flipped against the design height).
    Point getLocationInView() const;
    Point getPreviousLocationInView() const;
    Point getStartLocationInView() const;
    // Movement since the previous location.
    Point getDelta() const { return location_ - previous_; }

  private:
    int id_ = 0;
    bool hasStart_ = false;
    Point location_, previous_, start_;
};

}  // namespace stage
