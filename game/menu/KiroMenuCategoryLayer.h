#pragma once

#include "engine/scene/Layer.h"

namespace stage {
class Array;
class Node;
}  // namespace stage

class KiroMenuPageOwner;

// One page of the level menu: the thumbnails of one category in a two-column grid,
// scrolled a row at a time by vertical flicks and opened by a tap. It is a child of
// the menu layer and shares the menu's lock move.
class KiroMenuCategoryLayer : public stage::Layer {
  public:
    static KiroMenuCategoryLayer* create();
    ~KiroMenuCategoryLayer() override;
    bool initWithCategoryId(int categoryId);

    void onEnter() override;
    void onExit() override;
    void touchesBegan(const stage::TouchList& touches) override;
    void touchesMoved(const stage::TouchList& touches) override;
    void touchesEnded(const stage::TouchList& touches) override;

    void setCurrentScrollDownCount(int count) { currentScrollDownCount_ = count; }
    int getCurrentScrollDownCount() const { return currentScrollDownCount_; }
    int getMaxScrollDownCount() const { return maxScrollDownCount_; }
    int getCategoryId() const { return categoryId_; }
    // The thumbnails (KiroMenuItem) in catalogue order.
    stage::Array* getItems() const { return items_; }
    int getTouchedIndex() const { return touchedIndex_; }
    bool isTouchActive() const { return touchActive_; }
    bool isTapLocked() const { return tapLocked_; }

    // Screen design point → the page's unscaled coordinates (divided by the menu's scale).
    stage::Point _convertTouchPointTo480x320(const stage::Point& point) const;
    // 0: no flick; 1: the finger moved up by 50 or more; 2: down by 50 or more.
    int _isFlicked(const stage::Point& point) const;
    // One row of scrolling: up shows lower rows.
    void _moveUpDown(bool up);
    // Opens the picture of thumbnail `index`.
    void _tapMenuItem(int index);

    // One row of the grid, scrolled in one step.
    static constexpr float kScrollStep = 185;
    // Vertical travel from the touch's start that makes a flick.
    static constexpr float kFlickThreshold = 50;
    // Height of the top and bottom bars, where touches are not the grid's.
    static constexpr float kBandMargin = 50;

    // The menu this page sits on (not retained: it is the page's parent); null for a page
    // on its own.
    void setOwner(KiroMenuPageOwner* owner) { owner_ = owner; }

  protected:
    KiroMenuCategoryLayer() = default;

  private:
    KiroMenuPageOwner* _menuLayer() const;
    bool _isLockMove() const;
    void _setLockMove(bool lock);
    int _itemIndexAt(const stage::Point& worldPoint) const;
    void _moveUpDownCallback();
    void _tapMenuItemCallback(stage::Node* item);

    int categoryId_ = 0;
    stage::Array* items_ = nullptr;
    stage::Point beganPoint_;
    bool touchActive_ = false;
    int maxScrollDownCount_ = 0;
    int currentScrollDownCount_ = 0;
    int touchedIndex_ = 0;
    bool tapLocked_ = false;
    // Lock move of a page that has no menu layer above it (a page on its own).
    bool ownLockMove_ = false;
    KiroMenuPageOwner* owner_ = nullptr;
};
