/*
 * Keeps values in a hash map and their keys in a vector beside it. Both hold the same keys, so
 * each change updates the two together, and one reference is held per stored value.
 */
#include "engine/base/Dictionary.h"

#include <algorithm>

#include "engine/base/Array.h"

namespace stage {

Dictionary* Dictionary::create() {
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Dictionary::~Dictionary() {
    // Collected by key because the map has no order of its own; the values are then queued for
    // release in insertion order.
    std::vector<Ref*> objects;
    objects.reserve(keys_.size());
    for (const std::string& key : keys_) objects.push_back(values_[key]);
    values_.clear();
    keys_.clear();
    detail::releaseContentsOfDestroyedContainer(objects);
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second;
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) return;
    // Retaining first matters when the same object is set again: releasing the old value then
    // cannot drop its last reference.
    object->retain();
    auto it = values_.find(key);
    if (it != values_.end()) {
        Ref* old = it->second;
        it->second = object;
        old->release();
        return;
    }
    keys_.push_back(key);
    values_[key] = object;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    Ref* old = it->second;
    values_.erase(it);
    keys_.erase(std::find(keys_.begin(), keys_.end(), key));
    old->release();
}

void Dictionary::removeAllObjects() {
    // Both members are emptied before the first release, so a destructor that reaches this
    // dictionary finds no dying values.
    std::unordered_map<std::string, Ref*> old;
    old.swap(values_);
    keys_.clear();
    for (auto& entry : old) entry.second->release();
}

}  // namespace stage
