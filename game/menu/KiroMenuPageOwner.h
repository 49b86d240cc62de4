#pragma once

// What a page of the level menu (KiroMenuCategoryLayer) asks of the menu it sits on;
// KiroMenuLayer implements it and hands itself to each page it makes. GL thread only.
class KiroMenuPageOwner {
  public:
    virtual ~KiroMenuPageOwner() = default;

    // True while a page slide or a grid scroll runs anywhere on the menu.
    virtual bool getIsLockMove() const = 0;
    virtual void setIsLockMove(bool lock) = 0;
    // Marks the menu as being left; false when it already is.
    virtual bool beginLeaving() = 0;
    virtual void stopTheme() = 0;
    virtual void unLoadSounds() = 0;
    virtual int getLevel() const = 0;
    virtual int getFixedLevel() const = 0;
};
