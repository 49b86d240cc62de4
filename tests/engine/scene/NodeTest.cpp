// The scene graph: transforms, drawing order, stage lifecycle, opacity cascade and
// class names.

#include <string>
#include <vector>

#include "engine/action/MoveBy.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/DirectorTest.h"

using namespace stage;

namespace {

// Logs its draws and lifecycle calls.
class LogNode : public Node {
  public:
    // The node starts out autoreleased, so a test that needs it past the next pool drain must
    // retain it or give it a parent. The log is borrowed and must outlive the node's calls.
    static LogNode* create(std::vector<std::string>* log, const std::string& name) {
        auto* node = new LogNode();
        node->init();
        node->log_ = log;
        node->name_ = name;
        node->autorelease();
        return node;
    }
    // Logging the name while drawing makes the log a record of drawing order. The opacity kept is
    // the one handed in by the visit, after any cascade, not the node's own setting.
    void draw(Renderer&, const AffineTransform&, unsigned char opacity) override {
        log_->push_back(name_);
        drawnOpacity = opacity;
    }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(name_ + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(name_ + " finish");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(name_ + " exit");
    }
    // Starts at 0, so a node that was never drawn cannot pass for one drawn at 128 or 255.
    unsigned char drawnOpacity = 0;

  private:
    // Not owned; draws and lifecycle calls write through it.
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class NodeTest : public kirotest::DirectorTest {
  protected:
    // Runs one drawing pass directly, without a scene or a director frame. The log is cleared
    // first so that a comparison sees this pass alone. Starting from the identity transform and
    // opacity 255 means that whatever differs in the result comes from the nodes.
    void visit(Node* root) {
        log.clear();
        root->visit(*Renderer::getInstance(), AffineTransform::identity(), 255);
    }
    LogNode* logNode(const std::string& name) { return LogNode::create(&log, name); }
    std::vector<std::string> log;
};

// The tolerance is there because rotations go through floating-point sines and cosines, which
// leave tiny remainders where the exact answer is a whole number.
void expectNear(const Point& actual, const Point& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

}  // namespace

namespace kiro_test_names {
// Lives in a named namespace so that the class name test has a qualifier to strip, besides the
// unnamed namespace around LogNode.
class KiroMainLayer : public Layer {};
}  // namespace kiro_test_names

// A local point is taken relative to the anchor, scaled, rotated and then moved to the position.
// For the 90 degree case the anchor lies at (10, 5) in the 20 x 10 node, so (20, 5) is 10 to its
// right; a clockwise quarter turn makes that 10 below, giving (100, 40).
TEST_F(NodeTest, NodeToParentTransform) {
    struct Case {
        std::string name;
        Point position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        // Changes only where the position is attached: to the node's origin instead of its anchor.
        // Scaling still happens about the anchor, so in the last case the origin lands at (0 - 50)
        // * 2 + 50 = -50 on both axes.
        bool ignoreAnchor;
        Point local, expected;
    };
    // The unequal scales in the third case catch swapped axes: x is 100 + (20 - 10) * 2 = 120 and
    // y is 50 + (10 - 5) * 3 = 65.
    const std::vector<Case> cases = {
        {"anchor at the position",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         1,
         1,
         0,
         false,
         {0, 0},
         {90, 45}},
        {"bottom-left anchor", {100, 50}, {0, 0}, {20, 10}, 1, 1, 0, false, {20, 10}, {120, 60}},
        {"scale about the anchor",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         2,
         3,
         0,
         false,
         {20, 10},
         {120, 65}},
        {"90 degrees turns clockwise",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         1,
         1,
         90,
         false,
         {20, 5},
         {100, 40}},
        {"-90 degrees turns anticlockwise",
         {100, 50},
         {0.5f, 0.5f},
         {20, 10},
         1,
         1,
         -90,
         false,
         {20, 5},
         {100, 60}},
        {"anchor ignored: origin at the position",
         {30, 40},
         {0.5f, 0.5f},
         {320, 480},
         1,
         1,
         0,
         true,
         {0, 0},
         {30, 40}},
        {"anchor ignored, scaled about the anchor",
         {0, 0},
         {0.5f, 0.5f},
         {100, 100},
         2,
         2,
         0,
         true,
         {0, 0},
         {-50, -50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(node->nodeToParentTransform().apply(c.local), c.expected);
        // The round trip checks the inverse transform against the forward one. It needs non-zero
        // scales, since a zero scale has no inverse.
        expectNear(node->convertToNodeSpace(node->convertToWorldSpace(c.local)), c.local);
    }
}

TEST_F(NodeTest, WorldTransformAndBoundingBox) {
    Node* parent = Node::create();
    parent->setPosition(Point(100, 100));
    // The parent is given no content size, so its anchor shifts nothing and a point p in it maps
    // to 100 + 2 * p on each axis.
    parent->setScale(2);
    Sprite* child = Sprite::create();
    child->setTextureRect(Rect(0, 0, 10, 20));
    child->setPosition(Point(5, 5));
    child->setRotation(90);
    parent->addChild(child);
    // The child's centre sits at parent (5, 5) = world (110, 110).
    expectNear(child->convertToWorldSpace(Point(5, 10)), Point(110, 110));
    // The AR variant measures from the anchor instead of the bottom-left corner, so the sprite's
    // centre comes out as the origin.
    expectNear(child->convertToNodeSpaceAR(Point(110, 110)), Point(0, 0));
    // Turned a quarter, the 10 x 20 sprite covers 20 x 10 of its parent.
    Rect box = child->boundingBox();
    // The box is in the parent's coordinates, before the parent's own scale applies: 20 x 10
    // around (5, 5), not 40 x 20 around (110, 110).
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
    EXPECT_NEAR(box.getMidX(), 5, 1e-3);
    EXPECT_NEAR(box.getMidY(), 5, 1e-3);
}

TEST_F(NodeTest, DrawsChildrenBelowZeroThenItselfThenTheRest) {
    LogNode* root = logNode("root");
    // The root has no parent to hold it, so the test takes its own reference and gives it back at
    // the end.
    root->retain();
    root->addChild(logNode("a+1"), 1);
    root->addChild(logNode("b-1"), -1);
    LogNode* c0 = logNode("c0");
    root->addChild(c0, 0);
    root->addChild(logNode("d0"), 0);
    root->addChild(logNode("e-5"), -5);
    LogNode* hidden = logNode("hidden");
    // A hidden node takes its whole subtree out of the drawing, so neither this child nor its
    // parent may appear in the log.
    hidden->addChild(logNode("under hidden"));
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    visit(root);
    // Siblings go by ascending z, and those with the same z keep the order they were added in,
    // which is why c0 comes before d0.
    EXPECT_EQ(log, (std::vector<std::string>{"e-5", "b-1", "root", "c0", "d0", "a+1"}));

    // Reordering moves a child behind the others of its new z.
    root->reorderChild(c0, 1);
    visit(root);
    EXPECT_EQ(log, (std::vector<std::string>{"e-5", "b-1", "root", "d0", "a+1", "c0"}));
    root->release();
}

TEST_F(NodeTest, OpacityCascadesOnlyThroughCascadingNodes) {
    Menu* menu = Menu::create();
    // The item sets no opacity of its own, so the 128 has to pass from the menu through the item
    // to reach the node below it.
    menu->setOpacity(128);
    MenuItem* item = MenuItem::create();
    menu->addChild(item);
    LogNode* inItem = logNode("in item");
    item->addChild(inItem);
    Node* plain = Node::create();
    // The node below must be drawn with neither this 50 nor the menu's 128: a node that does not
    // cascade stops both.
    plain->setOpacity(50);
    LogNode* underPlain = logNode("under plain");
    plain->addChild(underPlain);
    menu->addChild(plain);
    visit(menu);
    EXPECT_EQ(inItem->drawnOpacity, 128);
    EXPECT_EQ(inItem->getDisplayedOpacity(), 128);
    EXPECT_EQ(underPlain->drawnOpacity, 255) << "a plain node does not hand its opacity down";
}

TEST_F(NodeTest, ChildrenJoinAndLeaveTheStageWithTheirParent) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    // The scene enters the stage in a frame, not in the call above. It has to be running before
    // the parent is added, so that adding triggers the lifecycle calls at once.
    driver->step();
    LogNode* parent = logNode("parent");
    parent->addChild(logNode("child"));
    log.clear();
    scene->addChild(parent);
    // Each node logs after the base call, which passes the call on to the children.
    EXPECT_EQ(log, (std::vector<std::string>{"child enter", "parent enter", "child finish",
                                             "parent finish"}));
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());

    // Removed without cleanup, a node keeps its actions (held) and they go on when it
    // comes back; with cleanup they are gone.
    parent->runAction(MoveBy::create(1, Point(60, 0)));
    // Removal drops the scene's hold on the node, so this reference keeps it alive until it is
    // added again.
    parent->retain();
    log.clear();
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"child exit", "parent exit"}));
    driver->step(5);
    EXPECT_EQ(parent->getPosition().x, 0) << "held off the stage";
    scene->addChild(parent);
    driver->step(5);
    // 60 units in one second is one unit a frame, so five frames on the stage give 5. The five
    // frames spent off it must not count, or this would be 10.
    EXPECT_NEAR(parent->getPosition().x, 5, 1e-3);
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(parent->numberOfRunningActions(), 0u);
    parent->release();
}

TEST_F(NodeTest, ActionsOfANodeOffTheStageWaitUntilItEnters) {
    Node* node = Node::create();
    node->runAction(MoveBy::create(1, Point(60, 0)));
    driver->step(5);
    // An action on a node outside a running scene is registered but held, so the frames above move
    // nothing.
    EXPECT_EQ(node->getPosition().x, 0);
    Scene* scene = Scene::create();
    scene->addChild(node);
    director()->runWithScene(scene);
    driver->step(5);  // the scene enters in the first of these frames, which already ticks
    EXPECT_NEAR(node->getPosition().x, 5, 1e-3);
}

TEST_F(NodeTest, ClassNamesWithoutNamespace) {
    EXPECT_EQ(Node::create()->getClassName(), "Node");
    EXPECT_EQ(Sprite::create()->getClassName(), "Sprite");
    kiro_test_names::KiroMainLayer layer;
    EXPECT_EQ(layer.getClassName(), "KiroMainLayer");
    EXPECT_EQ(logNode("x")->getClassName(), "LogNode");
}

TEST_F(NodeTest, ChildrenByTagAndRemoval) {
    Node* root = Node::create();
    Node* tagged = Node::create();
    root->addChild(tagged, 0, 42);
    root->addChild(Node::create(), 0, 7);
    EXPECT_EQ(root->getChildByTag(42), tagged);
    EXPECT_EQ(tagged->getParent(), root);
    root->removeChildByTag(42);
    EXPECT_EQ(root->getChildByTag(42), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    Node* other = Node::create();
    other->addChild(tagged);
    root->addChild(tagged);  // a node has one parent; the second add is refused
    // The refused add must leave the existing parent link alone as well as the root's own list of
    // children.
    EXPECT_EQ(tagged->getParent(), other);
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
}
