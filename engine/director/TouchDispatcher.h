#pragma once

#include <map>
#include <vector>

#include "engine/core/TouchDelegate.h"

namespace stage {

class Layer;
class Menu;
class Node;
class Touch;

// Hands touches to the running scene: touch-enabled running menus first,
// front-most (drawn last) first; a menu that claims a touch at its start keeps it to the end and
// layers never see it. The other touches go, as one set per phase, to every touch-enabled running
// layer, front-most first. Nothing is dispatched while a transition runs. The GLView calls it with
// touches in design points. GL thread only.
class TouchDispatcher : public TouchDelegate {
  public:
    TouchDispatcher() = default;
    ~TouchDispatcher();

    void touchesBegan(const std::vector<Touch*>& touches) override;
    void touchesMoved(const std::vector<Touch*>& touches) override;
    void touchesEnded(const std::vector<Touch*>& touches) override;
    void touchesCancelled(const std::vector<Touch*>& touches) override;

    // Switches dispatch off and on (on by default).
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }
    // Forgets every claimed touch (the director's purge).
    void reset();

  private:
    enum class Phase { Moved, Ended, Cancelled };
    void dispatchFollowUp(Phase phase, const std::vector<Touch*>& touches);
    bool canDispatch() const;
    // Menus and touch-enabled layers of the running scene, front-most first.
    static void collectHandlers(Node* node, std::vector<Menu*>& menus, std::vector<Layer*>& layers);

    bool dispatchEvents_ = true;
    // Touch id -> the menu that claimed it (retained).
    std::map<int, Menu*> claims_;
};

}  // namespace stage
