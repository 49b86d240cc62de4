/*
 * Makes the node invisible whenever the action updates; without a target nothing happens.
 */
#include "engine/action/Hide.h"

#include "engine/scene/Node.h"

namespace stage {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float) {
    if (Node* target = getTarget()) target->setVisible(false);
}

}  // namespace stage
