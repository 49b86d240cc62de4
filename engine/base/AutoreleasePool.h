#pragma once

#include <cstddef>
#include <vector>

namespace stage {

class Ref;

// Objects whose release is deferred to the end of the frame. The director calls
// drain() after every frame. GL thread only.
class AutoreleasePool {
  public:
    static AutoreleasePool& current();

    void addObject(Ref* object);
    // Releases every queued object once (objects queued during the drain are kept
    // for the next one).
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

}  // namespace stage
