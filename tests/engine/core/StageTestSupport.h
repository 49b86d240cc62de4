#pragma once

// Shared helpers of the engine core, scene and action tests: a clean director per
// test and stepping with the fixed frame of 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"

namespace kirotest {

constexpr float kFrame = 1.0f / 60.0f;

// First frame (1-based) whose clock, counted in whole frames of 1/60 s, reaches
// `seconds`.
inline int frameReaching(double seconds) {
    return static_cast<int>(std::ceil(seconds * 60 - 1e-6));
}

class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override { stage::Director::getInstance()->purge(); }
    void TearDown() override { stage::Director::getInstance()->purge(); }

    static stage::Director* director() { return stage::Director::getInstance(); }
    // Runs n frames of 1/60 s through the director's main loop.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            director()->mainLoop(kFrame);
        }
    }
    int frame() const { return frame_; }

  private:
    int frame_ = 0;
};

}  // namespace kirotest
