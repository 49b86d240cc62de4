/*
 * Makes the node visible whenever the action updates; without a target nothing happens.
 */
#include "engine/action/Show.h"

#include "engine/scene/Node.h"

namespace stage {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::update(float) {
    if (Node* target = getTarget()) target->setVisible(true);
}

}  // namespace stage
