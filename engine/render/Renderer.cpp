/*
 * Collects coloured, textured quads and sends them to GL in batches that share a texture and a
 * blend mode. Quads wait in vertices_ until a flush; each batch links its own through
 * nextInBatch_, so a later quad can join an earlier batch when nothing queued after that batch
 * overlaps it. Whatever would change the meaning of waiting quads, such as a new target, a clear
 * or a changed texture, flushes them first. beginFrame() sets the screen target and empties the
 * queue, and endFrame() sends what is left. GL objects are made on first need and forgotten with
 * their context.
 */
#include "engine/render/Renderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace stage {

namespace {

// Quads per draw call at most: 16-bit indices address 65536 vertices.
constexpr size_t kMaxQuads = 16383;

// The attribute names must match those bound in linkProgram(), and the uniform names those looked
// up in ensureGL().
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;  // clip = position * xy + zw
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Texture and vertex colour are both premultiplied, so their product is too.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Fixed locations, bound before linking, let flush() set up its vertex pointers without asking the
// program for them.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

// Returns 0 on failure with the shader object already deleted, so the caller has nothing to clean
// up.
GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
#ifndef NDEBUG
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "stage: shader compile failed: %s\n", log);
#endif
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 when a shader or the link fails; whatever was made up to then is deleted on the way
// out.
GLuint linkProgram() {
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    GLuint program = (vs && fs) ? glCreateProgram() : 0;
    if (program) {
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Attribute locations take effect only at link time, so they are bound before
        // glLinkProgram.
        glBindAttribLocation(program, kPosition, "a_position");
        glBindAttribLocation(program, kColor, "a_color");
        glBindAttribLocation(program, kTexCoord, "a_texCoord");
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
#ifndef NDEBUG
            char log[512] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "stage: program link failed: %s\n", log);
#endif
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader attached to a live program is only marked here and goes when the program does, so
    // this is right after success and failure alike.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

}  // namespace

Renderer* Renderer::getInstance() {
    static Renderer* renderer = new Renderer();  // lives for the whole process
    return renderer;
}

// Room for 256 quads up front; clearing a vector keeps its capacity, so later frames reuse the
// storage.
Renderer::Renderer() {
    vertices_.reserve(256 * 4);
    upload_.reserve(256 * 4);
    bounds_.reserve(256);
    nextInBatch_.reserve(256);
    batches_.reserve(64);
}

// These four go together: batches hold quad indices into bounds_, nextInBatch_ and, times four,
// vertices_. Clearing only some would leave links to quads that are gone.
void Renderer::clearQueue() {
    vertices_.clear();
    bounds_.clear();
    nextInBatch_.clear();
    batches_.clear();
}

// Makes the program, buffers and white texture once per context. glReady_ is set last, so a failed
// link leaves it false and the next call tries again.
bool Renderer::ensureGL() {
    if (glReady_) return true;
    program_ = linkProgram();
    if (!program_) return false;
    projectionLocation_ = glGetUniformLocation(program_, "u_projection");
    samplerLocation_ = glGetUniformLocation(program_, "u_texture");

    // One index buffer for the largest batch: quad i is vertices 4i..4i+3.
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (size_t i = 0; i < kMaxQuads; ++i) {
        // Quad 2 starts at vertex 8 and gets 8, 9, 10 and 10, 9, 11: two triangles sharing the
        // edge from br to tl. The last quad, 16382, ends at vertex 65531, which still fits 16
        // bits.
        GLushort v = static_cast<GLushort>(i * 4);
        GLushort* q = &indices[i * 6];
        q[0] = v, q[1] = v + 1, q[2] = v + 2, q[3] = v + 2, q[4] = v + 1, q[5] = v + 3;
    }
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);

    // Solid quads sample this one white texel, so they run through the same shader as sprites and
    // can be batched like them.
    const unsigned char white[4] = {255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with it this single-level texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    whiteTexture_ = texture;

    glReady_ = true;
    // The program is new, so flush() must select it and set its sampler again.
    invalidateStateCache();
    return true;
}

// Asks about the calling thread, since EGL contexts are current per thread.
bool Renderer::hasCurrentContext() {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// Does nothing without a context. The blend function suits premultiplied colour: the source is
// added as it is and the destination scaled by one minus its alpha.
void Renderer::setDefaultState() {
    if (!hasCurrentContext()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    invalidateStateCache();
}

// flush() skips the program and blend calls it believes are still in force. After either is
// changed outside flush(), this makes the next one set both again.
void Renderer::invalidateStateCache() {
    blendKnown_ = false;
    programKnown_ = false;
}

// Makes no GL call. The queue and the target stack go too, because they hold texture and
// framebuffer names of the lost context; quads still waiting are dropped, not drawn.
void Renderer::forgetGpu() {
    // The names died with the context; never pass them to the new one.
    glReady_ = false;
    program_ = vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
    clearQueue();
    targets_.clear();
    invalidateStateCache();
}

// Quads still queued and targets still pushed from before are discarded, so an unmatched push does
// not reach into this frame. Without GL objects it stops before touching the target.
void Renderer::beginFrame() {
    clearQueue();
    targets_.clear();
    drawCalls_ = quadCount_ = 0;
    drawnTextures_.clear();
    if (!ensureGL()) return;

    GLView* view = GLView::getInstance();
    Size frame = view->getFrameSize();
    if (frame.width > 0 && frame.height > 0) {
        // Adding a half before the cast rounds to the nearest pixel: 1279.6 becomes 1280, where
        // the cast alone would give 1279.
        frameWidth_ = static_cast<int>(frame.width + 0.5f);
        frameHeight_ = static_cast<int>(frame.height + 0.5f);
        const Rect& vp = view->getViewPortRect();
        frameTarget_.viewportX = static_cast<int>(vp.origin.x + 0.5f);
        frameTarget_.viewportY = static_cast<int>(vp.origin.y + 0.5f);
        frameTarget_.viewportW = static_cast<int>(vp.size.width + 0.5f);
        frameTarget_.viewportH = static_cast<int>(vp.size.height + 0.5f);
        Size design = view->getDesignResolutionSize();
        // Without a design resolution one point is one frame pixel, which also keeps the
        // projection's divisors above zero.
        if (design.width <= 0 || design.height <= 0) design = frame;
        frameTarget_.pointsWide = design.width;
        frameTarget_.pointsHigh = design.height;
    } else {
        // No view set up: draw one point per pixel over the surface's own viewport.
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        frameWidth_ = vp[2];
        frameHeight_ = vp[3];
        frameTarget_ = Target{0, 0, 0, vp[2], vp[3], float(vp[2]), float(vp[3])};
    }
    frameTarget_.framebuffer = 0;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor box, so a scissor left on would keep part of the surface from
    // being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Clear the whole surface so the letterbox bars are black.
    glViewport(0, 0, frameWidth_, frameHeight_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    applyTarget();
}

void Renderer::endFrame() {
    flush();
}

// Only the GL name is queued, not the texture object. A texture without a name is skipped
// silently.
void Renderer::drawQuad(Texture2D* texture, const Quad& quad, const BlendFunc& blend) {
    if (!texture || !texture->getName()) return;
    queue(texture->getName(), quad, blend);
}

void Renderer::drawSolidQuad(const Quad& quad) {
    drawSolidQuad(quad, BlendFunc());
}

// Transforms the four corners, so a rotated or skewed world gives a rotated or skewed quad.
void Renderer::drawSolidRect(const AffineTransform& world, const Size& size, const Color3B& color,
                             unsigned char opacity) {
    if (opacity == 0) return;
    const unsigned a = opacity;
    auto corner = [&](float x, float y) {
        Point p = world.apply(Point(x, y));
        QuadVertex v;
        v.x = p.x;
        v.y = p.y;
        // Premultiplies, rounding down: red 200 at opacity 128 gives 25600 / 255, stored as 100.
        v.r = static_cast<unsigned char>(color.r * a / 255);
        v.g = static_cast<unsigned char>(color.g * a / 255);
        v.b = static_cast<unsigned char>(color.b * a / 255);
        v.a = static_cast<unsigned char>(a);
        return v;
    };
    Quad quad;
    quad.bl = corner(0, 0);
    quad.br = corner(size.width, 0);
    quad.tl = corner(0, size.height);
    quad.tr = corner(size.width, size.height);
    drawSolidQuad(quad);
}

void Renderer::drawSolidQuad(const Quad& quad, const BlendFunc& blend) {
    // whiteTexture_ is 0 until the GL objects exist, so they are made before its name is queued.
    if (!ensureGL()) return;
    Quad solid = quad;
    // Every corner samples the centre of the white texel.
    for (QuadVertex* v : {&solid.bl, &solid.br, &solid.tl, &solid.tr}) v->u = v->v = 0.5f;
    queue(whiteTexture_, solid, blend);
}

namespace {

// How many queued quads a new one is compared with at most before it starts a batch of
// its own, so a long frame never costs more than a bounded scan per quad.
constexpr unsigned kLookBackQuads = 256;
// Bounds nearer than this (design points) count as overlapping: a margin for the
// rounding of the transform, far below a pixel.
constexpr float kOverlapMargin = 0.01f;

// Whether some edge of either quad separates the two (their corners' projections on the
// edge's normal lie apart by more than the margin). Any such axis proves that the
// quads' triangles share no point, so the answer is safe for every quad; for the
// parallelograms sprites make it is exact.
bool separatedByAnEdge(const QuadVertex* a, const QuadVertex* b) {
    // Corners in outline order: bl, br, tr, tl (the vertices are bl, br, tl, tr).
    static const int kOutline[4] = {0, 1, 3, 2};
    // Tries the four edge normals of a, then those of b. Finding no gap on any of them returns
    // false, which callers must take as overlapping.
    for (int shape = 0; shape < 2; ++shape) {
        const QuadVertex* edgeQuad = shape == 0 ? a : b;
        for (int e = 0; e < 4; ++e) {
            const QuadVertex& p = edgeQuad[kOutline[e]];
            const QuadVertex& q = edgeQuad[kOutline[(e + 1) % 4]];
            // The normal keeps the edge's length, which saves a division; projections are then
            // scaled by that length, and so is the margin below. For a 10-point edge, a gap of
            // 0.02 points shows as 0.2 against a margin of 0.1.
            const float nx = q.y - p.y, ny = p.x - q.x;
            const float length = std::sqrt(nx * nx + ny * ny);
            // Two corners at the same place give no direction. A quad collapsed to a point has no
            // usable edge, so only the other quad's edges can separate the two.
            if (length <= 0) continue;
            float minA = 0, maxA = 0, minB = 0, maxB = 0;
            for (int i = 0; i < 4; ++i) {
                const float pa = a[i].x * nx + a[i].y * ny;
                const float pb = b[i].x * nx + b[i].y * ny;
                minA = i == 0 ? pa : std::min(minA, pa);
                maxA = i == 0 ? pa : std::max(maxA, pa);
                minB = i == 0 ? pb : std::min(minB, pb);
                maxB = i == 0 ? pb : std::max(maxB, pb);
            }
            const float margin = kOverlapMargin * length;
            if (maxA + margin < minB || maxB + margin < minA) return true;
        }
    }
    return false;
}

}  // namespace

// Walks batches from newest to oldest and returns the first with the same texture and blend, or -1
// for a new batch. With batches A, B and a quad that matches A, every quad of B must be clear of
// it; one overlap means the quad has to be drawn after B. A match with the newest batch needs no
// comparison, as the quad is then drawn last anyway.
int Renderer::batchFor(unsigned textureName, const BlendFunc& blend, const Bounds& box,
                       const QuadVertex* corners) const {
    unsigned compared = 0;
    for (int b = static_cast<int>(batches_.size()) - 1; b >= 0; --b) {
        const Batch& batch = batches_[b];
        if (batch.texture == textureName && batch.blend == blend) return b;
        // Joining an earlier batch draws the quad before this one's quads.
        for (int q = batch.firstQuad; q >= 0; q = nextInBatch_[q]) {
            const Bounds& other = bounds_[q];
            // The cheap box test comes first and the edge test runs only when the boxes meet.
            // Quads that just touch count as overlapping: with edges at 10 and 10, 10 < 10.01
            // holds.
            if (box.minX < other.maxX + kOverlapMargin && other.minX < box.maxX + kOverlapMargin &&
                box.minY < other.maxY + kOverlapMargin && other.minY < box.maxY + kOverlapMargin &&
                !separatedByAnEdge(corners, &vertices_[std::size_t(q) * 4]))
                return -1;
            // The count runs across batches, so the search can end before it reaches an older
            // batch that would have matched.
            if (++compared >= kLookBackQuads) return -1;
        }
    }
    return -1;
}

// Adds one quad to the batch batchFor() picks, or to a new one. Quad i owns entry i of bounds_ and
// nextInBatch_ and vertices 4i to 4i+3, so all three must grow together.
void Renderer::queue(unsigned textureName, const Quad& quad, const BlendFunc& blend) {
    // A full queue is sent before the batch is chosen, because flushing empties batches_ and would
    // make a chosen index stale.
    if (vertices_.size() >= kMaxQuads * 4) flush();
    Bounds box{quad.bl.x, quad.bl.y, quad.bl.x, quad.bl.y};
    for (const QuadVertex* v : {&quad.br, &quad.tl, &quad.tr}) {
        box.minX = std::min(box.minX, v->x);
        box.minY = std::min(box.minY, v->y);
        box.maxX = std::max(box.maxX, v->x);
        box.maxY = std::max(box.maxY, v->y);
    }
    const QuadVertex corners[4] = {quad.bl, quad.br, quad.tl, quad.tr};
    int b = batchFor(textureName, blend, box, corners);
    if (b < 0) {
        Batch batch;
        batch.texture = textureName;
        batch.blend = blend;
        batches_.push_back(batch);
        b = static_cast<int>(batches_.size()) - 1;
    }
    const int index = static_cast<int>(bounds_.size());
    Batch& batch = batches_[b];
    // Appending at the tail keeps the quads of one batch in the order they were queued, so those
    // that overlap each other still stack correctly. A negative lastQuad marks a batch with no
    // quads yet.
    if (batch.lastQuad >= 0)
        nextInBatch_[batch.lastQuad] = index;
    else
        batch.firstQuad = index;
    batch.lastQuad = index;
    ++batch.quads;
    bounds_.push_back(box);
    nextInBatch_.push_back(-1);
    // The order bl, br, tl, tr is what the index buffer and the outline table in
    // separatedByAnEdge() count on.
    vertices_.push_back(quad.bl);
    vertices_.push_back(quad.br);
    vertices_.push_back(quad.tl);
    vertices_.push_back(quad.tr);
    ++quadCount_;
}

// Queued quads refer to their texture by name and sample it only at the flush. Call this before
// the texture's contents change, or quads queued earlier would show the new pixels.
void Renderer::textureChanging(unsigned textureName) {
    for (const Batch& batch : batches_) {
        if (batch.texture == textureName) {
            flush();
            // flush() has just emptied batches_, so the loop must not go on.
            return;
        }
    }
}

// Draws everything queued into the current target and empties the queue. If the GL objects cannot
// be made, the quads are dropped so that the queue does not keep growing.
void Renderer::flush() {
    if (vertices_.empty()) return;
    if (!ensureGL()) {
        clearQueue();
        return;
    }
    if (!programKnown_) {
        glUseProgram(program_);
        glUniform1i(samplerLocation_, 0);
        glEnable(GL_BLEND);
        programKnown_ = true;
    }
    const Target& target = currentTarget();
    // Maps points to clip space: with 960 points across, x = 0 lands at -1, 480 at 0 and 960 at 1.
    // A target without size gets scale 0, which avoids the division and collapses every quad to a
    // point.
    float sx = target.pointsWide > 0 ? 2.0f / target.pointsWide : 0.0f;
    float sy = target.pointsHigh > 0 ? 2.0f / target.pointsHigh : 0.0f;
    // Sent on each flush because targets differ in their size in points.
    glUniform4f(projectionLocation_, sx, sy, -1.0f, -1.0f);

    // The vertices in drawing order: each batch's quads one after the other.
    upload_.clear();
    for (const Batch& batch : batches_)
        for (int q = batch.firstQuad; q >= 0; q = nextInBatch_[q])
            upload_.insert(upload_.end(), vertices_.begin() + q * 4, vertices_.begin() + q * 4 + 4);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Replaces the buffer's whole store, so the driver need not wait for draws that still read the
    // previous one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(QuadVertex)), upload_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));

    // Textures bind themselves while they upload, so the first batch binds whatever
    // was bound before; later ones only when their texture differs.
    glActiveTexture(GL_TEXTURE0);
    unsigned bound = 0;
    bool first = true;
    std::size_t firstIndex = 0;
    for (const Batch& batch : batches_) {
        if (first || batch.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            bound = batch.texture;
            first = false;
        }
        // The blend mode is remembered across flushes, unlike the bound texture.
        if (!blendKnown_ || currentBlend_ != batch.blend) {
            glBlendFunc(batch.blend.src, batch.blend.dst);
            currentBlend_ = batch.blend;
            blendKnown_ = true;
        }
        // Quad i of the upload has its six indices at index 6i of the shared index buffer.
        glDrawElements(GL_TRIANGLES, GLsizei(batch.quads * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(firstIndex * sizeof(GLushort)));
        // After a batch of 3 quads the next starts at index 18, which is byte 36 of the index
        // buffer.
        firstIndex += std::size_t(batch.quads) * 6;
        ++drawCalls_;
        if (notingDrawnTextures_) noteDrawn(batch.texture);
    }
    clearQueue();
}

// Switching either way empties the list; beginFrame() empties it too, so it covers at most one
// frame.
void Renderer::setNotingDrawnTextures(bool on) {
    notingDrawnTextures_ = on;
    drawnTextures_.clear();
}

// Keeps each name once, in the order first drawn, and leaves out the white texture, which belongs
// to the renderer itself.
void Renderer::noteDrawn(unsigned textureName) {
    if (textureName == whiteTexture_) return;
    if (std::find(drawnTextures_.begin(), drawnTextures_.end(), textureName) ==
        drawnTextures_.end())
        drawnTextures_.push_back(textureName);
}

void Renderer::pushTarget(unsigned framebuffer, int pixelsWide, int pixelsHigh, float pointsWide,
                          float pointsHigh) {
    // Waiting quads were placed for the old target and its projection, so they are drawn before
    // the switch.
    flush();
    Target target;
    target.framebuffer = framebuffer;
    target.viewportW = pixelsWide;
    target.viewportH = pixelsHigh;
    target.pointsWide = pointsWide;
    target.pointsHigh = pointsHigh;
    targets_.push_back(target);
    applyTarget();
}

void Renderer::popTarget() {
    // Flushes while the pushed target is still current, so its last quads land in it. A pop with
    // nothing pushed only applies the current target again.
    flush();
    if (!targets_.empty()) targets_.pop_back();
    applyTarget();
}

void Renderer::applyTarget() {
    const Target& target = currentTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(target.viewportX, target.viewportY, target.viewportW, target.viewportH);
}

// Quads queued earlier are drawn first so the clear covers them; left waiting, they would appear
// on top of it. The viewport does not limit glClear, so the whole target is filled.
void Renderer::clear(float r, float g, float b, float a) {
    flush();
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Reads the screen's framebuffer even while another target is pushed, then binds that target
// again. Returns an autoreleased image, or null without GL objects, without a frame size or on a
// GL error.
Image* Renderer::readFramePixels() {
    flush();
    if (!glReady_ || frameWidth_ <= 0 || frameHeight_ <= 0) return nullptr;
    const int w = frameWidth_, h = frameHeight_;
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    applyTarget();
    if (glGetError() != GL_NO_ERROR) return nullptr;
    // GL rows start at the bottom; images start at the top. The frame is opaque
    // on screen whatever its alpha channel holds.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        // With h = 3, image row 0 comes from GL row 2 and image row 2 from GL row 0.
        const unsigned char* src = pixels.data() + size_t(h - 1 - y) * row;
        unsigned char* dst = flipped.data() + size_t(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            dst[i] = src[i], dst[i + 1] = src[i + 1], dst[i + 2] = src[i + 2], dst[i + 3] = 255;
        }
    }
    Image* image = Image::create();
    // With alpha at 255 the straight and premultiplied forms are the same, so false loses nothing.
    // A frame wider or higher than the image limit is refused here and gives null.
    if (!image->initWithRawData(flipped.data(), w, h, false)) return nullptr;
    return image;
}

bool Renderer::saveScreenshot(const std::string& pngPath) {
    Image* image = readFramePixels();
    return image && image->saveToFile(pngPath);
}

}  // namespace stage
