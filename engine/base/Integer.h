#pragma once

#include "engine/base/Ref.h"

namespace stage {

// Boxed int, for containers and call-back arguments.
class Integer : public Ref {
  public:
    static Integer* create(int value);
    int getValue() const { return value_; }

  private:
    explicit Integer(int value) : value_(value) {}
    int value_;
};

}  // namespace stage
