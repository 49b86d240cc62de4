#include "tools/art/PictureArt.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct Style {
    Rgb ink;    // printed lines of the outline picture
    Rgb paper;  // fill of printed details
    Rgb veil;   // laid over the backdrop so that the outline page stays quiet
    double veilAlpha;
};

Style styleOf(const Picture& picture) {
    if (picture.dark) return {hex(0xf2f2ff), hex(0x223461), hex(0x0a1430), 0.45};
    return {hex(0x3a3a48), hex(0xffffff), hex(0xffffff), 0.72};
}

Rgb darker(const Rgb& c) {
    return mix(c, Rgb{0.1, 0.08, 0.12}, 0.5);
}

struct Outline {
    std::vector<Pt> pts;
    std::vector<bool> sharp;
    std::vector<int> dot;
};

Outline outlineOf(const Region& region, const KiroDotLayout& layout) {
    Outline o;
    for (const RegionNode& node : region.nodes) {
        if (node.dot >= 0) {
            o.pts.push_back({layout.dots[node.dot].x, layout.dots[node.dot].y});
            o.sharp.push_back(!region.smooth ||
                              std::find(region.sharpDots.begin(), region.sharpDots.end(),
                                        node.dot) != region.sharpDots.end());
        } else {
            o.pts.push_back(node.p);
            o.sharp.push_back(!region.smooth);
        }
        o.dot.push_back(node.dot);
    }
    return o;
}

// Span i -> i + 1 of a closed outline: a Catmull-Rom piece whose tangent is zero at sharp
// corners (a straight line between two sharp points).
void span(cairo_t* cr, const Outline& o, std::size_t i) {
    const std::size_t n = o.pts.size();
    const Pt& a = o.pts[(i + n - 1) % n];
    const Pt& b = o.pts[i];
    const Pt& c = o.pts[(i + 1) % n];
    const Pt& d = o.pts[(i + 2) % n];
    Pt c1 = b, c2 = c;
    if (!o.sharp[i]) c1 = {b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6};
    if (!o.sharp[(i + 1) % n]) c2 = {c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6};
    cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, c.x, c.y);
}

void outlinePath(cairo_t* cr, const Outline& o) {
    cairo_move_to(cr, o.pts[0].x, o.pts[0].y);
    for (std::size_t i = 0; i < o.pts.size(); ++i) span(cr, o, i);
    cairo_close_path(cr);
}

// An edge the child draws joins two consecutive dots; every other edge is printed.
bool isDotPath(const Outline& o, std::size_t i) {
    int a = o.dot[i], b = o.dot[(i + 1) % o.dot.size()];
    return a >= 0 && b >= 0 && std::abs(a - b) == 1;
}

void shapePath(Painter& p, const Shape& s) {
    switch (s.kind) {
        case ShapeKind::Ellipse:
            p.ellipse(s.pts[0].x, s.pts[0].y, s.pts[1].x, s.pts[1].y);
            break;
        case ShapeKind::Polygon:
            p.polygon(s.pts);
            break;
        case ShapeKind::Blob:
            p.smoothClosed(s.pts);
            break;
        case ShapeKind::Line:
            p.polygon(s.pts, false);
            break;
        case ShapeKind::Curve:
            p.smoothOpen(s.pts);
            break;
    }
}

bool isStroke(const Shape& s) {
    return s.kind == ShapeKind::Line || s.kind == ShapeKind::Curve;
}

void finishedShape(Painter& p, const Shape& s) {
    shapePath(p, s);
    if (isStroke(s)) {
        p.stroke(s.colour, s.width);
    } else if (s.flat) {
        p.fill(s.colour);
    } else {
        p.fillPreserve(s.colour);
        p.stroke(darker(s.colour), 2);
    }
}

void outlineShape(Painter& p, const Shape& s, const Style& style) {
    shapePath(p, s);
    if (isStroke(s)) {
        p.stroke(style.ink, std::clamp(s.width, 1.5, 3.5));
    } else if (s.inked) {
        p.fill(style.ink);
    } else {
        p.fillPreserve(style.paper);
        p.stroke(style.ink, 2);
    }
}

double segmentDistance(const Pt& p, const Pt& a, const Pt& b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Puts each number where it keeps clear of the lines the child will draw, of the other
// dots and of the numbers already placed.
std::vector<Pt> placeNumbers(const KiroDotLayout& layout) {
    std::vector<Pt> labels;
    double cx = 0, cy = 0;
    for (int i = 0; i < layout.count; ++i) cx += layout.dots[i].x, cy += layout.dots[i].y;
    cx /= layout.count, cy /= layout.count;
    for (int i = 0; i < layout.count; ++i) {
        const Pt dot{layout.dots[i].x, layout.dots[i].y};
        double best = -std::numeric_limits<double>::max();
        Pt bestAt = dot;
        for (int k = 0; k < 24; ++k) {
            double a = k * M_PI / 12;
            double r = 14;
            Pt c{dot.x + r * std::cos(a), dot.y + r * std::sin(a)};
            double clear = std::numeric_limits<double>::max();
            for (int j = 0; j + 1 < layout.count; ++j) {
                Pt s0{layout.dots[j].x, layout.dots[j].y},
                    s1{layout.dots[j + 1].x, layout.dots[j + 1].y};
                clear = std::min(clear, segmentDistance(c, s0, s1));
            }
            for (int j = 0; j < layout.count; ++j) {
                if (j != i)
                    clear = std::min(
                        clear, std::hypot(c.x - layout.dots[j].x, c.y - layout.dots[j].y) - 4);
            }
            for (const Pt& l : labels)
                clear = std::min(clear, std::hypot(c.x - l.x, c.y - l.y) - 6);
            // Stay on the page, and prefer the outside of the picture.
            if (c.x < 10 || c.x > 310 || c.y < 8 || c.y > 472) clear -= 40;
            double outward = ((c.x - dot.x) * (dot.x - cx) + (c.y - dot.y) * (dot.y - cy)) /
                             (r * (std::hypot(dot.x - cx, dot.y - cy) + 1e-6));
            double score = std::min(clear, 16.0) + outward * 2;
            if (score > best) best = score, bestAt = c;
        }
        labels.push_back(bestAt);
    }
    return labels;
}

void veil(Painter& p, const Style& style) {
    p.rect(0, 0, 320, 480);
    p.fill(style.veil, style.veilAlpha);
}

}  // namespace

void drawFinishedPicture(Painter& p, const Picture& picture, const KiroDotLayout& layout) {
    drawBackdrop(p, picture.backdrop);
    for (const Shape& s : picture.shapes) {
        if (s.back) finishedShape(p, s);
    }
    for (const Region& region : picture.regions) {
        outlinePath(p.cr(), outlineOf(region, layout));
        p.fillPreserve(region.colour);
        p.stroke(darker(region.colour), 3);
    }
    for (const Shape& s : picture.shapes) {
        if (!s.back) finishedShape(p, s);
    }
}

void drawOutlinePicture(Painter& p, const Picture& picture, const KiroDotLayout& layout) {
    const Style style = styleOf(picture);
    drawBackdrop(p, picture.backdrop);
    veil(p, style);

    // Details behind the outline show only outside it, as on the finished picture.
    cairo_t* cr = p.cr();
    cairo_push_group(cr);
    for (const Shape& s : picture.shapes) {
        if (s.back && !s.finishedOnly) outlineShape(p, s, style);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (const Region& region : picture.regions) {
        outlinePath(cr, outlineOf(region, layout));
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);

    // Printed parts of the outline: every edge that is not a line between two dots.
    for (const Region& region : picture.regions) {
        Outline o = outlineOf(region, layout);
        for (std::size_t i = 0; i < o.pts.size(); ++i) {
            if (isDotPath(o, i)) continue;
            cairo_move_to(cr, o.pts[i].x, o.pts[i].y);
            span(cr, o, i);
            p.stroke(style.ink, 2.5);
        }
    }
    for (const Shape& s : picture.shapes) {
        if (!s.back && !s.finishedOnly) outlineShape(p, s, style);
    }

    // Numbers first, then the dots over them, so that no number ever covers a dot.
    std::vector<Pt> labels = placeNumbers(layout);
    for (int i = 0; i < layout.count; ++i) {
        p.text(labels[i].x, labels[i].y, std::to_string(i + 1), 11, style.ink, true, 2,
               style.paper);
    }
    // The numbered dots: a white ring around a core of the marker colour.
    for (int i = 0; i < layout.count; ++i) {
        p.ellipse(layout.dots[i].x, layout.dots[i].y, 6.5, 6.5);
        p.fill(hex(0xffffff));
        p.ellipse(layout.dots[i].x, layout.dots[i].y, 4.5, 4.5);
        p.fill(hex(kDotMarkerColour));
    }
}
