/*
 * Implements the base of the scene tree: child ownership, the stage lifecycle, transforms and the
 * drawing walk. A parent holds one reference to each child, while the child's pointer back to its
 * parent is not counted. The running flag links the parts: adding to a running parent enters the
 * child at once, removing from one exits it, and actions or schedules started on a node that is
 * not running begin paused. Position, scale and rotation setters only store values, since matrices
 * are computed on demand. Child order is repaired lazily, when the ordered list is next asked for.
 */
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/RefPtr.h"
#include "engine/core/GLThread.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"

namespace stage {

namespace {
// Insertion counter, so children of equal z keep the order they were added in.
unsigned nextOrderOfArrival = 1;

// Lifecycle call-backs may add or remove children, which would invalidate iterators over the live
// vector. The copy also holds a reference to each node, so a child removed midway can still be
// tested for its parent.
std::vector<RefPtr<Node>> retainedCopy(const std::vector<Node*>& nodes) {
    return std::vector<RefPtr<Node>>(nodes.begin(), nodes.end());
}
}  // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

// A child may outlive its parent when something else retains it, so its parent pointer is cleared
// before the reference is dropped. No exit call-backs or cleanup run here.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::init() {
    return true;
}

void Node::setPosition(const Point& position) {
    position_ = position;
}

void Node::setAnchorPoint(const Point& anchor) {
    anchorPoint_ = anchor;
}

// Converts the fractional anchor to points: an anchor of (0.5, 0.5) on a 200 by 100 node gives
// (100, 50).
Point Node::getAnchorPointInPoints() const {
    return Point(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}

float Node::getScale() const {
    return scaleX_;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

void Node::setVisible(bool visible) {
    visible_ = visible;
}

void Node::setOpacity(unsigned char opacity) {
    opacity_ = opacity;
}

// Climbs the tree for as long as each parent cascades; the first one that does not counts as 255.
// With opacity 128 under a cascading parent displayed at 128, the result is 128 * 128 / 255 = 64,
// rounded down. It must agree with the value visit computes on the way down.
unsigned char Node::getDisplayedOpacity() const {
    unsigned parentOpacity = 255;
    if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->getDisplayedOpacity();
    return static_cast<unsigned char>(opacity_ * parentOpacity / 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

// With a parent, the change goes through reorderChild so that the sibling list is marked for
// sorting. Without one, the value is kept and used by the addChild overload that takes no z.
void Node::setZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : -1);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    STAGE_ASSERT_GL_THREAD();
    // A child that already has a parent is refused, not moved, so it must be removed from the old
    // parent first.
    if (!child || child == this || child->parent_) {
#ifndef NDEBUG
        if (child && child->parent_)
            fprintf(stderr, "stage: addChild of a node that has a parent\n");
#endif
        return;
    }
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = nextOrderOfArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    // Runs last, when the child is fully linked, so its call-backs can already use its parent, z
    // order and tag.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    STAGE_ASSERT_GL_THREAD();
    // Keep the child alive through its exit call-backs.
    RefPtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, a child that was running keeps its actions and schedules paused by onExit,
    // and they resume when it enters again.
    if (cleanup) child->cleanup();
    auto it = std::find(children_.begin(), children_.end(), child);
    // In that case the nested removal has already dropped the parent's reference, and releasing
    // again would unbalance the count.
    if (it == children_.end()) return;  // removed by its own call-backs
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    auto children = retainedCopy(children_);
    // The parent check skips children that an earlier sibling's call-backs have already removed.
    for (auto& child : children)
        if (child->parent_ == this) detachChild(child.get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    STAGE_ASSERT_GL_THREAD();
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    // A fresh arrival number puts the child after its siblings of equal z, even when its z has not
    // changed.
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenDirty_ = true;
}

// Searches direct children only and takes the first match in the current storage order, which may
// not be sorted yet, so tags should be unique among siblings.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// Callable from const getters because the list and its dirty flag are mutable; the set of children
// stays the same and only their order changes.
void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::onEnter() {
    STAGE_ASSERT_GL_THREAD();
    // Set before the walk, so a child added by a call-back during it is entered by addChild. The
    // running check below then keeps a child that was removed and added again from entering twice.
    running_ = true;
    for (auto& child : retainedCopy(getChildren()))
        if (child->parent_ == this && !child->running_) child->onEnter();
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    for (auto& child : retainedCopy(getChildren()))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (auto& child : retainedCopy(getChildren()))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    STAGE_ASSERT_GL_THREAD();
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a node added to this one during the walk is not
    // entered.
    running_ = false;
    for (auto& child : retainedCopy(getChildren()))
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    STAGE_ASSERT_GL_THREAD();
    stopAllActions();
    unscheduleAllSelectors();
    for (auto& child : retainedCopy(getChildren()))
        if (child->parent_ == this) child->cleanup();
}

Action* Node::runAction(Action* action) {
    STAGE_ASSERT_GL_THREAD();
    if (!action) return nullptr;
    // A node off the stage holds its actions until it enters.
    ActionManager::getMain()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    ActionManager::getMain()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    ActionManager::getMain()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    ActionManager::getMain()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return ActionManager::getMain()->getActionByTag(tag, const_cast<Node*>(this));
}

unsigned Node::numberOfRunningActions() const {
    return ActionManager::getMain()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::schedule(SEL_Schedule selector) {
    schedule(selector, 0);
}

void Node::schedule(SEL_Schedule selector, float interval) {
    Scheduler::getMain()->scheduleSelector(selector, this, interval, !running_);
}

void Node::scheduleOnce(SEL_Schedule selector, float delay) {
    Scheduler::getMain()->scheduleSelector(selector, this, 0, 0, delay, !running_);
}

void Node::unschedule(SEL_Schedule selector) {
    Scheduler::getMain()->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() {
    Scheduler::getMain()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    Scheduler::getMain()->pauseTarget(this);
    ActionManager::getMain()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Scheduler::getMain()->resumeTarget(this);
    ActionManager::getMain()->resumeTarget(this);
}

AffineTransform Node::nodeToParentTransform() const {
    Point anchor = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // Scenes and layers put their origin, not their anchor, at the position.
    if (ignoreAnchor_) {
        // Adding the anchor here cancels its subtraction below for an unscaled, unrotated node,
        // whose origin then lands on the position. Scale and rotation still pivot on the anchor.
        x += anchor.x;
        y += anchor.y;
    }
    // Clockwise degrees: a positive rotation turns +x towards -y.
    float radians = -rotation_ * 3.14159265358979f / 180.0f;
    float c = std::cos(radians), s = std::sin(radians);
    if (rotation_ == 0) c = 1, s = 0;
    // At 90 degrees and scale 1, c is 0 and s is -1, so a = 0 and b = -1: the point (1, 0) maps to
    // (0, -1), a clockwise turn with y pointing up.
    float a = c * scaleX_, b = s * scaleX_, cc = -s * scaleY_, d = c * scaleY_;
    // Scale and rotate about the anchor point.
    float tx = x - (a * anchor.x + cc * anchor.y);
    // The offset makes the anchor land exactly on (x, y). With position (100, 50), anchor (20, 10)
    // and scale 2, it is (60, 30), and 2 * 20 + 60 gives back 100.
    float ty = y - (b * anchor.x + d * anchor.y);
    return AffineTransform::make(a, b, cc, d, tx, ty);
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The node's own transform applies first, then each ancestor's outwards; swapping the order
    // would give a different matrix.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Point();
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Point();
}

// Transforms all four corners, since rotation can make any of them the extreme one. A 100 by 40
// node turned 90 degrees yields a box 40 wide and 100 high. Children outside the content size are
// not counted.
Rect Node::boundingBox() const {
    AffineTransform t = nodeToParentTransform();
    Point corners[4] = {t.apply(Point(0, 0)), t.apply(Point(contentSize_.width, 0)),
                        t.apply(Point(0, contentSize_.height)),
                        t.apply(Point(contentSize_.width, contentSize_.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform,
                 unsigned char parentOpacity) {
    // Hiding a node skips its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    AffineTransform world = nodeToParentTransform().concat(parentTransform);
    auto displayed = static_cast<unsigned char>(opacity_ * parentOpacity / 255u);
    // Only a cascading node hands its opacity down.
    unsigned char passed = cascadeOpacity_ ? displayed : 255;

    // Drawing runs no game code, so the tree cannot change while it is walked; no copy
    // of the children is needed on this per-frame path (the lifecycle walks keep one).
    const auto& children = getChildren();
    size_t i = 0;
    // Relies on the sorted order: the loop stops at the first child with z of 0 or more, and the
    // loop after draw continues from the same index, so each child is visited once.
    for (; i < children.size() && children[i]->zOrder_ < 0; ++i)
        children[i]->visit(renderer, world, passed);
    draw(renderer, world, displayed);
    for (; i < children.size(); ++i) children[i]->visit(renderer, world, passed);
}

void Node::draw(Renderer&, const AffineTransform&, unsigned char) {}

std::string Node::getClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied into a string and then
    // freed. If demangling fails, the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Without namespaces (but keep template arguments whole).
    size_t cut = name.find('<');
    // Searching backwards from the first '<' ignores scopes inside template arguments:
    // "stage::Foo<stage::Bar>" becomes "Foo<stage::Bar>".
    size_t scope = name.rfind("::", cut == std::string::npos ? std::string::npos : cut);
    if (scope != std::string::npos) name = name.substr(scope + 2);
    return name;
}

}  // namespace stage
