#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace stage {

class Action;
class Touch;
class Renderer;

// Base of the scene graph: transform, children ordered by z then insertion,
// stage lifecycle, actions and schedules. GL thread only (debug builds check the child
// changes, entering and leaving the stage, cleanup and runAction).
class Node : public Ref {
  public:
    static Node* create();
    ~Node() override;
    virtual bool init();

    // Transform. Rotation is in degrees, clockwise.
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return position_; }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return anchorPoint_; }
    Point getAnchorPointInPoints() const;
    // Scenes and layers place their origin, not their anchor, at the position.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    float getScale() const;  // scale x (callers use it where x and y agree)
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // Opacity 0–255 and colour. Only drawing nodes (sprites, colour layers, labels)
    // show them; a node with cascading opacity (menus, menu items) passes its
    // opacity on to its children when they draw.
    virtual void setOpacity(unsigned char opacity);
    unsigned char getOpacity() const { return opacity_; }
    unsigned char getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(int z);

    // Children.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void reorderChild(Node* child, int zOrder);
    Node* getChildByTag(int tag) const;
    // Children in drawing order (z, then insertion).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // Stage lifecycle; overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Actions (run through the director's action manager).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // Schedules (run through the director's scheduler); this node is the target.
    void schedule(SEL_Schedule selector);
    void schedule(SEL_Schedule selector, float interval);
    void scheduleOnce(SEL_Schedule selector, float delay);
    void unschedule(SEL_Schedule selector);
    void unscheduleAllSelectors();
    // Holds the actions and schedules this node has now; ones added later run.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Space conversions.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // Relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;
    // Content rectangle in the parent's space.
    Rect boundingBox() const;

    // Drawing: visit sorts children, draws those below z 0, itself, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                       unsigned char parentOpacity);
    virtual void draw(Renderer& renderer, const AffineTransform& worldTransform,
                      unsigned char displayedOpacity);

    // Class name for dumps and traces (demangled, without namespace).
    std::string getClassName() const;

  protected:
    Node();

  private:
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, bool cleanup);

    Point position_;
    Point anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true, ignoreAnchor_ = false, running_ = false, cascadeOpacity_ = false;
    unsigned char opacity_ = 255;
    Color3B color_;
    int tag_ = -1, zOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
};

}  // namespace stage
