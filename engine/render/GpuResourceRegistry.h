#pragma once

#include <cstddef>
#include <vector>

namespace stage {

class GpuResource;

// Every live GpuResource, in the order they were made, and the one path by which they
// survive a lost GL context: the host announces the loss (or only finds out once the
// new context is there), and the registry has each resource forget and rebuild its GL
// objects. Resources register and unregister themselves; a resource made or destroyed
// while the registry walks them (from inside a call-back) is handled safely.
// GL thread only: resources, registration and all three context calls.
class GpuResourceRegistry {
  public:
    static GpuResourceRegistry& getInstance();

    // The host is about to destroy the context, which is still current: resources keep
    // what only the GPU holds (render textures read their pixels back), then every
    // resource forgets its GL names.
    void contextAboutToBeLost();
    // The context is gone already (or is being torn down for good): every resource
    // forgets its GL names. Render textures come back cleared after such a loss.
    void contextLost();
    // A new context is current and the old one is gone: names still held (a loss
    // nobody announced) are forgotten, then every resource is rebuilt, in the order
    // they were made, so a framebuffer finds its texture already rebuilt. Returns how
    // many resources could not be rebuilt.
    int contextRecreated();

    // Resources alive now, in the order they were made.
    std::vector<GpuResource*> resources() const;
    size_t size() const;

  private:
    friend class GpuResource;
    GpuResourceRegistry() = default;
    void add(GpuResource* resource);
    void remove(GpuResource* resource);
    // Calls step on every resource alive when the walk starts and still alive when its
    // turn comes.
    template <typename Step>
    void walk(Step step);

    std::vector<GpuResource*> resources_;  // null slots: removed during a walk
    int walking_ = 0;
};

}  // namespace stage
