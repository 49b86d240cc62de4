#pragma once

namespace stage {

// Something that owns GL objects and can make them again in a new GL context: a
// texture, the renderer's shader program and buffers, a framebuffer. Constructing one
// registers it with the GpuResourceRegistry and destroying it unregisters it, so the
// registry never holds an object that is gone. GL thread only.
class GpuResource {
  public:
    GpuResource(const GpuResource&) = delete;
    GpuResource& operator=(const GpuResource&) = delete;

    // The context is about to go and is still current: keep what only the GPU holds
    // (a render target's pixels) so rebuildGpu() can put it back. Most resources
    // can make themselves again from what they keep anyway and do nothing here.
    virtual void keepGpuContents() {}
    // The context is gone: drop every GL name without a GL call (the names may already
    // belong to objects of a new context).
    virtual void forgetGpu() = 0;
    // A new context is current and forgetGpu() has run: make the GL objects again.
    // False when the source is gone (a file deleted since).
    virtual bool rebuildGpu() = 0;

  protected:
    GpuResource();
    virtual ~GpuResource();
};

}  // namespace stage
