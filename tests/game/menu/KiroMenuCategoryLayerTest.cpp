#include <gtest/gtest.h>

#include "engine/base/Array.h"
#include "engine/core/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/menu/KiroMenuCategoryLayer.h"
#include "game/menu/KiroMenuItem.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroMainLayer.h"
#include "support/GameStageTest.h"
#include "support/StageDriver.h"

namespace {

using kirotest::GameStageTest;
using kirotest::StageDriver;

const char* const kClick = "Kiro/sounds/kiro_buttonclick.mp3";

// The grid of a level's first page, run inside its real menu.
class GridTest : public GameStageTest {
  protected:
    void openMenu(int level) {
        startScene(KiroMenuLayer::sceneWithLevel(level, -1));
        // Past the fade-in of nothing: the menu is the first scene, so touches work at once.
        driver->runFor(0.1f);
        menu_ = driver->currentLayer<KiroMenuLayer>();
        ASSERT_NE(menu_, nullptr);
        page_ = menu_->getPages()->at<KiroMenuCategoryLayer>(0);
        ASSERT_NE(page_, nullptr);
    }
    KiroMenuItem* item(size_t i) const { return page_->getItems()->at<KiroMenuItem>(i); }
    // A vertical drag from (x, y0) to (x, y1) in one move, then the finger lifts there.
    void drag(float x, float y0, float y1) {
        driver->down(x, y0);
        driver->step();
        driver->move(x, y1);
        driver->step();
        driver->up(x, y1);
        driver->step();
    }
    KiroMainLayer* play() { return driver->currentLayer<KiroMainLayer>(); }
    int clicks() const { return static_cast<int>(driver->effectTimes(kClick).size()); }

    KiroMenuLayer* menu_ = nullptr;
    KiroMenuCategoryLayer* page_ = nullptr;
};

TEST_F(GridTest, ThumbnailsSitInTwoColumnsOfRows185Apart) {
    struct Case {
        int level;  // whose first page is the category
        int category;
        int firstCode, count, maxScroll;
    };
    const Case cases[] = {
        {0, 1, 0, 5, 1},
        {1, 4, 15, 5, 1},
        {2, 7, 30, 10, 3},
        {10, 8, 40, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category);
        openMenu(c.level);
        EXPECT_EQ(page_->getCategoryId(), c.category);
        ASSERT_EQ(page_->getItems()->count(), static_cast<size_t>(c.count));
        EXPECT_EQ(page_->getMaxScrollDownCount(), c.maxScroll);
        for (int i = 0; i < c.count; ++i) {
            KiroMenuItem* thumb = item(static_cast<size_t>(i));
            EXPECT_EQ(thumb->getItemCode(), c.firstCode + i);
            EXPECT_EQ(thumb->getPosition(),
                      stage::Point(i % 2 == 0 ? 86 : 234, 341 - 185.0f * static_cast<float>(i / 2)))
                << "item " << i;
            EXPECT_EQ(thumb->getContentSize(), stage::Size(112, 168));
            EXPECT_EQ(thumb->getZOrder(), 1);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GridTest, ThumbnailsAreCutFromTheirCellOfTheSheet) {
    // Level 2, category 7: items 30–39 on the lv3 sheet's 9-column grid; item 39 is (0, 1).
    openMenu(2);
    for (int i = 0; i < 10; ++i) {
        const int k = i;  // code 30 + i
        stage::Rect expected(112.0f * static_cast<float>(k % 9), 168.0f * static_cast<float>(k / 9),
                             112, 168);
        EXPECT_TRUE(item(static_cast<size_t>(i))->getTextureRect().equals(expected))
            << "item " << i;
    }
    // One 16-bit sheet serves the whole page; later textures are 32-bit again.
    stage::Texture2D* sheet = item(0)->getTexture();
    ASSERT_NE(sheet, nullptr) << "thumbnail sheet missing from Resources/";
    EXPECT_EQ(sheet->getPixelFormat(), stage::Texture2D::PixelFormat::RGBA4444);
    for (size_t i = 1; i < 10; ++i) EXPECT_EQ(item(i)->getTexture(), sheet);
    EXPECT_EQ(stage::Texture2D::getDefaultAlphaPixelFormat(),
              stage::Texture2D::PixelFormat::RGBA8888);
    EXPECT_EQ(stage::TextureCache::getInstance()->textureForKey(sheet->getPath()), nullptr)
        << "the sheet is removed from the cache once the thumbnails hold it";
}

TEST_F(GridTest, BackdropSpansTheWholeScrollRange) {
    struct Case {
        int level, max;
    };
    for (const Case& c : {Case{0, 1}, Case{2, 3}}) {
        openMenu(c.level);
        stage::Sprite* backdrop = nullptr;
        for (stage::Node* child : page_->getChildren()) {
            if (child->getZOrder() == 0) backdrop = dynamic_cast<stage::Sprite*>(child);
        }
        ASSERT_NE(backdrop, nullptr);
        EXPECT_FALSE(backdrop->isVisible());
        EXPECT_TRUE(
            backdrop->getTextureRect().equals(stage::Rect(0, 0, 310, 380 + 190.0f * c.max)));
        EXPECT_EQ(backdrop->getPosition(), stage::Point(160, 240 - 95.0f * c.max));
        TearDown();
        SetUp();
    }
}

TEST_F(GridTest, TouchBandTakesTouchesFrom50To430Inclusive) {
    struct Case {
        float y;
        bool taken;
    };
    const Case cases[] = {{49, false}, {50, true}, {240, true}, {430, true}, {431, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y);
        openMenu(0);
        // x = 160 lies between the columns: no thumbnail, no bar button.
        driver->down(160, c.y);
        driver->step();
        EXPECT_EQ(page_->isTouchActive(), c.taken);
        if (c.taken) {
            EXPECT_EQ(page_->getTouchedIndex(), -1);
        }
        // A taken touch can flick; an ignored one cannot (where there is room above).
        if (c.y + 60 <= 480) {
            driver->move(160, c.y + 60);
            driver->step();
            driver->up(160, c.y + 60);
            driver->step();
            driver->runFor(0.4f);
            EXPECT_EQ(page_->getCurrentScrollDownCount(), c.taken ? 1 : 0);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GridTest, FlickThresholdIsExactly50) {
    struct Case {
        float dy;
        int scrolled;  // count after the drag, starting from one step down
    };
    const Case cases[] = {{49, 1}, {50, 2}, {120, 2}, {-49, 1}, {-50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dy " << c.dy);
        openMenu(2);
        drag(160, 200, 260);  // one step down first, so both directions can move
        driver->runFor(0.4f);
        ASSERT_EQ(page_->getCurrentScrollDownCount(), 1);
        drag(160, 240, 240 + c.dy);
        driver->runFor(0.4f);
        EXPECT_EQ(page_->getCurrentScrollDownCount(), c.scrolled);
        EXPECT_FLOAT_EQ(page_->getPosition().y, 185.0f * static_cast<float>(c.scrolled));
        TearDown();
        SetUp();
    }
}

TEST_F(GridTest, FiveItemsScrollOneStepAndTheLockIsReleasedAtTheBounds) {
    openMenu(0);
    ASSERT_EQ(page_->getMaxScrollDownCount(), 1);
    // Down on an unscrolled page: nothing moves, the lock is free at once.
    drag(160, 300, 200);
    EXPECT_FALSE(menu_->getIsLockMove());
    EXPECT_EQ(page_->getCurrentScrollDownCount(), 0);

    drag(160, 200, 300);
    EXPECT_TRUE(menu_->getIsLockMove());
    EXPECT_EQ(page_->getCurrentScrollDownCount(), 1) << "counted at once";
    driver->runFor(0.25f);
    EXPECT_TRUE(menu_->getIsLockMove()) << "locked for the 0.3 s of the scroll";
    driver->runFor(0.1f);
    EXPECT_FALSE(menu_->getIsLockMove());
    EXPECT_FLOAT_EQ(page_->getPosition().y, 185);

    // A second upward flick: the page stays, the lock is released at once.
    drag(160, 200, 300);
    EXPECT_FALSE(menu_->getIsLockMove());
    driver->runFor(0.4f);
    EXPECT_EQ(page_->getCurrentScrollDownCount(), 1);
    EXPECT_FLOAT_EQ(page_->getPosition().y, 185);

    drag(160, 300, 200);
    driver->runFor(0.4f);
    EXPECT_EQ(page_->getCurrentScrollDownCount(), 0);
    EXPECT_FLOAT_EQ(page_->getPosition().y, 0);
}

TEST_F(GridTest, TenItemsScrollThreeSteps) {
    openMenu(2);
    for (int i = 0; i < 4; ++i) {
        drag(160, 200, 300);
        driver->runFor(0.4f);
    }
    EXPECT_EQ(page_->getCurrentScrollDownCount(), 3);
    EXPECT_FLOAT_EQ(page_->getPosition().y, 555);
    // The last row is on screen now: item 8 at 341 - 4 * 185 + 555.
    EXPECT_FLOAT_EQ(page_->convertToWorldSpace(item(8)->getPosition()).y, 156);
}

TEST_F(GridTest, TouchesDuringAScrollAreIgnored) {
    openMenu(2);
    drag(160, 200, 300);
    driver->runFor(0.1f);
    ASSERT_TRUE(menu_->getIsLockMove());
    // A touch begun now neither flicks nor taps, even once the lock is free.
    driver->down(160, 200);
    driver->step();
    EXPECT_FALSE(page_->isTouchActive());
    driver->runFor(0.3f);
    driver->move(160, 300);
    driver->step();
    driver->up(160, 300);
    driver->step();
    driver->runFor(0.4f);
    EXPECT_EQ(page_->getCurrentScrollDownCount(), 1);
}

// A touch that begins in a bar is ignored for its whole life, whatever the touch before
// it left behind: it neither scrolls nor opens the fifth thumbnail, half under the bar.
TEST_F(GridTest, TouchesBeginningInABarAreIgnoredToTheirEnd) {
    openMenu(0);
    driver->tap(160, 240);  // a plain tap between the columns
    drag(160, 20, 100);     // from the bottom bar up past the flick threshold
    driver->runFor(0.4f);
    EXPECT_EQ(page_->getCurrentScrollDownCount(), 0);

    ASSERT_TRUE(item(4)->containsWorldPoint(stage::Point(86, 60)));
    ASSERT_TRUE(item(4)->containsWorldPoint(stage::Point(86, 40)));
    driver->down(86, 60);  // thumbnail 4, in the band ...
    driver->step();
    driver->up(234, 60);  // ... lifted beside it: opens nothing
    driver->step();
    driver->tap(86, 40);  // thumbnail 4 again, in the bar
    driver->runFor(1.0f);
    EXPECT_FALSE(page_->isTapLocked());
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(play(), nullptr);
}

TEST_F(GridTest, FlickThatStartsOnAThumbnailDoesNotOpenIt) {
    openMenu(0);
    driver->down(86, 341);
    driver->step();
    EXPECT_EQ(page_->getTouchedIndex(), 0);
    driver->move(86, 401);
    driver->step();
    // The finger comes back and lifts on the same thumbnail, which has only begun to move.
    driver->move(86, 341);
    driver->step();
    ASSERT_TRUE(item(0)->containsWorldPoint(stage::Point(86, 341)));
    driver->up(86, 341);
    driver->step();
    driver->runFor(1.0f);
    EXPECT_FALSE(page_->isTapLocked());
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(page_->getCurrentScrollDownCount(), 1);
}

TEST_F(GridTest, TouchThatEndsOnAnotherThumbnailOpensNothing) {
    openMenu(0);
    driver->down(86, 341);
    driver->step();
    driver->move(160, 345);
    driver->step();
    driver->up(234, 341);
    driver->step();
    driver->runFor(1.0f);
    EXPECT_FALSE(page_->isTapLocked());
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(play(), nullptr);
}

TEST_F(GridTest, OverlapBetweenRowsGoesToTheUpperThumbnail) {
    openMenu(0);
    // Rows are 185 apart and touch areas 198 high: the areas of items 0 and 2 share
    // y = 242 to 255 in the left column.
    for (float y : {242.0f, 248.0f, 255.0f}) {
        EXPECT_TRUE(item(0)->containsWorldPoint(stage::Point(86, y))) << y;
        EXPECT_TRUE(item(2)->containsWorldPoint(stage::Point(86, y))) << y;
    }
    EXPECT_FALSE(item(0)->containsWorldPoint(stage::Point(86, 241)));
    EXPECT_FALSE(item(2)->containsWorldPoint(stage::Point(86, 256)));

    const float tapTime = driver->now();
    driver->tap(86, 248);
    EXPECT_TRUE(page_->isTapLocked());
    EXPECT_EQ(clicks(), 1);
    driver->runUntil(tapTime + 0.6f);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getItemCode(), 0);
    EXPECT_EQ(play()->getCategoryId(), 1);
    EXPECT_EQ(play()->getLevel(), 0);
    EXPECT_EQ(play()->getFixedLevel(), -1);
}

TEST_F(GridTest, TapStopsTheThemeBlinksAndOpensThePictureAfterHalfASecond) {
    openMenu(1);
    const float tapTime = driver->now();
    driver->tap(234, 156);  // item 3 of category 4: code 18
    EXPECT_EQ(driver->countMusic(stage::AudioEvent::MusicOp::Stop), 1);
    EXPECT_FLOAT_EQ(KiroSoundManager::instance()->getBackgroundMusicVolume(), 1.0f);
    // Nothing of the menu stays cached; the picture's first images may be made already.
    stage::TextureCache* cache = stage::TextureCache::getInstance();
    size_t made = 0;
    for (const std::string& file : KiroMainLayer::entryImageFiles(18))
        if (cache->textureForKey(file)) ++made;
    EXPECT_EQ(cache->getTextureCount(), made);
    driver->runUntil(tapTime + 0.45f);
    EXPECT_EQ(play(), nullptr);
    EXPECT_EQ(driver->countSounds(stage::AudioEvent::Kind::EffectUnload, "kiro_buttonclick.mp3"),
              0);
    driver->runUntil(tapTime + 0.6f);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getItemCode(), 18);
    EXPECT_EQ(play()->getCategoryId(), 4);
    EXPECT_EQ(play()->getLevel(), 1);
    EXPECT_GE(driver->countSounds(stage::AudioEvent::Kind::EffectUnload, "kiro_buttonclick.mp3"),
              1);
}

TEST_F(GridTest, SecondTapWithinHalfASecondOpensNothingNew) {
    openMenu(0);
    driver->tap(86, 341);
    driver->runFor(0.2f);
    driver->tap(234, 341);
    EXPECT_EQ(clicks(), 1);
    driver->runFor(1.5f);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getItemCode(), 0);
}

TEST_F(GridTest, FixedLevelTravelsOnToPlay) {
    startScene(KiroMenuLayer::sceneWithLevel(7, 7));
    driver->runFor(0.1f);
    driver->tap(86, 341);
    driver->runFor(0.6f);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getItemCode(), 20);
    EXPECT_EQ(play()->getCategoryId(), 5);
    EXPECT_EQ(play()->getLevel(), 7);
    EXPECT_EQ(play()->getFixedLevel(), 7);
}

TEST_F(GridTest, ConvertDividesTouchPointsByTheMenuScale) {
    KiroMenuLayer* menu = KiroMenuLayer::create();
    ASSERT_NE(menu, nullptr);
    KiroMenuCategoryLayer* page = KiroMenuCategoryLayer::create();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->initWithCategoryId(1));
    menu->addChild(page);
    EXPECT_EQ(page->_convertTouchPointTo480x320(stage::Point(100, 200)), stage::Point(100, 200));
    menu->setScale(2.0f);
    EXPECT_EQ(page->_convertTouchPointTo480x320(stage::Point(100, 200)), stage::Point(50, 100));
    stage::AutoreleasePool::current().drain();
}

TEST_F(GridTest, ThumbnailTouchAreaIsGrownBy15OnEverySideEdgesIncluded) {
    KiroMenuItem* item = KiroMenuItem::createItem(nullptr, stage::Rect(0, 0, 112, 168));
    ASSERT_NE(item, nullptr);
    item->setPosition(100, 200);
    struct Case {
        float dx, dy;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true},      {71, 0, true},      {-71, 0, true},    {0, 99, true},
        {0, -99, true},    {71, 99, true},     {71.5f, 0, false}, {-71.5f, 0, false},
        {0, 99.5f, false}, {0, -99.5f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item->containsWorldPoint(stage::Point(100 + c.dx, 200 + c.dy)), c.inside)
            << c.dx << "," << c.dy;
        stage::Touch* touch = stage::Touch::create();
        touch->setTouchInfo(0, stage::Point(100 + c.dx, 200 + c.dy));
        EXPECT_EQ(item->containsTouchLocationItem(touch), c.inside);
    }
    EXPECT_FALSE(item->containsTouchLocationItem(nullptr));
    stage::AutoreleasePool::current().drain();
}

}  // namespace
