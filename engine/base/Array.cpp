/*
 * Retains objects on the way in and releases them on the way out, keeping order and duplicates.
 * Removal takes the pointer out of the vector before releasing it, so a destructor that looks at
 * the array no longer finds that entry. Destruction goes through one release loop per thread,
 * which turns a nested tree of containers into a flat queue.
 */
#include "engine/base/Array.h"

#include <algorithm>

namespace stage {

Array* Array::create() {
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array* Array::createWithCapacity(std::size_t capacity) {
    Array* array = create();
    array->objects_.reserve(capacity);
    return array;
}

namespace detail {

namespace {
// The release loop running on this thread, if any.
thread_local std::vector<Ref*>* t_releasing = nullptr;
}  // namespace

void releaseContentsOfDestroyedContainer(std::vector<Ref*>& objects) {
    // A loop is already running further up this thread's stack, so the references pass to its
    // queue and nothing is released here.
    if (t_releasing) {
        t_releasing->insert(t_releasing->end(), objects.begin(), objects.end());
        objects.clear();
        return;
    }
    std::vector<Ref*> releasing;
    releasing.swap(objects);
    // If the array holds B and C, B holds D and each has one reference, the queue runs B, C, D:
    // B's destructor appends D behind C.
    t_releasing = &releasing;
    // In order; what nested destructors add comes after (the vector may grow, so by
    // index).
    for (std::size_t i = 0; i < releasing.size(); ++i) releasing[i]->release();
    // Must be reset before the local vector goes out of scope, or the next destroyed container
    // would append to a dead queue.
    t_releasing = nullptr;
}

}  // namespace detail

Array::~Array() {
    detail::releaseContentsOfDestroyedContainer(objects_);
}

Ref* Array::objectAtIndex(std::size_t index) const {
    return index < objects_.size() ? objects_[index] : nullptr;
}

Ref* Array::lastObject() const {
    return objects_.empty() ? nullptr : objects_.back();
}

bool Array::containsObject(const Ref* object) const {
    return indexOfObject(object) >= 0;
}

long Array::indexOfObject(const Ref* object) const {
    auto it = std::find(objects_.begin(), objects_.end(), object);
    return it == objects_.end() ? -1 : static_cast<long>(it - objects_.begin());
}

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    objects_.push_back(object);
}

void Array::insertObject(Ref* object, std::size_t index) {
    if (!object) return;
    object->retain();
    // An index past the end appends: index 9 in an array of 3 inserts at 3.
    objects_.insert(objects_.begin() + static_cast<long>(std::min(index, objects_.size())), object);
}

void Array::removeObject(Ref* object) {
    long index = indexOfObject(object);
    if (index >= 0) removeObjectAtIndex(static_cast<std::size_t>(index));
}

void Array::removeAllOccurrencesOf(Ref* object) {
    long index;
    // Only the address is compared, so the search still works after a release has deleted the
    // object.
    while ((index = indexOfObject(object)) >= 0)
        removeObjectAtIndex(static_cast<std::size_t>(index));
}

void Array::removeObjectAtIndex(std::size_t index) {
    if (index >= objects_.size()) return;
    Ref* object = objects_[index];
    objects_.erase(objects_.begin() + static_cast<long>(index));
    object->release();
}

void Array::removeLastObject() {
    if (!objects_.empty()) removeObjectAtIndex(objects_.size() - 1);
}

void Array::removeAllObjects() {
    // The array is empty before the first release, so anything a destructor adds to it stays and
    // is not released here.
    std::vector<Ref*> old;
    old.swap(objects_);
    for (Ref* object : old) object->release();
}

}  // namespace stage
