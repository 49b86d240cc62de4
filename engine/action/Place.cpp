/*
 * Puts the node at a stored position in one update, with no path in between; a missing target is
 * ignored.
 */
#include "engine/action/Place.h"

#include "engine/scene/Node.h"

namespace stage {

Place* Place::create(const Point& position) {
    auto* action = new Place();
    action->position_ = position;
    action->autorelease();
    return action;
}

void Place::update(float) {
    if (Node* target = getTarget()) target->setPosition(position_);
}

}  // namespace stage
