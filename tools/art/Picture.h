#pragma once

#include <string>
#include <vector>

#include "tools/art/Painter.h"

// One picture of the catalogue as a table of simple shapes. Coordinates are design points
// (320 x 480, origin bottom left, y up), the same space as the catalogue's dot layouts.
//
// Regions are the filled parts of the main outline. A region node is either a dot of the
// picture's layout (by 0-based index) or an extra point. A region edge between two
// consecutive dots is the line the child draws; every other edge is printed on the outline
// picture. Shapes are the rest of the art: details in front of the regions, or behind them.

enum class Backdrop {
    Sea,
    DeepSea,
    Beach,
    SeaSurface,
    Kitchen,
    Party,
    Garden,
    Rain,
    Sky,
    Home,
    Farm,
    Road,
    Rails,
    Savanna,
    Room,
    Ice,
    Woods,
    Pond,
    Space,
    Snow
};

struct RegionNode {
    int dot = -1;  // index into the layout, or -1 for an extra point
    Pt p;
    RegionNode(int d) : dot(d) {}
    RegionNode(double x, double y) : p{x, y} {}
};

struct Region {
    Rgb colour;
    std::vector<RegionNode> nodes;
    bool smooth = false;
    std::vector<int> sharpDots;  // dots where a smooth outline keeps a corner
    bool printEdges = true;      // false: its edges show only on the finished picture
};

enum class ShapeKind { Ellipse, Polygon, Blob, Line, Curve };

struct Shape {
    ShapeKind kind = ShapeKind::Polygon;
    std::vector<Pt> pts;  // ellipse: centre, then radii
    Rgb colour;
    double width = 2;
    bool back = false;          // behind the regions
    bool finishedOnly = false;  // not printed on the outline picture
    bool inked = false;         // filled with ink on the outline picture (eyes, noses)
    bool flat = false;          // no outline stroke on the finished picture

    Shape& behind() {
        back = true;
        return *this;
    }
    Shape& only() {
        finishedOnly = true;
        return *this;
    }
    Shape& ink() {
        inked = true;
        return *this;
    }
    Shape& noStroke() {
        flat = true;
        return *this;
    }
    Shape& w(double width_) {
        width = width_;
        return *this;
    }
};

struct Picture {
    std::string name;
    Backdrop backdrop = Backdrop::Sky;
    bool dark = false;  // light ink on a dark page, for the white dots and lines
    std::vector<Region> regions;
    std::vector<Shape> shapes;
};

// The 50 pictures in item-code order.
const std::vector<Picture>& allPictures();
