#pragma once

// A test of engine parts that run inside the director: a clean director before and after
// every test, and a driver that steps it in simulated time (no GL needed unless a test
// draws).

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "support/StageDriver.h"

namespace kirotest {

class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::getInstance()->purge();
        driver = std::make_unique<StageDriver>();
    }
    void TearDown() override {
        driver.reset();
        stage::Director::getInstance()->purge();
    }

    static stage::Director* director() { return stage::Director::getInstance(); }

    std::unique_ptr<StageDriver> driver;
};

}  // namespace kirotest
