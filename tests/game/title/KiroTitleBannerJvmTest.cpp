#include <gtest/gtest.h>

#include <string>

#include "engine/jni/JavaBridgeCall.h"
#include "game/catalogue/KiroPartnerPage.h"
#include "game/title/KiroTitleCreditLayer.h"
#include "game/title/SceneStage.h"

namespace {

using kirotest::SceneStage;

// The last URL the Java layer was asked to open (it records instead of opening here).
std::string lastOpenedUrl() {
    return stage::JavaBridgeCall("app/kiro/lib/devicebridge/DeviceState", "getLastUrl",
                                 "()Ljava/lang/String;", stage::JavaBridgeCall::FullPath{})
        .callString();
}

class TitleBannerTest : public SceneStage {};

TEST_F(TitleBannerTest, BannerOpensThePartnerPageHalfASecondAfterTheTap) {
    const std::string before = lastOpenedUrl();
    start(KiroTitleCreditLayer::scene());
    runUntil(4.2f);
    const float tapTime = now();
    tap(160, 43);
    runUntil(tapTime + 0.2f);
    tap(160, 43);  // ignored: the first tap is still at work

    // The page opens in the frame in which the half second has passed, and only once.
    float openedAt = -1;
    while (now() < tapTime + 1.5f) {
        step();
        if (openedAt < 0 && lastOpenedUrl() != before) openedAt = now();
    }
    ASSERT_GE(openedAt, 0) << "no URL was opened";
    EXPECT_NEAR(openedAt - tapTime, 0.5f + 2 * kFrame, 1.5f * kFrame);
    EXPECT_EQ(lastOpenedUrl(), KiroPartnerPage::getHost() +
                                   "/adptg_count/r?adptg_aid=2452&adptg_mid=38&adptg_lid=1");
    EXPECT_EQ(static_cast<int>(effectTimes("kiro_buttonclick.mp3").size()), 1);
}

}  // namespace
