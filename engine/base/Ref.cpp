/*
 * Counts references atomically and deletes at zero; autorelease leaves the count alone and queues
 * one later release.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace stage {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount_.load() > 0 && "retain of a dead object");
    referenceCount_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    assert(referenceCount_.load() > 0 && "release of a dead object");
    // fetch_sub returns the old count, so 1 means this was the last reference. The acquire-release
    // order makes other holders' writes visible before the delete.
    if (referenceCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

}  // namespace stage
