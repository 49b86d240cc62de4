#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/GpuResource.h"

namespace stage {

class Texture2D;
class Image;

// One corner of a quad: position in design points (already world-transformed),
// colour as premultiplied RGBA bytes, texture coordinates in 0..1 with (0, 0) at
// the top-left pixel of the image.
struct QuadVertex {
    float x = 0, y = 0;
    unsigned char r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

// Four corners of a screen quad (two triangles bl-br-tl and tl-br-tr).
struct Quad {
    QuadVertex bl, br, tl, tr;
};

// The GLES 2 renderer: premultiplied alpha, quads batched into one draw call for
// as long as texture and blend function stay the same. A quad may also join an earlier
// batch of its texture and blend when it overlaps none of the quads queued after that
// batch: only overlapping quads' order shows on screen, so the frame is the same pixel
// for pixel with fewer state changes (sprites from two sheets by turns need two draws,
// not one each). The quads of a whole frame (or of one render target) go to GL in one
// vertex upload. Its shader program, buffers and white texture are a GpuResource. GL
// thread only; every call needs a current GL context.
class Renderer : public GpuResource {
  public:
    static Renderer* getInstance();

    // Starts a frame: binds the default framebuffer, sets the show-all viewport of
    // the GLView, clears to black (letterbox included) and zeroes the draw-call count.
    void beginFrame();
    // Submits what is queued; the frame may then be read back or swapped.
    void endFrame();

    // Queues a textured quad; a null or empty texture draws nothing.
    void drawQuad(Texture2D* texture, const Quad& quad, const BlendFunc& blend);
    // Queues an untextured quad (colour layers); premultiplied blend by default.
    void drawSolidQuad(const Quad& quad);
    void drawSolidQuad(const Quad& quad, const BlendFunc& blend);
    // Queues a rectangle of the given size at the origin of `world`, filled with
    // colour at opacity (0–255), premultiplied.
    void drawSolidRect(const AffineTransform& world, const Size& size, const Color3B& color,
                       unsigned char opacity);
    // Submits the queued quads: one vertex upload, one draw call per batch.
    void flush();
    // A texture's GL object is about to be deleted or changed: submits the queued quads
    // first if any of them sample it, so they draw what they were queued with.
    void textureChanging(unsigned textureName);
    // Draw calls submitted since beginFrame().
    unsigned getDrawCalls() const { return drawCalls_; }
    // Quads queued since beginFrame().
    unsigned getQuadCount() const { return quadCount_; }
    // For the benchmarks' census of textures alive against textures drawn: while on,
    // flush() notes the GL name of every texture it draws with (off at start, and off
    // it costs the draws nothing).
    void setNotingDrawnTextures(bool on);
    // The GL names of the textures drawn since beginFrame() while noting was on, each
    // once, in drawing order; the white texture of untextured quads is left out.
    const std::vector<unsigned>& getDrawnTextures() const { return drawnTextures_; }

    // Redirects drawing to a framebuffer object of the given pixel size whose
    // projection covers pointsWide x pointsHigh design points (origin bottom left).
    void pushTarget(unsigned framebuffer, int pixelsWide, int pixelsHigh, float pointsWide,
                    float pointsHigh);
    // Back to the previous target (the frame when the stack is empty).
    void popTarget();
    // Clears the current target (flushes first).
    void clear(float r, float g, float b, float a);

    // Whether the calling thread has a current GL context to draw into.
    static bool hasCurrentContext();
    // Blending, depth and clear state the renderer expects; does nothing without a
    // context. Forgets the cached bindings too.
    void setDefaultState();
    // Forgets every cached GL binding so the next draw sets them again.
    void invalidateStateCache();
    // The GL context went away: forget the program, buffers, texture and targets
    // without deleting them.
    void forgetGpu() override;
    // Makes the program, buffers and white texture in the current context.
    bool rebuildGpu() override { return ensureGL(); }

    // Reads the whole frame back (top row first, straight alpha); autoreleased,
    // null without a context. Call after endFrame() and before swapping.
    Image* readFramePixels();
    bool saveScreenshot(const std::string& pngPath);

    // Makes the renderer's GL objects in the current context if it has none yet
    // (textures call it before they upload).
    bool prepare() { return ensureGL(); }

  private:
    Renderer();
    ~Renderer() override = default;
    bool ensureGL();
    void applyTarget();
    void queue(unsigned textureName, const Quad& quad, const BlendFunc& blend);

    struct Target {
        unsigned framebuffer = 0;
        int viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;
        float pointsWide = 0, pointsHigh = 0;
    };
    const Target& currentTarget() const {
        return targets_.empty() ? frameTarget_ : targets_.back();
    }

    // GL objects of the current context (0 = not made yet).
    bool glReady_ = false;
    unsigned program_ = 0;
    int projectionLocation_ = -1, samplerLocation_ = -1;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
    unsigned whiteTexture_ = 0;  // untextured quads sample this

    // Quads queued since the last flush, and their batches in drawing order: runs of
    // quads sharing one texture and blend function.
    // A batch's quads are a chain through nextInBatch_, in the order they were queued.
    struct Batch {
        unsigned texture = 0;
        BlendFunc blend;
        int firstQuad = -1, lastQuad = -1;
        unsigned quads = 0;
    };
    // Axis-aligned bounds of a queued quad, design points.
    struct Bounds {
        float minX, minY, maxX, maxY;
    };
    // The batch a new quad joins: the last one if it has the quad's texture and blend, or
    // an earlier one of them that no quad queued after it overlaps; -1 for a new batch.
    // corners: the new quad's bl, br, tl, tr.
    int batchFor(unsigned textureName, const BlendFunc& blend, const Bounds& bounds,
                 const QuadVertex* corners) const;
    void clearQueue();
    void noteDrawn(unsigned textureName);

    std::vector<QuadVertex> vertices_;  // four a quad, in the order queued
    std::vector<Bounds> bounds_;        // one a quad
    std::vector<int> nextInBatch_;      // one a quad; -1 ends a batch's chain
    std::vector<Batch> batches_;        // in drawing order
    std::vector<QuadVertex> upload_;    // the vertices in drawing order, for flush()

    // Blend state last set (unknown after invalidateStateCache()).
    BlendFunc currentBlend_;
    bool blendKnown_ = false;
    bool programKnown_ = false;

    std::vector<Target> targets_;
    Target frameTarget_;
    int frameWidth_ = 0, frameHeight_ = 0;
    unsigned drawCalls_ = 0, quadCount_ = 0;
    bool notingDrawnTextures_ = false;
    std::vector<unsigned> drawnTextures_;
};

}  // namespace stage
