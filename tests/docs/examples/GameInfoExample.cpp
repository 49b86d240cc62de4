// A game of a catalogue, read from the dictionary the app built from its list.
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "framework/net/VokGameInfo.h"

std::string describeGame() {
    stage::Dictionary* entry = stage::Dictionary::create();
    entry->setObject(stage::String::create("dots"), "game_code");
    entry->setObject(stage::String::create("Connect the dots"), "en_title");
    entry->setObject(stage::String::create("3"), "target_age_under");
    entry->setObject(stage::String::create("6"), "target_age_top");
    // Autoreleased; a key the dictionary lacks reads as the placeholder's value.
    VokGameInfo* game = VokGameInfo::create(entry);
    game->setMenuKanriNum(0);  // first in this app's menu
    return game->getEnTitle() + ", ages " + std::to_string(game->getTargetAgeUnder()) + " to " +
           std::to_string(game->getTargetAgeTop());
}
