#include <gtest/gtest.h>

#include <string>

#include "engine/platform/BackKey.h"

using stage::BackKey;

namespace {

// A screen pushes a handler while on the stage, a dialog over it pushes its own; a press
// goes to the last one pushed, and removing one (in any order) uncovers the one below.
TEST(BackKeyTest, APressGoesToTheLastHandlerPushedThatIsStillThere) {
    std::string log;
    int screen = 0, dialog = 0, other = 0;
    EXPECT_FALSE(BackKey::press()) << "nobody answers: nothing happens";
    BackKey::push(&screen, [&] { log += "s"; });
    BackKey::push(&dialog, [&] { log += "d"; });
    EXPECT_TRUE(BackKey::press());
    BackKey::push(&screen, [&] { log += "S"; });  // the screen again: now on top, once
    EXPECT_TRUE(BackKey::press());
    BackKey::remove(&screen);
    EXPECT_TRUE(BackKey::press());
    BackKey::remove(&other);  // never pushed: no change
    BackKey::remove(&dialog);
    EXPECT_FALSE(BackKey::press());
    EXPECT_EQ(log, "dSd");
}

// The handler may remove itself and push another (a dialog closing on back).
TEST(BackKeyTest, AHandlerMayChangeTheHandlersWhileItRuns) {
    std::string log;
    int screen = 0, dialog = 0;
    BackKey::push(&screen, [&] { log += "s"; });
    BackKey::push(&dialog, [&] {
        log += "d";
        BackKey::remove(&dialog);
    });
    EXPECT_TRUE(BackKey::press());
    EXPECT_TRUE(BackKey::press());
    BackKey::remove(&screen);
    EXPECT_EQ(log, "ds");
}

}  // namespace
