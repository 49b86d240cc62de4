#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// One dot of a picture's layout: the number printed beside it and its centre in the
// 320 x 480 design space (origin bottom left). Immutable once built.
class KiroPosition : public stage::Ref {
  public:
    KiroPosition(int dispNumber, const stage::Point& dotPosition,
                 const stage::Point& numberPosition);

    int getDispNumber() const { return dispNumber_; }
    stage::Point getDotPosition() const { return dotPosition_; }
    // Reserved for a number label; the numbers are part of the picture art, so (0, 0).
    stage::Point getNumberPosition() const { return numberPosition_; }

  private:
    int dispNumber_;
    stage::Point dotPosition_;
    stage::Point numberPosition_;
};
