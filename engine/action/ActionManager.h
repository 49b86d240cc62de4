#pragma once

#include <cstddef>
#include <vector>

namespace stage {

class Action;
class Node;

// Runs actions on their target nodes, one step per tick. Retains each action
// and its target while the action runs. Pausing a target holds the actions it
// has at that moment; actions added later run. GL thread only.
class ActionManager {
  public:
    // The action manager of the main loop, which the director ticks every frame.
    static ActionManager* getMain();

    ActionManager() = default;
    ~ActionManager();

    // Starts action on target; a paused action waits for resumeTarget.
    void addAction(Action* action, Node* target, bool paused);
    // Removes (and stops) one action.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // Removes the first action of the target with this tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    // Holds the actions the target has now.
    void pauseTarget(Node* target);
    // Releases every held action of the target.
    void resumeTarget(Node* target);
    // True while any action of the target is held.
    bool isTargetPaused(Node* target) const;

    // Advances every running action by dt seconds; finished actions are removed.
    void update(float dt);

  private:
    struct Running {
        Action* action;
        Node* target;
        bool paused;
    };
    long indexOf(const Action* action) const;
    void removeAt(size_t index);

    // In the order the actions were added.
    std::vector<Running> running_;
};

}  // namespace stage
