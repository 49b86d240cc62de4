// Menu items: touch rectangles, sprite images by state, toggles and labels.

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"
#include "support/DirectorTest.h"

using namespace stage;

namespace {

// Records the sender of every call in order, so a test can check who called and how many times. It
// keeps plain pointers and takes no reference to the senders.
class Handler : public Ref {
  public:
    void pressed(Ref* sender) { senders.push_back(sender); }
    std::vector<Ref*> senders;
};

// The sprite gets no image, only a texture rectangle at the origin; that gives it the size which
// the items below take over as their content size.
Sprite* blank(float w, float h) {
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    return s;
}

class MenuItemTest : public kirotest::DirectorTest {};

}  // namespace

TEST_F(MenuItemTest, RectIsTheContentSizeAroundTheAnchor) {
    struct Case {
        Point position, anchor;
        Size size;
        Rect expected;
    };
    // The expected origin is the position minus the anchor times the size: in the first row 100 -
    // 0.5 * 40 = 80 and 50 - 0.5 * 20 = 40. An anchor of (1, 1) puts the whole rectangle below and
    // left of the position, hence -10, -10.
    for (const Case& c :
         std::vector<Case>{{{100, 50}, {0.5f, 0.5f}, {40, 20}, Rect(80, 40, 40, 20)},
                           {{100, 50}, {0, 0}, {40, 20}, Rect(100, 50, 40, 20)},
                           {{0, 0}, {1, 1}, {10, 10}, Rect(-10, -10, 10, 10)}}) {
        MenuItem* item = MenuItem::create();
        item->setPosition(c.position);
        item->setAnchorPoint(c.anchor);
        item->setContentSize(c.size);
        EXPECT_TRUE(item->rect().equals(c.expected))
            << item->rect().origin.x << "," << item->rect().origin.y;
    }
}

TEST_F(MenuItemTest, SpriteItemShowsTheImageOfItsState) {
    Sprite* normal = blank(60, 30);
    Sprite* selected = blank(70, 40);
    Sprite* disabled = blank(50, 20);
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(item->getContentSize(), Size(60, 30)) << "the normal image's size";
    struct Case {
        std::string name;
        bool enabled, pressed;
        Sprite* shown;
    };
    // One item goes through all the rows, so each row sets both flags and leaves nothing over from
    // the row before. The last row settles the precedence: disabled wins over pressed.
    for (const Case& c : std::vector<Case>{{"normal", true, false, normal},
                                           {"pressed", true, true, selected},
                                           {"disabled", false, false, disabled},
                                           {"disabled and pressed", false, true, disabled}}) {
        SCOPED_TRACE(c.name);
        item->setEnabled(c.enabled);
        c.pressed ? item->selected() : item->unselected();
        for (Sprite* image : {normal, selected, disabled})
            EXPECT_EQ(image->isVisible(), image == c.shown);
    }
    // Without a selected image the normal one stays while pressed.
    Sprite* only = blank(10, 10);
    MenuItemSprite* single = MenuItemSprite::create(only, nullptr);
    single->selected();
    EXPECT_TRUE(only->isVisible());
}

TEST_F(MenuItemTest, ActivateCallsTheTargetOnlyWhenEnabled) {
    RefPtr<Handler> handler(new Handler());
    // The new object starts with one reference and the RefPtr adds its own; this drops the first,
    // so the handler goes when the RefPtr does.
    handler->release();
    MenuItem* item = MenuItem::create(handler.get(), STAGE_MENU(Handler::pressed));
    item->activate();
    item->setEnabled(false);
    item->activate();
    // A single entry proves both halves: the enabled call arrived with the item as sender, and the
    // disabled one added nothing.
    EXPECT_EQ(handler->senders, std::vector<Ref*>{item});
}

TEST_F(MenuItemTest, ToggleCyclesThroughItsItems) {
    RefPtr<Handler> handler(new Handler());
    handler->release();
    MenuItem* on = MenuItemSprite::create(blank(30, 30), nullptr);
    MenuItem* off = MenuItemSprite::create(blank(40, 20), nullptr);
    MenuItemToggle* toggle =
        MenuItemToggle::create(handler.get(), STAGE_MENU(Handler::pressed), {on, off});
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize(), Size(30, 30));
    std::vector<unsigned> indices;
    // With two items the index wraps: 0 to 1, back to 0, then 1. Ending on the second item is why
    // the content size checked afterwards is 40 by 20 and no longer 30 by 30.
    for (int i = 0; i < 3; ++i) {
        toggle->activate();
        indices.push_back(toggle->getSelectedIndex());
        EXPECT_EQ(toggle->getChildrenCount(), 1u) << "only the selected item shows";
        EXPECT_EQ(toggle->getChildren()[0], toggle->getSelectedItem());
    }
    EXPECT_EQ(indices, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getContentSize(), Size(40, 20));
    EXPECT_EQ(handler->senders.size(), 3u);
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(MenuItemTest, LabelItemDarkensWhileSelected) {
    Sprite* label = blank(80, 20);
    label->setColor(Color3B(200, 100, 50));
    MenuItemLabel* item = MenuItemLabel::create(label);
    EXPECT_EQ(item->getContentSize(), Size(80, 20));
    item->selected();
    // Only a drop in red is required, so the test does not depend on how much the label darkens.
    EXPECT_LT(label->getColor().r, 200);
    item->selected();  // twice: still restores the first colour
    // A single call must undo both selections. If the second one had saved the already darkened
    // colour, that colour would come back here instead of (200, 100, 50).
    item->unselected();
    EXPECT_EQ(label->getColor(), Color3B(200, 100, 50));
}
