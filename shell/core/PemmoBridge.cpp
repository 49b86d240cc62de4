/*
 * Keeps one lazily created object whose host hooks are empty; after a purge, the next instance()
 * call builds a new one.
 */
#include "shell/core/PemmoBridge.h"

PemmoBridge* PemmoBridge::instance_ = nullptr;

PemmoBridge* PemmoBridge::instance() {
    if (!instance_) instance_ = new PemmoBridge();
    return instance_;
}

void PemmoBridge::purgeInstance() {
    if (instance_) instance_->release();
    instance_ = nullptr;
}

void PemmoBridge::gameToTitle() {}

void PemmoBridge::gameToMenu() {}

int PemmoBridge::updateQuestRirekiWithQuestId(int, int) {
    return 0;
}
