/*
 * Keeps a list of action, target and paused flag, and steps it once per tick. An entry holds one
 * reference to its action and one to its target, taken in addAction and given back in removeAt,
 * which the removal methods and finished actions all go through. Call-backs may change the list
 * during a tick or a removal, so positions are looked up again after foreign code has run.
 */
#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace stage {

ActionManager* ActionManager::getMain() {
    static ActionManager* manager = new ActionManager();  // lives for the whole process
    return manager;
}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    // An action can be listed once only; adding it again is ignored, even for another target.
    if (!action || !target || indexOf(action) >= 0) return;
    action->retain();
    target->retain();
    running_.push_back(Running{action, target, paused});
    // Started after it is listed, so code called from here already finds it. A paused action is
    // started too and just not stepped.
    action->startWithTarget(target);
}

long ActionManager::indexOf(const Action* action) const {
    for (size_t i = 0; i < running_.size(); ++i)
        if (running_[i].action == action) return static_cast<long>(i);
    return -1;
}

void ActionManager::removeAt(size_t index) {
    // Copied, because the erase below invalidates references into the list. The entry leaves
    // before stop runs, so a nested removal of the same action finds nothing and cannot release it
    // twice.
    Running entry = running_[index];
    running_.erase(running_.begin() + static_cast<long>(index));
    // Stopping lets an action restore what it changed only for its run (blink, animate).
    entry.action->stop();
    entry.action->release();
    // Released last, since stop may still use the target.
    entry.target->release();
}

void ActionManager::removeAction(Action* action) {
    long index = indexOf(action);
    if (index >= 0) removeAt(static_cast<size_t>(index));
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (size_t i = running_.size(); i-- > 0;) {
        // Walking backwards keeps the remaining indices valid after an erase; the bound is tested
        // again because stop may have removed further entries.
        if (i < running_.size() && running_[i].target == target) removeAt(i);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].target == target && running_[i].action->getTag() == tag) {
            removeAt(i);
            return;
        }
    }
}

void ActionManager::removeAllActions() {
    while (!running_.empty()) removeAt(running_.size() - 1);
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    for (const auto& entry : running_)
        if (entry.target == target && entry.action->getTag() == tag) return entry.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    unsigned count = 0;
    for (const auto& entry : running_)
        if (entry.target == target) ++count;
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    for (auto& entry : running_)
        if (entry.target == target) entry.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (auto& entry : running_)
        if (entry.target == target) entry.paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    for (const auto& entry : running_)
        if (entry.target == target && entry.paused) return true;
    return false;
}

void ActionManager::update(float dt) {
    // Actions added during this tick start stepping with the next one; the copy keeps
    // every action alive while call-backs add or remove actions.
    std::vector<Action*> ticking;
    ticking.reserve(running_.size());
    for (const auto& entry : running_) {
        if (entry.paused) continue;
        entry.action->retain();
        ticking.push_back(entry.action);
    }
    for (Action* action : ticking) {
        long index = indexOf(action);
        // An earlier action in this tick may have removed or paused this one.
        if (index >= 0 && !running_[static_cast<size_t>(index)].paused) {
            action->step(dt);
            // The step may have removed this action or shifted its position, so the old index is
            // no longer usable.
            index = indexOf(action);
            if (index >= 0 && action->isDone()) removeAt(static_cast<size_t>(index));
        }
        // Gives back the tick's own reference, which may be the last one.
        action->release();
    }
}

}  // namespace stage
