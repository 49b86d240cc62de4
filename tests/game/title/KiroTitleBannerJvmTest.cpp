#include <gtest/gtest.h>

#include <string>

#include "engine/jni/JavaBridgeCall.h"
#include "game/catalogue/KiroPartnerPage.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "support/GameStageTest.h"
#include "support/StageDriver.h"

namespace {

using kirotest::GameStageTest;
using kirotest::StageDriver;

// The last URL the Java layer was asked to open (it records instead of opening here).
std::string lastOpenedUrl() {
    return stage::JavaBridgeCall("app/kiro/lib/devicebridge/DeviceState", "getLastUrl",
                                 "()Ljava/lang/String;", stage::JavaBridgeCall::FullPath{})
        .callString();
}

class TitleBannerTest : public GameStageTest {};

TEST_F(TitleBannerTest, BannerOpensThePartnerPageHalfASecondAfterTheTap) {
    const std::string before = lastOpenedUrl();
    startScene(KiroTitleCreditLayer::scene());
    driver->runUntil(4.2f);
    const float tapTime = driver->now();
    driver->tap(160, 43);
    driver->runUntil(tapTime + 0.2f);
    driver->tap(160, 43);  // ignored: the first tap is still at work

    // The page opens in the frame in which the half second has passed, and only once.
    float openedAt = -1;
    while (driver->now() < tapTime + 1.5f) {
        driver->step();
        if (openedAt < 0 && lastOpenedUrl() != before) openedAt = driver->now();
    }
    ASSERT_GE(openedAt, 0) << "no URL was opened";
    EXPECT_NEAR(openedAt - tapTime, 0.5f + 2 * StageDriver::kFrame, 1.5f * StageDriver::kFrame);
    EXPECT_EQ(lastOpenedUrl(), KiroPartnerPage::getHost() +
                                   "/adptg_count/r?adptg_aid=2452&adptg_mid=38&adptg_lid=1");
    EXPECT_EQ(static_cast<int>(driver->effectTimes("kiro_buttonclick.mp3").size()), 1);
}

}  // namespace
