/*
 * Routes touches to the running scene's menus and layers, topmost first. When a touch begins, the
 * first menu that accepts it claims it; claims_ maps the touch id to that menu, retained, and
 * later phases of the touch go to it alone. Touches without a claim go as one batch to the layers
 * that are running and touch enabled. A claim ends when its touch ends or is cancelled, even while
 * dispatching is off, so a menu is not kept alive by a finished touch.
 */
#include "engine/director/TouchDispatcher.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Touch.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

namespace stage {

TouchDispatcher::~TouchDispatcher() {
    reset();
}

// The map is emptied before the releases, so a menu destroyed here cannot lead back to a
// half-cleared claims_. The menus get no touchCancelled.
void TouchDispatcher::reset() {
    std::map<int, Menu*> claims;
    claims.swap(claims_);
    for (auto& claim : claims) claim.second->release();
}

bool TouchDispatcher::canDispatch() const {
    Director* director = Director::getInstance();
    return dispatchEvents_ && director->getRunningScene() && !director->isInTransition();
}

void TouchDispatcher::collectHandlers(Node* node, std::vector<Menu*>& menus,
                                      std::vector<Layer*>& layers) {
    // Reverse drawing order: children above the node (z >= 0, last drawn first),
    // the node itself, then children below it.
    const auto& children = node->getChildren();
    // Counts the leading children with negative z, which relies on the children being sorted by z.
    // For z values -1, 0 and 2 it is 1, and the visiting order is 2, 0, the node, -1.
    size_t below = 0;
    while (below < children.size() && children[below]->getZOrder() < 0) ++below;
    for (size_t i = children.size(); i-- > below;) collectHandlers(children[i], menus, layers);
    // Tested before Layer, so a menu lands in one list only, whatever its base class.
    if (auto* menu = dynamic_cast<Menu*>(node)) {
        // Menus start touch enabled; switching it off takes a menu out like a layer.
        if (menu->isRunning() && menu->isTouchEnabled()) menus.push_back(menu);
    } else if (auto* layer = dynamic_cast<Layer*>(node)) {
        if (layer->isRunning() && layer->isTouchEnabled()) layers.push_back(layer);
    }
    for (size_t i = below; i-- > 0;) collectHandlers(children[i], menus, layers);
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    if (!canDispatch() || touches.empty()) return;
    RefPtr<Scene> scene(Director::getInstance()->getRunningScene());
    std::vector<Menu*> menus;
    std::vector<Layer*> layers;
    collectHandlers(scene.get(), menus, layers);
    // Handlers may change the tree while they run.
    std::vector<RefPtr<Menu>> keepMenus(menus.begin(), menus.end());
    // The plain pointer lists stay valid through the calls because these references outlive them.
    std::vector<RefPtr<Layer>> keepLayers(layers.begin(), layers.end());

    std::vector<Touch*> unclaimed;
    for (Touch* touch : touches) {
        if (!touch) continue;
        RefPtr<Touch> keepTouch(touch);
        bool claimed = false;
        // An id that is already claimed keeps its menu. Replacing the map value would lose the
        // reference held for the old one.
        if (claims_.count(touch->getID()) == 0) {
            for (Menu* menu : menus) {
                // Checked again since an earlier handler may have taken this menu off the stage.
                // Later menus are not asked once one accepts.
                if (menu->isRunning() && menu->touchBegan(touch)) {
                    menu->retain();
                    claims_[touch->getID()] = menu;
                    claimed = true;
                    break;
                }
            }
        }
        if (!claimed) unclaimed.push_back(touch);
    }
    if (unclaimed.empty()) return;
    std::vector<RefPtr<Touch>> keepTouches(unclaimed.begin(), unclaimed.end());
    // If a menu claims touch 0 of touches 0 and 1, the layers receive only touch 1. No layer can
    // stop the batch from reaching the next, but a handler may switch a later layer off, hence the
    // second check.
    for (Layer* layer : layers)
        if (layer->isRunning() && layer->isTouchEnabled()) layer->touchesBegan(unclaimed);
}

void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    dispatchFollowUp(Phase::Moved, touches);
}

void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    dispatchFollowUp(Phase::Ended, touches);
}

void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    dispatchFollowUp(Phase::Cancelled, touches);
}

// Shared by the three later phases, which differ only in the method called and in whether the
// claim ends.
void TouchDispatcher::dispatchFollowUp(Phase phase, const std::vector<Touch*>& touches) {
    bool finishing = phase != Phase::Moved;
    // Moves are dropped here but their claims stay, so the menu hears the touch again once
    // dispatching resumes.
    if (!canDispatch()) {
        // The claims end with the touches even when nobody hears of it.
        if (finishing) {
            for (Touch* touch : touches) {
                if (!touch) continue;
                auto it = claims_.find(touch->getID());
                if (it == claims_.end()) continue;
                Menu* menu = it->second;
                // Erased before the release, which may destroy the menu and run code that uses
                // claims_.
                claims_.erase(it);
                menu->release();
            }
        }
        return;
    }
    std::vector<Touch*> unclaimed;
    std::vector<RefPtr<Touch>> keepTouches(touches.begin(), touches.end());
    for (Touch* touch : touches) {
        if (!touch) continue;
        auto it = claims_.find(touch->getID());
        if (it == claims_.end()) {
            unclaimed.push_back(touch);
            continue;
        }
        // Must be taken before the claim's reference goes, which may be the last one.
        RefPtr<Menu> menu(it->second);
        if (finishing) {
            // Ending the claim before the call means that a handler calling reset() does not
            // release it twice.
            claims_.erase(it);
            menu->release();  // the claim's reference; `menu` keeps it alive for the call
        }
        // The claiming menu is called without a running or enabled check, so it can finish a touch
        // it accepted even after being switched off.
        switch (phase) {
            case Phase::Moved:
                menu->touchMoved(touch);
                break;
            case Phase::Ended:
                menu->touchEnded(touch);
                break;
            case Phase::Cancelled:
                menu->touchCancelled(touch);
                break;
        }
    }
    if (unclaimed.empty()) return;
    RefPtr<Scene> scene(Director::getInstance()->getRunningScene());
    std::vector<Menu*> menus;
    std::vector<Layer*> layers;
    // Collected anew for each call, so a layer enabled in mid-touch can get a move or an end
    // without having seen the start.
    collectHandlers(scene.get(), menus, layers);
    std::vector<RefPtr<Layer>> keepLayers(layers.begin(), layers.end());
    for (Layer* layer : layers) {
        // Layers called earlier in this loop may have disabled or removed this one.
        if (!layer->isRunning() || !layer->isTouchEnabled()) continue;
        switch (phase) {
            case Phase::Moved:
                layer->touchesMoved(unclaimed);
                break;
            case Phase::Ended:
                layer->touchesEnded(unclaimed);
                break;
            case Phase::Cancelled:
                layer->touchesCancelled(unclaimed);
                break;
        }
    }
}

}  // namespace stage
