#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace stage {

namespace detail {
// Releases the objects a container being destroyed held. Containers nest (a property
// list may be thousands of levels deep), and releasing a child container inside its
// parent's destructor would recurse once per level until the stack runs out: a
// destructor that runs while another one's release loop is under way on this thread
// hands its objects to that loop instead, so destroying any tree takes constant stack.
void releaseContentsOfDestroyedContainer(std::vector<Ref*>& objects);
}  // namespace detail

// Ordered container that retains its elements. GL thread only.
class Array : public Ref {
  public:
    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);
    ~Array() override;

    std::size_t count() const { return objects_.size(); }
    Ref* objectAtIndex(std::size_t index) const;  // null when out of range
    Ref* lastObject() const;                      // null when empty
    bool containsObject(const Ref* object) const;
    // Index of the first occurrence, or -1.
    long indexOfObject(const Ref* object) const;

    void addObject(Ref* object);
    void insertObject(Ref* object, std::size_t index);
    // Removes the first occurrence of object.
    void removeObject(Ref* object);
    // Removes every occurrence of object.
    void removeAllOccurrencesOf(Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeLastObject();
    void removeAllObjects();

    template <typename T>
    T* at(std::size_t index) const {
        return static_cast<T*>(objectAtIndex(index));
    }
    std::vector<Ref*>::const_iterator begin() const { return objects_.begin(); }
    std::vector<Ref*>::const_iterator end() const { return objects_.end(); }

  private:
    std::vector<Ref*> objects_;
};

}  // namespace stage
