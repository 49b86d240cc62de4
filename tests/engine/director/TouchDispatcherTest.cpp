// Touch dispatch: menus claim touches that begin on their items and swallow them,
// front-most menu first; the rest reach touch-enabled layers as sets.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "support/DirectorTest.h"

using namespace stage;

namespace {

// Target of the menu items. It collects the tags of the items that fired, in order, so one handler
// can serve several items and show which one won.
class Handler : public Ref {
  public:
    // The cast is unchecked, so this may only be the call-back of senders that are nodes, as menu
    // items are.
    void pressed(Ref* sender) { fired.push_back(static_cast<Node*>(sender)->getTag()); }
    std::vector<int> fired;
};

// Turns each dispatcher call into one string, which lets a test compare phase, grouping and order
// at once.
class RecordingLayer : public Layer {
  public:
    static RecordingLayer* create() {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    void touchesBegan(const TouchList& touches) override { record("began", touches); }
    void touchesMoved(const TouchList& touches) override { record("moved", touches); }
    void touchesEnded(const TouchList& touches) override { record("ended", touches); }
    std::vector<std::string> seen;

  private:
    // Fingers 2 and 3 beginning in one call give "began 2 3"; two separate calls would give two
    // entries.
    void record(const std::string& phase, const TouchList& touches) {
        std::string entry = phase;
        for (Touch* t : touches) entry += " " + std::to_string(t->getID());
        seen.push_back(entry);
    }
};

class TouchDispatcherTest : public kirotest::DirectorTest {
  protected:
    // The base class purges the director first, so the scene must be set up after it. The step at
    // the end puts the scene on the stage before a test sends touches.
    void SetUp() override {
        DirectorTest::SetUp();
        handler = RefPtr<Handler>(new Handler());
        // A new object starts with a count of one and the RefPtr adds its own. Dropping the first
        // leaves the RefPtr as the fixture's only reference.
        handler->release();
        scene = Scene::create();
        layer = RecordingLayer::create();
        scene->addChild(layer);
        director()->runWithScene(scene);
        driver->step();
    }
    // An item of 40 x 40 points centred on (x, y), tagged.
    MenuItem* item(int tag, float x, float y) {
        MenuItem* i = MenuItem::create(handler.get(), STAGE_MENU(Handler::pressed));
        i->setContentSize(Size(40, 40));
        i->setPosition(Point(x, y));
        i->setTag(tag);
        return i;
    }
    // Returns the same Touch object for an id until the id is erased from the map, so begin, move
    // and end of one finger share an object and only its position changes. The map owns it; the
    // pointer is borrowed.
    Touch* touch(int id, float x, float y) {
        auto it = touches.find(id);
        if (it == touches.end()) it = touches.emplace(id, RefPtr<Touch>(Touch::create())).first;
        it->second->setTouchInfo(id, Point(x, y));
        return it->second.get();
    }
    TouchDispatcher* dispatcher() { return director()->getTouchDispatcher(); }
    void tap(float x, float y) {
        dispatcher()->touchesBegan({touch(1, x, y)});
        dispatcher()->touchesEnded({touch(1, x, y)});
        // Forgetting the finger makes the next tap start with a new Touch.
        touches.erase(1);
    }

    RefPtr<Handler> handler;
    Scene* scene = nullptr;
    RecordingLayer* layer = nullptr;
    std::map<int, RefPtr<Touch>> touches;
};

}  // namespace

TEST_F(TouchDispatcherTest, MenuClaimsTouchesOnShownEnabledItemsOnly) {
    struct Case {
        std::string name;
        // The holder sits between scene and menu, so an ancestor of the menu can be hidden while
        // the recording layer, a direct child of the scene, stays visible.
        std::function<void(Node* holder, Menu* menu, MenuItem* item)> setUp;
        bool claimed;
    };
    const std::vector<Case> cases = {
        {"on the item", [](Node*, Menu*, MenuItem*) {}, true},
        {"hidden menu", [](Node*, Menu* m, MenuItem*) { m->setVisible(false); }, false},
        {"hidden ancestor", [](Node* h, Menu*, MenuItem*) { h->setVisible(false); }, false},
        {"hidden item", [](Node*, Menu*, MenuItem* i) { i->setVisible(false); }, false},
        {"disabled item", [](Node*, Menu*, MenuItem* i) { i->setEnabled(false); }, false},
        {"disabled menu", [](Node*, Menu* m, MenuItem*) { m->setEnabled(false); }, false},
        {"menu with touch disabled", [](Node*, Menu* m, MenuItem*) { m->setTouchEnabled(false); },
         false},
        {"menu off the stage", [](Node*, Menu* m, MenuItem*) { m->removeFromParent(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handler->fired.clear();
        layer->seen.clear();
        Node* holder = Node::create();
        scene->addChild(holder);
        MenuItem* i = item(7, 100, 100);
        Menu* menu = Menu::create({i});
        holder->addChild(menu);
        // Runs after everything is attached, because the last case takes the menu off its parent.
        c.setUp(holder, menu, i);

        // Off centre but inside the item, which covers 80 to 120 on both axes.
        tap(110, 90);
        // A tap goes to one side only: either the item fires and the layer sees nothing, or the
        // layer gets both phases and nothing fires.
        EXPECT_EQ(handler->fired, c.claimed ? std::vector<int>{7} : std::vector<int>{});
        EXPECT_EQ(layer->seen, c.claimed ? std::vector<std::string>{}
                                         : (std::vector<std::string>{"began 1", "ended 1"}));
        scene->removeChild(holder);
    }
}

TEST_F(TouchDispatcherTest, FrontMostMenuWins) {
    struct Case {
        std::string name;
        int zFirst, zSecond;
        int expected;
    };
    for (const Case& c : std::vector<Case>{{"same z: added last", 0, 0, 2},
                                           {"higher z, added first", 5, 0, 1},
                                           {"negative z behind", 0, -1, 1}}) {
        SCOPED_TRACE(c.name);
        handler->fired.clear();
        Menu* first = Menu::create({item(1, 100, 100)});
        // The items cover x from 80 to 120 and from 90 to 130. The tap at 105 lies in both, so
        // only the menu order decides.
        Menu* second = Menu::create({item(2, 110, 100)});
        scene->addChild(first, c.zFirst);
        scene->addChild(second, c.zSecond);
        tap(105, 100);
        // Exactly one tag is expected, so the menu behind must not fire as well.
        EXPECT_EQ(handler->fired, std::vector<int>{c.expected});
        first->removeFromParent();
        second->removeFromParent();
    }
}

TEST_F(TouchDispatcherTest, ItemFiresOnlyWhenReleasedInside) {
    // One menu serves all the cases. Each must end its touch, or the menu would still be tracking
    // it when the next begins.
    scene->addChild(Menu::create({item(1, 100, 100)}));
    struct Case {
        std::string name;
        std::vector<Point> moves;
        Point end;
        bool fires;
    };
    // The item covers 80 to 120 on both axes, so (101, 99) is inside and a coordinate of 200 is
    // outside.
    const std::vector<Case> cases = {
        {"released inside", {}, Point(100, 100), true},
        {"released outside", {}, Point(200, 100), false},
        {"out and back in", {Point(200, 100), Point(101, 99)}, Point(101, 99), true},
        {"moved out, no move back", {Point(200, 200)}, Point(200, 200), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handler->fired.clear();
        layer->seen.clear();
        dispatcher()->touchesBegan({touch(3, 100, 100)});
        for (const Point& p : c.moves) dispatcher()->touchesMoved({touch(3, p.x, p.y)});
        EXPECT_TRUE(handler->fired.empty()) << "nothing fires before the end";
        // The position at the end decides, even without a move before it: the second case goes
        // straight from 100 to 200 and must not fire.
        dispatcher()->touchesEnded({touch(3, c.end.x, c.end.y)});
        touches.erase(3);
        EXPECT_EQ(handler->fired.size(), c.fires ? 1u : 0u);
        // The claim made at the beginning lasts until the end, also while the finger is outside
        // the item.
        EXPECT_TRUE(layer->seen.empty()) << "a claimed touch never reaches layers";
    }
}

TEST_F(TouchDispatcherTest, UnclaimedTouchesReachLayersAsSets) {
    scene->addChild(Menu::create({item(1, 100, 100)}));
    RecordingLayer* front = RecordingLayer::create();
    scene->addChild(front, 3);
    RecordingLayer* disabled = RecordingLayer::create();
    // Added with the highest z, so this also shows that a disabled layer in front does not keep
    // touches from those behind it.
    disabled->setTouchEnabled(false);
    scene->addChild(disabled, 4);

    // Finger 1 lands on the item, fingers 2 and 3 elsewhere.
    dispatcher()->touchesBegan({touch(1, 100, 100), touch(2, 10, 10), touch(3, 300, 400)});
    // Finger 3 is left out of this set because it did not move, which is why "moved" lists finger
    // 2 alone.
    dispatcher()->touchesMoved({touch(1, 101, 100), touch(2, 12, 10)});
    dispatcher()->touchesEnded({touch(1, 101, 100), touch(2, 12, 10), touch(3, 300, 400)});
    const std::vector<std::string> expected = {"began 2 3", "moved 2", "ended 2 3"};
    // Unlike menus, layers do not swallow touches: both enabled layers see the same sets, each
    // with the claimed finger 1 taken out.
    EXPECT_EQ(front->seen, expected);
    EXPECT_EQ(layer->seen, expected);
    EXPECT_TRUE(disabled->seen.empty());
    EXPECT_EQ(handler->fired, std::vector<int>{1});
}

TEST_F(TouchDispatcherTest, MenuTracksOneTouchAtATime) {
    scene->addChild(Menu::create({item(1, 100, 100)}));
    dispatcher()->touchesBegan({touch(1, 100, 100)});
    dispatcher()->touchesBegan({touch(2, 105, 100)});  // second finger on the same item
    // Finger 2 ends inside the item too, yet it must neither fire the item nor end the claim of
    // finger 1.
    dispatcher()->touchesEnded({touch(2, 105, 100)});
    EXPECT_TRUE(handler->fired.empty());
    EXPECT_EQ(layer->seen, (std::vector<std::string>{"began 2", "ended 2"}));
    dispatcher()->touchesEnded({touch(1, 100, 100)});
    EXPECT_EQ(handler->fired, std::vector<int>{1});
}

TEST_F(TouchDispatcherTest, HandlerThatRemovesItsMenuIsSafe) {
    // Holds the menu as a plain pointer, so that it adds no reference and the scene's is the last
    // one.
    struct Remover : Ref {
        Menu* menu = nullptr;
        int calls = 0;
        void pressed(Ref*) {
            ++calls;
            // This drops the last reference while the menu is still handling the touch, so the
            // dispatch must not depend on the scene keeping the menu alive.
            menu->removeFromParent();
        }
    };
    RefPtr<Remover> remover(new Remover());
    remover->release();
    MenuItem* i = MenuItem::create(remover.get(), STAGE_MENU(Remover::pressed));
    i->setContentSize(Size(40, 40));
    i->setPosition(Point(100, 100));
    remover->menu = Menu::create({i});
    scene->addChild(remover->menu);
    driver->step();  // drain the pool: only the scene holds the menu now
    tap(100, 100);
    // The second tap hits the same spot with the menu gone, so the count stays at one. The plain
    // menu pointer must not be used after the first tap.
    tap(100, 100);
    EXPECT_EQ(remover->calls, 1);
}
