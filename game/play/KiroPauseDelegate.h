#pragma once

// What the pause dialog reports to the screen that opened it.
class KiroPauseDelegate {
  public:
    virtual ~KiroPauseDelegate() = default;
    // Close or No: play goes on.
    virtual void dismissPauseWithCancel() = 0;
    // Yes: leave play for the level menu.
    virtual void dismissPauseWithReturn() = 0;
};
