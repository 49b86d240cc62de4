/*
 * Creates the store on demand; purging nulls the pointer, so later use starts afresh.
 */
#include "shell/core/VokDataStore.h"

VokDataStore* VokDataStore::instance_ = nullptr;

VokDataStore* VokDataStore::instance() {
    if (!instance_) instance_ = new VokDataStore();
    return instance_;
}

void VokDataStore::purgeInstance() {
    STAGE_SAFE_RELEASE_NULL(instance_);
}
