#include "tools/art/PictureArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/art/NumberPlacement.h"
#include "tools/art/StrokeClearance.h"

namespace {

struct Style {
    Rgb ink;    // printed lines of the outline picture
    Rgb paper;  // fill of printed details
    Rgb veil;   // laid over the backdrop so that the outline page stays quiet
    double veilAlpha;
    Rgb halo;  // around the dark digits of the numbers, unlike the ink
};

Style styleOf(const Picture& picture) {
    if (picture.dark) return {hex(kDarkPageInk), hex(0x223461), hex(0x0a1430), 0.45, hex(0xfff3b0)};
    return {hex(0x3a3a48), hex(0xffffff), hex(0xffffff), 0.72, hex(0xffffff)};
}

// Numbers a small child can read: 14 points, bold, dark digits with a light halo.
constexpr double kNumberSize = 14;
constexpr double kNumberHalo = 1.5;
// Half the width of the band along the child's lines that printed art leaves empty.
constexpr double kPathClearance = 2.75;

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

// An edge between two dots is never printed: between consecutive dots it is the line the
// child draws, and between any other two it would read as one the child need not draw.
bool joinsTwoDots(const Outline& o, std::size_t i) {
    return o.dot[i] >= 0 && o.dot[(i + 1) % o.dot.size()] >= 0;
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

namespace {

// The printed art of the outline page alone, drawn as one group and left as the cairo source:
// details, the printed edges of the regions, then cut away where the child's part of the
// page is. Nothing printed runs along a line the child draws (and the one that would close
// the outline): a detail that crosses it keeps a small gap there. Nothing printed comes near
// a dot, and around the dots in `freed` the art is cut back further, so that no stroke leads
// from one dot to another.
void printedLayer(Painter& p, const Picture& picture, const KiroDotLayout& layout,
                  const Style& style, const std::vector<int>& freed) {
    cairo_t* cr = p.cr();
    cairo_push_group(cr);

    // Details behind the outline show only outside it, as on the finished picture.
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

    // Printed parts of the outline: every edge that does not join two dots.
    for (const Region& region : picture.regions) {
        if (!region.printEdges) continue;
        Outline o = outlineOf(region, layout);
        for (std::size_t i = 0; i < o.pts.size(); ++i) {
            if (joinsTwoDots(o, i)) continue;
            cairo_move_to(cr, o.pts[i].x, o.pts[i].y);
            span(cr, o, i);
            p.stroke(style.ink, 2.5);
        }
    }
    for (const Shape& s : picture.shapes) {
        if (!s.back && !s.finishedOnly) outlineShape(p, s, style);
    }

    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (int i = 0; i < layout.count; ++i) {
        const KiroDotPoint& a = layout.dots[i];
        const KiroDotPoint& b = layout.dots[(i + 1) % layout.count];
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
    }
    cairo_set_line_width(cr, kPathClearance * 2);
    cairo_stroke(cr);
    for (int i = 0; i < layout.count; ++i) {
        const bool isFreed = std::find(freed.begin(), freed.end(), i) != freed.end();
        p.ellipse(layout.dots[i].x, layout.dots[i].y, isFreed ? kFreedRadius : kDotClearance,
                  isFreed ? kFreedRadius : kDotClearance);
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
}

// The dots around which the printed art is cut back: found on the layer drawn alone.
std::vector<int> freedDots(const Picture& picture, const KiroDotLayout& layout,
                           const Style& style) {
    Painter layer(320, 480);
    layer.pushDesignSpace(0, 0, 480);
    printedLayer(layer, picture, layout, style, {});
    cairo_paint(layer.cr());
    return dotsJoinedByStrokes(layer, style.ink, layout);
}

// Everything of the outline page but its numbers and dots.
void drawPrintedArt(Painter& p, const Picture& picture, const KiroDotLayout& layout,
                    const Style& style, const std::vector<int>& freed) {
    drawBackdrop(p, picture.backdrop);
    veil(p, style);
    printedLayer(p, picture, layout, style, freed);
    cairo_paint(p.cr());
}

}  // namespace

void drawOutlinePicture(Painter& p, const Picture& picture, const KiroDotLayout& layout) {
    const Style style = styleOf(picture);
    const std::vector<int> freed = freedDots(picture, layout, style);
    drawPrintedArt(p, picture, layout, style, freed);

    // The numbers are placed on a page of their own at the committed size, so that the
    // places are the same whatever scale this painter draws at.
    Painter page(320, 480);
    page.pushDesignSpace(0, 0, 480);
    drawPrintedArt(page, picture, layout, style, freed);
    std::vector<NumberLabel> labels =
        placeNumbers(page, style.ink, layout, kNumberSize, kNumberHalo);
    for (int i = 0; i < layout.count; ++i) {
        if (!labels[i].clear)
            std::fprintf(stderr, "kiro_art: %s: no clear place for number %d\n",
                         picture.name.c_str(), i + 1);
        p.text(labels[i].centre.x, labels[i].centre.y, std::to_string(i + 1), kNumberSize,
               hex(kNumberColour), true, kNumberHalo, style.halo);
    }
    // The numbered dots: a white ring around a core of the marker colour.
    for (int i = 0; i < layout.count; ++i) {
        p.ellipse(layout.dots[i].x, layout.dots[i].y, 6.5, 6.5);
        p.fill(hex(0xffffff));
        p.ellipse(layout.dots[i].x, layout.dots[i].y, 4.5, 4.5);
        p.fill(hex(kDotMarkerColour));
    }
}
