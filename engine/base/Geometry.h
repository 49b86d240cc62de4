/*
 * Plain value types for points, sizes, rectangles, affine transforms, colours and blend factors.
 * They own nothing and default to neutral values such as zero geometry, the identity transform and
 * opaque white. Rect works out its edges from origin and size on demand, while AffineTransform
 * maps points through apply, chains with concat and is undone by inverse.
 */
#pragma once

#include <cmath>

namespace stage {

// 2D point or vector in points (floats).
struct Point {
    float x = 0;
    float y = 0;
    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison with no tolerance, so two values that differ only by rounding are unequal.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0;
    float height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

// Width and height are expected to be non-negative: with a negative width the maximum lies below
// the minimum, and containsPoint is false for every point.
struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& o) const {
        // Two rects miss each other only if one ends before the other begins on some axis. The
        // comparison is strict, so touching edges intersect: x ranges 0 to 10 and 10 to 20 meet at
        // 10.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    bool equals(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a, t.b = b, t.c = c, t.d = d, t.tx = tx, t.ty = ty;
        return t;
    }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // (this ∘ other): apply this first, then other (parent).
    AffineTransform concat(const AffineTransform& o) const {
        // Order matters. Scaling by 2 and then moving by 10 takes x = 3 to 16; moving first and
        // then scaling takes it to 26, because the parent's matrix also scales this translation.
        return make(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                    tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty);
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A zero determinant means the transform flattens the plane and cannot be undone; the
        // identity is returned instead.
        if (det == 0) return {};
        float id = 1.0f / det;
        // For a = d = 2 and tx = 10, det is 4 and id 0.25, which gives a = 0.5 and tx = -5: the
        // point 16 goes back to 3.
        return make(d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id,
                    (b * tx - a * ty) * id);
    }
};

struct Color3B {
    unsigned char r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(unsigned char pr, unsigned char pg, unsigned char pb) : r(pr), g(pg), b(pb) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Color4B {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(unsigned char pr, unsigned char pg, unsigned char pb, unsigned char pa)
        : r(pr), g(pg), b(pb), a(pa) {}
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// GL blend factors (GLenum values), premultiplied alpha by default.
struct BlendFunc {
    unsigned src = 1;       // GL_ONE
    unsigned dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

}  // namespace stage
