/*
 * Builds a fixed list of pictures, each made of coloured regions, loose detail shapes, a backdrop
 * and a dark-page flag. Regions mix dot numbers with free points: the dot numbers are resolved
 * elsewhere against a layout, while free points and shapes carry plain coordinates in the 320 x
 * 480 space with y up. Moving a dot in the layout therefore moves region edges but not the eyes,
 * windows or stripes placed near them. One small function per picture fills a local shape list,
 * painted details last, and hands it with its regions to a common assembler. The accessor at the
 * end calls these functions once and keeps the results for the life of the program.
 */
#include <cmath>

#include "tools/art/Picture.h"

// The art of the 50 pictures. Each picture's dot path comes from the catalogue's layout
// table; the regions below refer to those dots by index, so the coloured shape always
// follows the dots that are printed.

namespace {

using Nodes = std::vector<RegionNode>;

// Default colour of lines and curves. Colours here are written 0xRRGGBB and go through hex()
// before being stored. Two values are reserved by the art header and must stay out of this palette
// and out of the literals below: 0xff0000 for the dot markers and 0x1a237e for the printed digits.
// Using either for a detail would break the search for dots and numbers on an outline picture.
constexpr std::uint32_t kInk = 0x3a3a48;
constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kBlack = 0x2b2b33;
constexpr std::uint32_t kPink = 0xff9eb5;
constexpr std::uint32_t kBrown = 0x8b5a2b;
constexpr std::uint32_t kOrange = 0xff9a2e;
constexpr std::uint32_t kYellow = 0xffd83d;
constexpr std::uint32_t kGreen = 0x5cb85c;
constexpr std::uint32_t kRed = 0xe8473d;
constexpr std::uint32_t kBlue = 0x4a90e2;

// Lists consecutive dot numbers with both ends included: dots(3, 7) gives 3, 4, 5, 6, 7, dots(7,
// 3) gives the same dots backwards, and equal ends give a single dot. It does not wrap round, so a
// path that runs past the last dot back to the first has to append Nodes{0} itself.
Nodes dots(int a, int b) {
    Nodes n;
    if (a <= b) {
        for (int i = a; i <= b; ++i) n.emplace_back(i);
    } else {
        // Counting down keeps the order of the path when the first number is the larger; without
        // this branch such a call would return an empty list.
        for (int i = a; i >= b; --i) n.emplace_back(i);
    }
    return n;
}

// Joins two stretches of an edge in path order. The left side is taken by value, so appending
// leaves the caller's list alone. Nothing is sorted and repeated nodes are kept, so the order of
// the operands is the order in which the edge is walked.
Nodes operator+(Nodes a, const Nodes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Colour comes first, then the edge as a closed path: the last node joins back to the first
// without being repeated. The sharp list names dots by number, not by position in the node list.
// For example, a region made of dots 15 to 19 and 0 passes {15, 0}, although it has just six
// nodes. Free points have no number and so cannot be listed as sharp.
Region R(std::uint32_t c, Nodes nodes, bool smooth = false, std::vector<int> sharp = {}) {
    Region r;
    r.colour = hex(c);
    r.nodes = std::move(nodes);
    r.smooth = smooth;
    r.sharpDots = std::move(sharp);
    return r;
}

// A region whose edges show only on the finished picture: on the outline page the gap between
// the last dot and the first stays open, for a printed detail (a stem, a crown) to fill.
Region hiddenEdges(Region r) {
    // The region arrives as a copy and goes back changed, so the call can wrap R(...) directly
    // inside a picture's region list.
    r.printEdges = false;
    return r;
}

// Common end of the one-letter helpers below. The meaning of the points depends on the kind: an
// ellipse stores its centre and then its radii, the other kinds a run of positions. Shapes built
// without a width, which means ellipses, polygons and blobs, get 2.
Shape make(ShapeKind kind, std::vector<Pt> pts, std::uint32_t c, double width = 2) {
    Shape s;
    s.kind = kind;
    s.pts = std::move(pts);
    s.colour = hex(c);
    s.width = width;
    return s;
}
// The second pair is the two radii, not a corner or a second position, so code that shifts a shape
// by moving its points must leave it alone.
Shape E(double cx, double cy, double rx, double ry, std::uint32_t c) {
    return make(ShapeKind::Ellipse, {{cx, cy}, {rx, ry}}, c);
}
Shape C(double cx, double cy, double r, std::uint32_t c) {
    return E(cx, cy, r, r, c);
}
Shape P(std::vector<Pt> pts, std::uint32_t c) {
    return make(ShapeKind::Polygon, pts, c);
}
Shape B(std::vector<Pt> pts, std::uint32_t c) {
    return make(ShapeKind::Blob, pts, c);
}
// Width stands before colour, unlike in the filled shapes, so that the colour can be left out and
// fall back to the ink. The same order holds for S.
Shape L(std::vector<Pt> pts, double width, std::uint32_t c = kInk) {
    return make(ShapeKind::Line, pts, c, width);
}
Shape S(std::vector<Pt> pts, double width, std::uint32_t c = kInk) {
    return make(ShapeKind::Curve, pts, c, width);
}

// A friendly eye: dark disc with a white glint.
void eye(std::vector<Shape>& s, double x, double y, double r) {
    // The disc has to go in before its glint, since the art relies on later shapes covering
    // earlier ones.
    s.push_back(C(x, y, r, kBlack).ink().noStroke());
    // Up and to the right by 0.35 r on both axes, which is about 0.495 r from the centre. Adding
    // the glint's own 0.38 r reaches 0.875 r, so it stays inside the disc at any size. An eye of
    // radius 8 gets a glint of radius 3.04, shifted by 2.8.
    s.push_back(C(x + r * 0.35, y + r * 0.35, r * 0.38, kWhite).noStroke().only());
}

// A round eye with a white ball.
void bigEye(std::vector<Shape>& s, double x, double y, double r, double dx = 0) {
    s.push_back(C(x, y, r, kWhite));
    // The pupil takes half the ball's radius, so dx can be at most r / 2 either way before it
    // pokes out. The fish passes r = 11 and dx = -2: the pupil of 5.5 reaches 7.5 to the left,
    // well within the ball.
    eye(s, x + dx, y, r * 0.5);
}

void smile(std::vector<Shape>& s, double x, double y, double w, double width = 2.5) {
    // With y up, the ends sit above the middle, which makes the mouth curve upwards. For y = 260
    // and w = 13 the ends are at 264.55 and the middle at 256.75. Here w is half the width of the
    // mouth, not the whole.
    s.push_back(S({{x - w, y + w * 0.35}, {x, y - w * 0.25}, {x + w, y + w * 0.35}}, width));
}

// Two flat ellipses at the same height. Faces seen from the side pass the same x twice, which puts
// both on one spot and shows a single cheek.
void cheeks(std::vector<Shape>& s, double x1, double x2, double y, double r) {
    s.push_back(E(x1, y, r, r * 0.7, 0xff8fa8).noStroke().only());
    s.push_back(E(x2, y, r, r * 0.7, 0xff8fa8).noStroke().only());
}

// Spiral from radius r0 to r1 around (cx, cy).
std::vector<Pt> spiral(double cx, double cy, double r0, double r1, double turns, double a0) {
    std::vector<Pt> pts;
    // Sixteen steps to a turn, rounded down: 1.7 turns give 27 steps and so 28 points. A value
    // below 1/16 turn would make n zero and the division below 0 / 0, so callers must ask for more
    // than that.
    const int n = static_cast<int>(turns * 16);
    for (int k = 0; k <= n; ++k) {
        // Dividing by the rounded step count, rather than by turns * 16, lets the last point land
        // exactly on radius r1 and on the full angle.
        double t = static_cast<double>(k) / n;
        // Angles are in radians and grow anticlockwise with y up; a0 is where the curve starts.
        double a = a0 + t * turns * 2 * M_PI;
        double r = r0 + (r1 - r0) * t;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// The dark flag comes last and defaults to false; jellyfish and rocket set it. No dot positions
// are stored here: a picture holds dot numbers, and the drawing functions receive the layout
// beside it.
Picture pic(const char* name, Backdrop backdrop, std::vector<Region> regions,
            std::vector<Shape> shapes, bool dark = false) {
    Picture p;
    p.name = name;
    p.backdrop = backdrop;
    p.regions = std::move(regions);
    p.shapes = std::move(shapes);
    p.dark = dark;
    return p;
}

// ---- level one: sea ----

Picture whale() {
    std::vector<Shape> s;
    s.push_back(S({{232, 252}, {226, 285}, {206, 308}}, 4, 0x9fd3ff));
    s.push_back(S({{236, 252}, {240, 292}, {232, 318}}, 4, 0x9fd3ff));
    s.push_back(S({{240, 252}, {256, 286}, {272, 302}}, 4, 0x9fd3ff));
    // Lighter patch along the underside. It is a detail shape with fixed coordinates, so it needs
    // checking by eye whenever the lower edge of the body changes.
    s.push_back(
        B({{112, 168}, {170, 140}, {240, 130}, {276, 146}, {240, 162}, {170, 170}}, 0xc6e4ff));
    eye(s, 246, 186, 7);
    s.push_back(S({{255, 158}, {268, 160}, {281, 150}}, 2.5));
    cheeks(s, 262, 262, 172, 7);
    s.push_back(C(40, 320, 7, 0xd9f1ff).only());
    s.push_back(C(60, 350, 5, 0xd9f1ff).only());
    // Ten dots trace most of the outline; the three free points, from (140, 130) to (262, 122),
    // carry the belly from dot 9 back to dot 0, where no dot is printed. They must stay in that
    // order or the edge would cross itself.
    return pic("whale", Backdrop::Sea,
               {R(0x3f72c8, dots(0, 9) + Nodes{{140, 130}, {205, 116}, {262, 122}}, true, {4})}, s);
}

Picture fish() {
    std::vector<Shape> s;
    // Both fins are marked behind(), so the body covers their roots and they need not match its
    // curved edge exactly.
    s.push_back(P({{130, 304}, {172, 350}, {205, 296}}, 0xff7b2a).behind());
    s.push_back(P({{150, 176}, {176, 140}, {200, 190}}, 0xff7b2a).behind());
    s.push_back(S({{138, 306}, {128, 240}, {140, 170}}, 9, 0xfff1d6));
    s.push_back(S({{190, 300}, {183, 240}, {192, 182}}, 9, 0xfff1d6));
    bigEye(s, 90, 255, 11, -2);
    s.push_back(S({{54, 230}, {64, 226}, {70, 232}}, 2.5));
    s.push_back(C(28, 300, 6, 0xd9f1ff).only());
    s.push_back(C(38, 330, 4, 0xd9f1ff).only());
    return pic("fish", Backdrop::Sea, {R(kOrange, dots(0, 9), true, {4, 5, 6})}, s);
}

Picture jellyfish() {
    std::vector<Shape> s;
    // Five tentacles share one wobble, placed by their top x. The first runs (105, 226), (95,
    // 190), (113, 158), (99, 124), (109, 94). Being behind the bell, their tops at y = 226 can run
    // up under it.
    for (double x : {105.0, 133.0, 160.0, 187.0, 215.0}) {
        s.push_back(
            S({{x, 226}, {x - 10, 190}, {x + 8, 158}, {x - 6, 124}, {x + 4, 94}}, 5, 0xffb8e2)
                .behind());
    }
    eye(s, 132, 282, 8);
    eye(s, 188, 282, 8);
    smile(s, 160, 260, 13);
    cheeks(s, 118, 202, 262, 9);
    s.push_back(C(120, 318, 9, 0xffc6e6).noStroke().only());
    s.push_back(C(200, 322, 6, 0xffc6e6).noStroke().only());
    // The final true asks for a dark page, to suit the deep-sea backdrop; printed ink is then the
    // light one.
    return pic("jellyfish", Backdrop::DeepSea, {R(0xff86c8, dots(0, 9), true, {0, 6, 7, 8, 9})}, s,
               true);
}

Picture starfish() {
    std::vector<Shape> s;
    for (int k = 0; k < 5; ++k) {
        // One arm every 72 degrees, clockwise from straight up. The first arm gets its spots at
        // (160, 285), (160, 307) and (160, 329). Centre and angles are written out here, so a
        // changed star in the layout needs the same change in this loop.
        double a = (90 - 72 * k) * M_PI / 180;
        for (double r : {40.0, 62.0, 84.0}) {
            s.push_back(
                C(160 + r * std::cos(a), 245 + r * std::sin(a), 4, 0xffe0a0).noStroke().only());
        }
    }
    eye(s, 146, 252, 6);
    eye(s, 174, 252, 6);
    smile(s, 160, 232, 11);
    // Neither smooth nor sharp is given, so the ten dots are joined by straight edges.
    return pic("starfish", Backdrop::Beach, {R(0xff9f43, dots(0, 9))}, s);
}

Picture sailboat() {
    std::vector<Shape> s;
    // The mast is behind the sails and shows in the gap between them: the sails' free corners are
    // at x = 152 and 168, which leaves 8 on either side of the mast's centre line at 160.
    s.push_back(L({{160, 432}, {160, 176}}, 4, kBrown).behind());
    s.push_back(P({{160, 432}, {160, 410}, {190, 421}}, kRed).behind());
    s.push_back(L({{262, 205}, {290, 178}}, 2, kInk));
    s.push_back(L({{30, 178}, {80, 205}}, 2, kInk));
    for (double x : {110.0, 160.0, 210.0}) s.push_back(C(x, 145, 8, 0xfff4c2));
    s.push_back(S({{200, 330}, {215, 290}, {230, 245}}, 2, 0xd0d8e8).only());
    // Both sails use dot 0, one starting at it and the other passing through it, so they stay
    // joined there if the dot moves. The free corner of each sail has no printed dot and is the
    // part that would need moving by hand.
    return pic("sailboat", Backdrop::SeaSurface,
               {R(0xfffdf5, Nodes{0, 1, 2, {168, 205}}), R(0xfff3d1, Nodes{8, 9, 0, {152, 205}}),
                R(0xe05a47, dots(3, 7))},
               s);
}

// ---- level one: fruit and sweets ----

Picture apple() {
    std::vector<Shape> s;
    // The foot of the stem starts at y = 322 behind the fruit, so the fruit's own edge cuts it off
    // at the right place.
    s.push_back(L({{160, 322}, {166, 372}}, 6, kBrown).behind());
    s.push_back(B({{168, 352}, {198, 380}, {228, 374}, {200, 348}}, kGreen));
    s.push_back(B({{86, 280}, {96, 306}, {110, 296}, {102, 264}}, 0xffb0a8).noStroke().only());
    return pic("apple", Backdrop::Kitchen, {R(0xe8443a, dots(0, 9), true, {0})}, s);
}

Picture strawberry() {
    std::vector<Shape> s;
    // Seeds well inside the berry, clear of the dots around it.
    for (Pt p : std::vector<Pt>{{105, 290},
                                {150, 305},
                                {200, 300},
                                {240, 275},
                                {90, 240},
                                {135, 255},
                                {185, 255},
                                {225, 230},
                                {110, 195},
                                {160, 205},
                                {205, 190},
                                {140, 155},
                                {180, 150}}) {
        s.push_back(E(p.x, p.y, 3.5, 5, 0xffe680));
    }
    // The leafy crown closes the top, between the last dot and the first.
    s.push_back(P({{92, 354},
                   {122, 338},
                   {132, 364},
                   {152, 338},
                   {168, 364},
                   {184, 338},
                   {194, 360},
                   {176, 378},
                   {146, 382},
                   {112, 374}},
                  0x4caf50));
    s.push_back(L({{146, 380}, {150, 408}}, 5, 0x3d8b40));
    // The outline page leaves out this region's edges, so the crown drawn above has to close the
    // top on paper.
    return pic("strawberry", Backdrop::Kitchen,
               {hiddenEdges(R(0xf0443a, dots(0, 9) + Nodes{{140, 356}}, true))}, s);
}

Picture iceCream() {
    std::vector<Shape> s;
    // Waffle lines in two directions, the second pair being the first mirrored about x = 160: 115
    // pairs with 205, and 182 with 138. Change them in pairs to keep the pattern even.
    s.push_back(L({{115, 230}, {182, 165}}, 2, 0xb8803e));
    s.push_back(L({{130, 187}, {168, 122}}, 2, 0xb8803e));
    s.push_back(L({{205, 230}, {138, 165}}, 2, 0xb8803e));
    s.push_back(L({{190, 187}, {152, 122}}, 2, 0xb8803e));
    s.push_back(C(160, 388, 12, kRed));
    s.push_back(S({{162, 398}, {170, 414}, {184, 420}}, 2.5, 0x3d8b40));
    for (Pt p : std::vector<Pt>{{120, 300}, {150, 330}, {190, 320}, {210, 280}, {140, 275}}) {
        // Sprinkles are short strokes, each ending 8 right and 5 up from its start, so (120, 300)
        // runs to (128, 305).
        s.push_back(L({{p.x, p.y}, {p.x + 8, p.y + 5}}, 3, 0x6ec6ff).only());
    }
    // The cone is a triangle of dots 0, 1 and 9. The scoop shares dots 1 and 9 with it and closes
    // through three free points, the middle one higher at y = 226, which gives a wavy rim. It is
    // listed after the cone so that the rim lies over the cone's top edge.
    return pic("ice cream", Backdrop::Party,
               {R(0xe9b36b, Nodes{0, 1, 9}),
                R(0xff9ec4, dots(1, 9) + Nodes{{140, 214}, {160, 226}, {182, 212}}, true, {1, 9})},
               s);
}

Picture pear() {
    std::vector<Shape> s;
    // The stem stands in the gap between the last dot and the first.
    s.push_back(L({{148, 356}, {142, 398}}, 6, kBrown));
    s.push_back(B({{150, 384}, {178, 408}, {202, 400}, {176, 378}}, kGreen));
    s.push_back(B({{92, 200}, {100, 236}, {114, 228}, {106, 190}}, 0xf0f7b0).noStroke().only());
    // Two free points carry the rounded top from dot 9 towards dot 0. Their edge is left off the
    // outline page, where the stem from (148, 356) stands in the opening.
    return pic("pear", Backdrop::Kitchen,
               {hiddenEdges(R(0xc8dc4a, dots(0, 9) + Nodes{{124, 344}, {152, 366}}, true))}, s);
}

Picture cupcake() {
    std::vector<Shape> s;
    for (double x : {112.0, 145.0, 178.0, 210.0}) {
        // Pleats lean inwards as they go down, since both formulas pull x towards 160 and the
        // lower one pulls harder. For x = 112 the top is at 114.4 and the foot at 117.76; for x =
        // 210 they are at 207.5 and 204.
        s.push_back(L({{x - (x - 160) * 0.05, 206}, {x + (160 - x) * 0.12, 116}}, 2.5, 0x4f9bd0));
    }
    s.push_back(C(160, 368, 14, kRed));
    s.push_back(S({{162, 380}, {168, 398}, {182, 404}}, 2.5, 0x3d8b40));
    const std::uint32_t sprinkle[] = {0x6ec6ff, 0xffd83d, 0x7ed957, 0xffffff};
    int k = 0;
    for (Pt p : std::vector<Pt>{{100, 270},
                                {135, 300},
                                {180, 312},
                                {220, 280},
                                {150, 255},
                                {200, 250},
                                {120, 240},
                                {240, 250}}) {
        // The counter steps once per sprinkle and wraps after four colours, so the fifth sprinkle
        // is light blue again. Adding a position needs no change to the colour table.
        s.push_back(L({{p.x, p.y}, {p.x + 9, p.y + 4}}, 3.5, sprinkle[k++ % 4]));
    }
    // The icing follows dots 3 to 9 and then dot 0, and returns along free points that alternate
    // between y = 228 and 212, giving a scalloped lower edge. Dots 0 and 3 are shared with the
    // case and kept sharp, and the icing comes second so that its scallops hang over the case.
    return pic("cupcake", Backdrop::Party,
               {R(0x7fc4f0, dots(0, 3)),
                R(0xffb6d5,
                  dots(3, 9) + Nodes{0, {100, 228}, {130, 212}, {160, 228}, {190, 212}, {220, 228}},
                  true, {3, 0})},
               s);
}

// ---- level one: things around us ----

Picture house() {
    std::vector<Shape> s;
    // The chimney is behind the roof, so its lower corners, at y = 335 and 304, need not follow
    // the slope.
    s.push_back(P({{200, 335}, {200, 372}, {232, 372}, {232, 304}}, 0xb5523b).behind());
    s.push_back(C(220, 388, 7, 0xeeeeee).only().noStroke());
    s.push_back(C(228, 404, 9, 0xeeeeee).only().noStroke());
    s.push_back(C(238, 424, 11, 0xeeeeee).only().noStroke());
    s.push_back(P({{136, 100}, {136, 172}, {184, 172}, {184, 100}}, 0x9c6b3c));
    s.push_back(C(175, 136, 4, kYellow));
    for (double x : {80.0, 200.0}) {
        // Window panes are 42 square, and the bars below use the half of it: for x = 80 the
        // upright is at 101 and the crossbar at 201, midway between 180 and 222. Resizing the
        // window means changing the 21 as well.
        s.push_back(P({{x, 180}, {x, 222}, {x + 42, 222}, {x + 42, 180}}, 0xa9dcff));
        s.push_back(L({{x + 21, 180}, {x + 21, 222}}, 2));
        s.push_back(L({{x, 201}, {x + 42, 201}}, 2));
    }
    s.push_back(C(160, 292, 16, 0xa9dcff));
    // The walls jump from dot 1 straight to dot 7, and the roof takes dots 2 to 6. The roof is
    // listed second, so it lies over the top of the walls where the two overlap.
    return pic("house", Backdrop::Garden,
               {R(0xffe08a, Nodes{0, 1, 7, 8, 9}), R(0xe0503a, dots(2, 6))}, s);
}

Picture heart() {
    std::vector<Shape> s;
    eye(s, 132, 268, 8);
    eye(s, 188, 268, 8);
    smile(s, 160, 240, 16, 3);
    cheeks(s, 112, 208, 245, 10);
    s.push_back(B({{78, 300}, {92, 326}, {110, 320}, {96, 292}}, 0xffc2cf).noStroke().only());
    // Dots 0 and 5 stay pointed while the rest of the edge is rounded; without them the notch and
    // the tip would be smoothed away.
    return pic("heart", Backdrop::Party, {R(0xff5a7a, dots(0, 9), true, {0, 5})}, s);
}

Picture umbrella() {
    std::vector<Shape> s;
    s.push_back(L({{160, 382}, {160, 404}}, 5, kInk).behind());
    s.push_back(
        S({{160, 250}, {160, 130}, {158, 104}, {146, 92}, {130, 96}, {126, 112}}, 7, kBrown));
    // Two coloured panels laid over the yellow canopy on the finished picture. Their outer corners
    // are plain coordinates meant to sit on the canopy's edge, so they have to be moved by hand if
    // the dots there move.
    s.push_back(P({{30, 250}, {47, 316}, {95, 364}, {160, 382}, {95, 250}}, 0xff7a59).only());
    s.push_back(P({{160, 382}, {225, 364}, {273, 316}, {290, 250}, {225, 250}}, 0xff7a59).only());
    // The three ribs fan out from (160, 382), the corner where both panels meet. Unlike the panels
    // they are not marked only(), so they remain to be coloured between on the outline page.
    s.push_back(L({{160, 382}, {95, 250}}, 2));
    s.push_back(L({{160, 382}, {225, 250}}, 2));
    s.push_back(L({{160, 382}, {160, 250}}, 2));
    for (Pt p : std::vector<Pt>{{40, 180}, {70, 120}, {250, 190}, {280, 130}, {220, 100}}) {
        // A raindrop with a long tip: it reaches 10 above its centre but 4 below, and is 10 wide.
        s.push_back(
            B({{p.x, p.y + 10}, {p.x + 5, p.y}, {p.x, p.y - 4}, {p.x - 5, p.y}}, 0x7ec8ff).only());
    }
    return pic("umbrella", Backdrop::Rain, {R(0xffd23f, dots(0, 9), true, {0, 6, 7, 8, 9})}, s);
}

Picture balloon() {
    std::vector<Shape> s;
    // The knot's base is at y = 154, which is also where the string starts; the two must move
    // together.
    s.push_back(P({{160, 168}, {148, 154}, {172, 154}}, 0xe53935));
    s.push_back(S({{160, 154}, {150, 120}, {170, 88}, {156, 50}}, 2.5));
    s.push_back(E(118, 330, 14, 26, 0xffb3b3).noStroke().only());
    return pic("balloon", Backdrop::Sky, {R(0xff5252, dots(0, 9), true, {0})}, s);
}

Picture tree() {
    std::vector<Shape> s;
    for (Pt p : std::vector<Pt>{{110, 282}, {200, 305}, {160, 235}, {232, 240}, {95, 220}}) {
        s.push_back(C(p.x, p.y, 11, kRed));
    }
    s.push_back(S({{150, 110}, {155, 140}, {148, 160}}, 2, 0x6d4522));
    // Trunk and crown share dots 1 and 9, both sharp on the crown so that it meets the trunk in
    // clean corners. The crown is listed second and covers the trunk's upper edge.
    return pic("tree", Backdrop::Garden,
               {R(0x9c6b3c, Nodes{0, 1, 9, {185, 90}}), R(0x5cb85c, dots(1, 9), true, {1, 9})}, s);
}

// ---- level two: garden ----

Picture snail() {
    std::vector<Shape> s;
    s.push_back(L({{280, 240}, {288, 284}}, 3.5).behind());
    s.push_back(L({{296, 226}, {314, 264}}, 3.5).behind());
    // The knobs go in after the stalks and cover their ends; all four are behind the body, so the
    // stalks may start inside it.
    s.push_back(C(288, 288, 7, 0xc8e6a0).behind());
    s.push_back(C(314, 268, 7, 0xc8e6a0).behind());
    // Winds inwards from radius 72 to 6 around (176, 336). Starting at 3.6 radians puts the first
    // point near (111, 304), low on the left of the shell.
    s.push_back(S(spiral(176, 336, 72, 6, 1.7, 3.6), 4, 0xa0602a));
    eye(s, 288, 200, 6);
    s.push_back(S({{292, 172}, {300, 168}, {306, 175}}, 2.5));
    cheeks(s, 278, 278, 182, 7);
    // Dots 7, 8 and 9 belong to both body and shell. The shell comes second and lies over the
    // body, whose lower edge is closed by two free points.
    return pic("snail", Backdrop::Garden,
               {R(0xc8e6a0, dots(0, 9) + Nodes{{60, 140}, {110, 124}}, true),
                R(0xe39a4c, dots(7, 19), true)},
               s);
}

Picture butterfly() {
    std::vector<Shape> s;
    // The body runs through dots 1 and 11; on the outline page a shorter body between
    // them, and the head above dot 1, keep clear of both.
    s.push_back(E(160, 250, 13, 68, 0x5a3e2b).only());
    // Both bodies are drawn on the finished picture; the short one, from y = 220 to 280,
    // disappears inside the long one because it has the same colour. Changing one colour without
    // the other would make it show.
    s.push_back(E(160, 250, 11, 30, 0x5a3e2b).noStroke());
    s.push_back(C(160, 330, 17, 0x5a3e2b));
    s.push_back(S({{154, 344}, {140, 378}, {124, 394}}, 3));
    s.push_back(S({{166, 344}, {180, 378}, {196, 394}}, 3));
    s.push_back(C(123, 396, 5, 0x5a3e2b));
    s.push_back(C(197, 396, 5, 0x5a3e2b));
    for (double side : {-1.0, 1.0}) {
        // A side of -1 or 1 mirrors the spots about x = 160: the large ones land at 80 and 240,
        // the lower ones at 100 and 220, the small ones at 48 and 272.
        double cx = 160 + side * 80;
        s.push_back(C(cx, 350, 20, 0xfff2a8));
        s.push_back(C(160 + side * 60, 180, 14, 0xff8c42));
        s.push_back(C(160 + side * 112, 315, 9, 0xfff2a8));
    }
    s.push_back(C(153, 334, 3, kWhite).noStroke().ink());
    s.push_back(C(167, 334, 3, kWhite).noStroke().ink());
    // Four wings in a chain, each starting on the dot where the one before ended: 0, 5, 10, 15 and
    // back to 0. Those dots are sharp in both neighbours, which keeps the wings pinched where they
    // meet.
    return pic("butterfly", Backdrop::Garden,
               {R(0xff8c42, dots(0, 5), true, {0, 5}), R(0xffd23f, dots(5, 10), true, {5, 10}),
                R(0xffd23f, dots(10, 15), true, {10, 15}),
                R(0xff8c42, dots(15, 19) + Nodes{0}, true, {15, 0})},
               s);
}

Picture ladybird() {
    std::vector<Shape> s;
    s.push_back(L({{160, 338}, {160, 116}}, 3, kBlack));
    // Spots come in pairs mirrored about the centre line at x = 160, such as 110 with 210 and 95
    // with 225, and have a radius of 14. Keep them clear of the dots around the rim.
    for (Pt p : std::vector<Pt>{{110, 270},
                                {210, 270},
                                {95, 195},
                                {225, 195},
                                {130, 140},
                                {190, 140},
                                {125, 225},
                                {195, 225}}) {
        s.push_back(C(p.x, p.y, 14, kBlack).ink());
    }
    s.push_back(S({{140, 388}, {126, 418}, {112, 424}}, 3, kBlack));
    s.push_back(S({{180, 388}, {194, 418}, {208, 424}}, 3, kBlack));
    s.push_back(C(140, 368, 7, kWhite));
    s.push_back(C(180, 368, 7, kWhite));
    s.push_back(C(141, 368, 3, kBlack).noStroke().ink());
    s.push_back(C(179, 368, 3, kBlack).noStroke().ink());
    // Body and head share the straight edge between dots 15 and 0, both sharp, so that no sliver
    // opens between the two colours. The head needs Nodes{0} because its dots run past 19.
    return pic("ladybird", Backdrop::Garden,
               {R(0xe53935, dots(0, 15), true, {0, 15}),
                R(0x3a3a40, dots(15, 19) + Nodes{0}, true, {15, 0})},
               s);
}

Picture flower() {
    std::vector<Shape> s;
    // The stem and its leaf, below the lowest petals.
    s.push_back(P({{153, 256}, {167, 256}, {167, 75}, {153, 75}}, 0x4caf50).behind());
    s.push_back(B({{167, 140}, {200, 178}, {238, 182}, {212, 146}}, 0x66bb6a));
    s.push_back(S({{170, 146}, {200, 164}, {226, 176}}, 2, 0x3d8b40));
    // A smiling face in the middle, well inside the petals' dots.
    s.push_back(C(160, 300, 26, 0xffd23f));
    eye(s, 150, 306, 4.5);
    eye(s, 170, 306, 4.5);
    smile(s, 160, 292, 9);
    cheeks(s, 143, 177, 293, 5);
    // Every fourth dot is sharp, from 2 to 18, which divides the twenty dots into five rounded
    // petals with a crease between neighbours.
    return pic("flower", Backdrop::Garden, {R(0xff77aa, dots(0, 19), true, {2, 6, 10, 14, 18})}, s);
}

Picture bird() {
    std::vector<Shape> s;
    s.push_back(P({{30, 110}, {300, 122}, {300, 108}, {30, 98}}, 0x9c6b3c).behind());
    // The legs come after the branch, so among the shapes behind the bird they lie in front of it.
    // Their feet end at y = 114 and 116, within the branch's thickness.
    s.push_back(L({{165, 150}, {160, 114}}, 3.5, kOrange).behind());
    s.push_back(L({{195, 152}, {192, 116}}, 3.5, kOrange).behind());
    s.push_back(B({{180, 240}, {240, 250}, {250, 200}, {200, 160}, {150, 170}}, 0xcfe8ff).only());
    s.push_back(B({{110, 250}, {170, 268}, {200, 232}, {170, 198}, {120, 212}}, 0x2f78c4));
    s.push_back(P({{298, 302}, {268, 290}, {280, 322}}, kOrange).only());
    // This stroke repeats the side of the beak that lies against the head, marking the join.
    s.push_back(L({{268, 290}, {280, 322}}, 2).only());
    eye(s, 252, 318, 7);
    cheeks(s, 262, 262, 296, 6);
    return pic("bird", Backdrop::Garden, {R(0x4fa3e0, dots(0, 19), true, {0, 1, 9, 10, 11, 19})},
               s);
}

// ---- level two: pets and farm ----

Picture cat() {
    std::vector<Shape> s;
    s.push_back(B({{110, 100}, {210, 100}, {220, 200}, {160, 230}, {100, 200}}, 0xffd9a8));
    s.push_back(P({{104, 384}, {102, 420}, {134, 396}}, kPink));
    s.push_back(P({{216, 384}, {218, 420}, {186, 396}}, kPink));
    eye(s, 135, 336, 8);
    eye(s, 185, 336, 8);
    s.push_back(P({{152, 318}, {168, 318}, {160, 308}}, kPink).ink());
    s.push_back(S({{146, 298}, {153, 294}, {160, 302}, {167, 294}, {174, 298}}, 2.5));
    // Whiskers are mirrored by the sign of side: they run from x = 138 out to 102 on the left and
    // from 182 out to 218 on the right.
    for (double side : {-1.0, 1.0}) {
        s.push_back(L({{160 + side * 22, 310}, {160 + side * 58, 318}}, 1.8));
        s.push_back(L({{160 + side * 22, 304}, {160 + side * 58, 300}}, 1.8));
    }
    s.push_back(L({{130, 92}, {130, 130}}, 2));
    s.push_back(L({{190, 92}, {190, 130}}, 2));
    // Two regions of one colour meet at dot 3, which is sharp in both. The first closes through
    // four free points back to dot 0, a side without printed dots. The second goes on from dot 3
    // to 19 and ends at the free point (248, 118); it is listed later and so covers the start of
    // the first.
    return pic(
        "cat", Backdrop::Home,
        {R(0xf5a142, dots(0, 3) + Nodes{{252, 118}, {278, 136}, {286, 178}, {270, 214}}, true, {3}),
         R(0xf5a142, dots(3, 19) + Nodes{{248, 118}}, true, {3, 4, 5, 11, 12, 13, 14})},
        s);
}

Picture dog() {
    std::vector<Shape> s;
    // The two far legs are darker than the coat and behind it, so their upper ends vanish under
    // the body.
    s.push_back(P({{206, 196}, {210, 150}, {190, 150}, {186, 196}}, 0xb98150).behind());
    s.push_back(P({{100, 202}, {96, 150}, {76, 150}, {80, 210}}, 0xb98150).behind());
    s.push_back(B({{222, 336}, {204, 300}, {210, 258}, {228, 266}, {240, 318}}, 0x8d5a34));
    s.push_back(P({{232, 284}, {258, 268}, {262, 256}, {228, 270}}, kRed));
    s.push_back(C(246, 262, 5, kYellow));
    s.push_back(B({{130, 262}, {170, 262}, {175, 230}, {135, 225}}, 0xb98150).noStroke().only());
    eye(s, 258, 326, 6);
    s.push_back(C(298, 300, 8, kBlack).ink());
    s.push_back(S({{276, 282}, {284, 276}, {292, 282}}, 2.5));
    return pic("dog", Backdrop::Farm, {R(0xd9a066, dots(0, 19), true, {4, 5, 6, 8, 9, 10, 12})}, s);
}

Picture pig() {
    std::vector<Shape> s;
    s.push_back(S({{60, 236}, {38, 250}, {28, 236}, {40, 224}, {48, 236}}, 3, 0xe57a9a).behind());
    s.push_back(E(294, 240, 12, 22, 0xf48fb1));
    // Nostrils must follow the snout disc, or it would cover them. They sit 8 above and 8 below
    // its centre at y = 240.
    s.push_back(E(292, 248, 3, 4, 0xb0506e).ink().noStroke());
    s.push_back(E(292, 232, 3, 4, 0xb0506e).ink().noStroke());
    s.push_back(P({{232, 304}, {240, 336}, {252, 300}}, 0xf48fb1));
    eye(s, 252, 272, 6);
    cheeks(s, 256, 256, 250, 8);
    s.push_back(S({{262, 222}, {272, 216}, {280, 222}}, 2.5));
    s.push_back(E(140, 170, 30, 12, 0xb08060).only().noStroke());
    return pic("pig", Backdrop::Farm,
               {R(0xffa6c0, dots(0, 19), true, {0, 1, 4, 5, 6, 8, 9, 10, 17})}, s);
}

Picture rabbit() {
    std::vector<Shape> s;
    // Inner ears mirrored about x = 160, point by point: 124 pairs with 196, 114 with 206. A
    // change to one side needs its twin.
    s.push_back(B({{124, 336}, {114, 390}, {126, 428}, {142, 392}, {148, 340}}, kPink));
    s.push_back(B({{196, 336}, {206, 390}, {194, 428}, {178, 392}, {172, 340}}, kPink));
    s.push_back(B({{120, 90}, {200, 90}, {210, 170}, {160, 200}, {110, 170}}, kWhite));
    eye(s, 138, 284, 7);
    eye(s, 182, 284, 7);
    s.push_back(P({{152, 266}, {168, 266}, {160, 256}}, kPink).ink());
    s.push_back(S({{150, 248}, {160, 244}, {170, 248}}, 2.5));
    s.push_back(P({{154, 244}, {154, 232}, {166, 232}, {166, 244}}, kWhite));
    for (double side : {-1.0, 1.0}) {
        s.push_back(L({{160 + side * 16, 262}, {160 + side * 52, 270}}, 1.8));
        s.push_back(L({{160 + side * 16, 256}, {160 + side * 52, 252}}, 1.8));
    }
    s.push_back(E(112, 80, 30, 12, 0xf6f3ee));
    s.push_back(E(208, 80, 30, 12, 0xf6f3ee));
    s.push_back(P({{250, 60}, {278, 62}, {300, 140}}, kOrange));
    s.push_back(P({{296, 132}, {292, 160}, {304, 136}, {312, 158}, {302, 130}}, kGreen));
    return pic("rabbit", Backdrop::Garden, {R(0xe9e4dc, dots(0, 19), true, {6, 7, 9, 11, 12, 13})},
               s);
}

Picture duck() {
    std::vector<Shape> s;
    // The filled beak is kept for the finished picture. The line after it passes through the same
    // three inner corners, (72, 294), (84, 312) and (68, 334), so the border between beak and head
    // is printed on the outline page too.
    s.push_back(P({{42, 310}, {72, 294}, {84, 312}, {68, 334}}, kOrange).only());
    s.push_back(L({{72, 294}, {84, 312}, {68, 334}}, 2));
    s.push_back(L({{46, 309}, {76, 312}}, 2));
    eye(s, 100, 330, 6);
    cheeks(s, 112, 112, 312, 6);
    s.push_back(B({{160, 230}, {230, 236}, {262, 196}, {210, 170}, {160, 190}}, 0xffc61a));
    s.push_back(S({{180, 210}, {205, 212}, {230, 206}}, 2));
    return pic("duck", Backdrop::Pond, {R(kYellow, dots(0, 19), true, {0, 1, 11})}, s);
}

// ---- level two: on the move ----

Picture car() {
    std::vector<Shape> s;
    // The windows leave a pillar 12 wide between x = 164 and 176, and the door line runs down its
    // middle at 170.
    s.push_back(P({{124, 252}, {142, 290}, {164, 308}, {164, 252}}, 0xa9dcff));
    s.push_back(P({{176, 252}, {176, 310}, {228, 306}, {250, 278}, {258, 252}}, 0xa9dcff));
    s.push_back(L({{170, 250}, {170, 160}}, 2));
    s.push_back(L({{184, 230}, {200, 230}}, 3));
    s.push_back(C(40, 192, 6, 0xfff3a0));
    s.push_back(P({{296, 228}, {308, 228}, {308, 212}, {298, 212}}, 0xff8a65));
    for (double x : {85.0, 245.0}) {
        // Tyre first, hub second: the hub is the smaller disc and would vanish in the other order.
        s.push_back(C(x, 152, 28, 0x37373f));
        s.push_back(C(x, 152, 11, 0xcfd8dc));
    }
    return pic("car", Backdrop::Road, {R(0xe8443a, dots(0, 19), true, {0, 1, 3, 4, 18})}, s);
}

Picture aeroplane() {
    std::vector<Shape> s;
    // Windows at 140, 165, 190, 215 and 240. The steps are whole numbers, which doubles hold
    // exactly, so the <= does reach the last one; a fractional step could miss it.
    for (double x = 140; x <= 240; x += 25) s.push_back(C(x, 262, 7, 0xa9dcff));
    s.push_back(P({{272, 276}, {292, 266}, {303, 252}, {282, 256}}, 0xa9dcff));
    s.push_back(L({{60, 248}, {250, 246}}, 4, kWhite).only());
    s.push_back(P({{40, 250}, {10, 238}, {14, 226}, {56, 236}}, 0xc62828).behind());
    return pic("aeroplane", Backdrop::Sky,
               {R(0xef5350, dots(0, 19), true, {8, 10, 11, 12, 13, 16, 19})}, s);
}

Picture ship() {
    std::vector<Shape> s;
    s.push_back(P({{24, 196}, {300, 196}, {298, 188}, {28, 188}}, kWhite));
    for (double x : {110.0, 150.0, 190.0, 230.0}) s.push_back(C(x, 232, 8, 0xa9dcff));
    s.push_back(P({{192, 318}, {226, 318}, {226, 330}, {192, 330}}, kBlack).only());
    s.push_back(P({{120, 306}, {156, 306}, {156, 318}, {120, 318}}, kBlack).only());
    s.push_back(B({{210, 345}, {230, 370}, {260, 365}, {250, 345}}, 0xdddddd).only());
    s.push_back(B({{140, 332}, {150, 356}, {178, 360}, {170, 336}}, 0xdddddd).only());
    for (double x : {70.0, 130.0, 190.0, 250.0}) s.push_back(C(x, 150, 7, 0xfff3a0));
    // The white cabin goes straight from dot 9 to 12 and from 13 to 16, passing under the two
    // funnels, which take up the dots in between. Sharing the dots at their feet keeps the funnels
    // fixed to the cabin.
    return pic("ship", Backdrop::SeaSurface,
               {R(0x2e6fbf, dots(0, 6)), R(0xfafafa, Nodes{7, 8, 9, 12, 13, 16, 17, 18}),
                R(0xe53935, dots(9, 12)), R(0xe53935, dots(13, 16))},
               s);
}

Picture train() {
    std::vector<Shape> s;
    s.push_back(P({{172, 240}, {160, 268}, {132, 268}, {120, 240}}, 0xf2c14e).only());
    s.push_back(P({{222, 250}, {222, 300}, {272, 300}, {272, 250}}, 0xa9dcff));
    s.push_back(P({{30, 150}, {300, 150}, {300, 136}, {30, 136}}, 0x555560));
    for (Pt w : std::vector<Pt>{{250, 140}, {176, 132}, {110, 132}}) {
        // The radius depends on the x position: the wheel at 250 is the large one. The centres are
        // set to match, 140 - 30 and 132 - 22, so that the three wheels stand on one line at y =
        // 110, inside the dark bar.
        double r = w.x > 200 ? 30 : 22;
        s.push_back(C(w.x, w.y, r, 0xc62828));
        s.push_back(C(w.x, w.y, r * 0.35, 0xffd83d));
    }
    // Joins the centres of the outer wheels and is added after the loop so that it passes over the
    // wheels.
    s.push_back(L({{110, 132}, {250, 140}}, 4, 0x9e9e9e));
    s.push_back(C(30, 208, 8, 0xfff3a0));
    s.push_back(B({{60, 336}, {80, 366}, {110, 360}, {100, 336}}, 0xe0e0e0).only());
    s.push_back(B({{100, 376}, {124, 404}, {156, 396}, {140, 372}}, 0xeeeeee).only());
    // Neighbouring parts share their end dots: 5 for the first two regions, 10 and 15 for the
    // funnel, 17 for the front. The free points close the lower edges that have no dots, and the
    // red region, coming second, lies over the blue one where they overlap.
    return pic("train", Backdrop::Rails,
               {R(0x3d7dd8, Nodes{5, 6, 7, 8, 9, 10, 15, 16, 17, {200, 178}}),
                R(0xd84343, Nodes{0, 1, 2, 3, 4, 5, {200, 150}}), R(0x444450, dots(10, 15)),
                R(0x777780, Nodes{17, 18, 19, {60, 178}})},
               s);
}

Picture bus() {
    std::vector<Shape> s;
    s.push_back(P({{26, 226}, {30, 262}, {44, 292}, {56, 292}, {56, 226}}, 0xa9dcff));
    for (double x : {64.0, 114.0, 164.0, 214.0}) {
        // Windows 40 wide at a spacing of 50, which leaves posts of 10.
        s.push_back(P({{x, 250}, {x, 298}, {x + 40, 298}, {x + 40, 250}}, 0xa9dcff));
    }
    s.push_back(P({{264, 250}, {264, 298}, {294, 298}, {298, 250}}, 0xa9dcff));
    s.push_back(L({{16, 222}, {304, 222}}, 5, 0xe8473d).only());
    s.push_back(C(22, 180, 7, 0xfff3a0));
    for (double x : {84.0, 242.0}) {
        s.push_back(C(x, 152, 26, 0x37373f));
        s.push_back(C(x, 152, 10, 0xcfd8dc));
    }
    // The two free points after dot 19 shape part of a wheel arch. Both are about 36 from the
    // front wheel's centre at (84, 152), and the tyre's radius is 26, so a gap of 10 remains.
    // Moving that wheel means moving these points with it.
    return pic("bus", Backdrop::Road,
               {R(0xffc933, dots(0, 19) + Nodes{{58.5, 177.5}, {48, 152}}, true, {0, 12, 16, 17})},
               s);
}

// ---- level three: animals ----

Picture elephant() {
    std::vector<Shape> s;
    s.push_back(S({{292, 262}, {310, 240}, {306, 214}}, 3).behind());
    s.push_back(P({{236, 200}, {236, 112}, {216, 112}, {214, 190}}, 0x828d99).behind());
    s.push_back(
        B({{98, 322}, {146, 334}, {168, 282}, {152, 228}, {110, 232}, {94, 272}}, 0xb8a5b5));
    eye(s, 78, 294, 5);
    s.push_back(P({{74, 248}, {58, 214}, {82, 236}}, kWhite));
    for (double x : {130.0, 270.0}) {
        // Three toenails per foot, 12 apart and centred on x: for 130 they are at 118, 130 and
        // 142. Each is 9 wide, which leaves gaps of 3.
        for (int k = 0; k < 3; ++k) s.push_back(E(x - 12 + k * 12, 114, 4.5, 4, kWhite));
    }
    cheeks(s, 92, 92, 270, 7);
    return pic("elephant", Backdrop::Savanna,
               {R(0x9aa5b1, dots(0, 19), true, {0, 1, 10, 11, 14, 15, 17})}, s);
}

Picture giraffe() {
    std::vector<Shape> s;
    // The far legs, behind the body: tapered, with knees and hooves.
    for (double x : {224.0, 191.0}) {
        // Half-widths shrink from about 12 at the top to 8 above the hoof, with a bulge at y = 92
        // for the knee. The hoof below begins at the same y = 24 and the same half-width of 8, so
        // the two parts join without a step.
        s.push_back(P({{x + 13, 172},
                       {x + 10, 104},
                       {x + 12, 92},
                       {x + 8, 24},
                       {x - 8, 24},
                       {x - 11, 92},
                       {x - 9, 104},
                       {x - 11, 172}},
                      0xe0ac36)
                        .behind()
                        .only());
        s.push_back(
            P({{x + 8, 24}, {x + 9, 12}, {x - 9, 12}, {x - 8, 24}}, 0x5a3e2b).behind().only());
    }
    s.push_back(S({{292, 232}, {306, 190}, {304, 158}}, 3).behind());
    s.push_back(E(304, 152, 5, 9, 0x8d5a34).behind());
    s.push_back(L({{112, 440}, {120, 462}}, 4, 0xb86b2c).behind());
    s.push_back(C(120, 464, 6, 0x8d5a34).behind());
    s.push_back(C(100, 467, 6, 0x8d5a34));
    // The mane is left off the outline page, where this wide stroke along the neck would crowd
    // what is printed there.
    s.push_back(S({{128, 410}, {158, 330}, {188, 262}}, 7, 0xb86b2c).only());
    s.push_back(P({{126, 428}, {150, 444}, {132, 418}}, 0xe0ac36));
    for (Pt p : std::vector<Pt>{{150, 300},
                                {130, 360},
                                {170, 230},
                                {220, 220},
                                {265, 215},
                                {200, 195},
                                {240, 190},
                                {110, 395},
                                {145, 250},
                                {280, 200}}) {
        // An uneven five-cornered patch built around its centre, about 20 wide and 18 tall. One
        // template serves the whole list, so adding a position adds a patch.
        s.push_back(B({{p.x - 10, p.y},
                       {p.x - 2, p.y + 9},
                       {p.x + 10, p.y + 3},
                       {p.x + 6, p.y - 9},
                       {p.x - 6, p.y - 8}},
                      0xc77a32));
    }
    // A paler muzzle with a smile, knees on the near legs, a few more patches.
    s.push_back(E(68, 394, 16, 11, 0xf9dc8c).noStroke().only());
    s.push_back(S({{64, 384}, {74, 380}, {84, 385}}, 2).only());
    for (double x : {271.0, 157.0}) s.push_back(E(x, 96, 11, 8, 0xe8b23a).noStroke().only());
    for (Pt p : std::vector<Pt>{{268, 150}, {157, 150}, {186, 218}}) {
        // The same kind of patch at roughly two thirds of the size, for narrower places such as
        // the legs, and for the finished picture alone.
        s.push_back(B({{p.x - 7, p.y},
                       {p.x - 1, p.y + 6},
                       {p.x + 7, p.y + 2},
                       {p.x + 4, p.y - 6},
                       {p.x - 4, p.y - 5}},
                      0xc77a32)
                        .only());
    }
    eye(s, 92, 420, 5);
    s.push_back(C(60, 392, 2.5, kInk).ink().noStroke());
    // Hooves of the near legs, on the page's bottom edge.
    s.push_back(P({{258, 14}, {292, 12}, {292, 26}, {257.5, 27}}, 0x5a3e2b).only());
    s.push_back(P({{140, 14}, {176, 14}, {176, 27}, {140, 27}}, 0x5a3e2b).only());
    // The sharp dots are not in rising order here; they are dot numbers, and 18 simply stands
    // first.
    return pic("giraffe", Backdrop::Savanna,
               {R(0xf5c242, dots(0, 19), true, {18, 6, 7, 8, 10, 11, 12})}, s);
}

Picture lion() {
    std::vector<Shape> s;
    s.push_back(C(104, 326, 20, 0xf2b44e));
    s.push_back(C(216, 326, 20, 0xf2b44e));
    // The face goes in after the ears and covers their inner parts. An ear's centre is about 85
    // from the face's centre and its radius is 20, so it reaches 15 inside the face's radius of
    // 80.
    s.push_back(C(160, 262, 80, 0xf7c35f));
    eye(s, 130, 282, 8);
    eye(s, 190, 282, 8);
    s.push_back(P({{146, 254}, {174, 254}, {160, 238}}, 0x7a4a2a).ink());
    s.push_back(S({{140, 222}, {150, 218}, {160, 230}, {170, 218}, {180, 222}}, 2.5));
    for (Pt p :
         std::vector<Pt>{{128, 236}, {120, 228}, {132, 226}, {192, 236}, {200, 228}, {188, 226}}) {
        s.push_back(C(p.x, p.y, 2, kInk).ink().noStroke());
    }
    cheeks(s, 112, 208, 250, 10);
    // Odd dots are sharp and even ones rounded, which gives the mane ten tufts. Adding or removing
    // a dot in the layout would shift this alternation.
    return pic("lion", Backdrop::Savanna,
               {R(0xd9822b, dots(0, 19), true, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19})}, s);
}

Picture teddyBear() {
    std::vector<Shape> s;
    s.push_back(C(217, 375, 15, 0xe0b28a));
    s.push_back(C(103, 375, 15, 0xe0b28a));
    s.push_back(E(160, 150, 56, 52, 0xe0b28a));
    s.push_back(E(160, 296, 32, 24, 0xe0b28a));
    s.push_back(E(160, 308, 11, 8, kBlack).ink());
    s.push_back(S({{160, 300}, {160, 290}}, 2.5));
    smile(s, 160, 288, 10);
    eye(s, 134, 336, 7);
    eye(s, 186, 336, 7);
    s.push_back(E(92, 84, 28, 20, 0xe0b28a));
    s.push_back(E(228, 84, 28, 20, 0xe0b28a));
    s.push_back(S({{82, 210}, {98, 180}, {118, 174}}, 2.5));
    s.push_back(S({{238, 210}, {222, 180}, {202, 174}}, 2.5));
    // The bow is two triangles that touch at (160, 238). The round knot follows on that same point
    // and hides where they meet.
    s.push_back(P({{160, 238}, {132, 252}, {132, 224}}, kRed));
    s.push_back(P({{160, 238}, {188, 252}, {188, 224}}, kRed));
    s.push_back(C(160, 238, 6, 0xc62828));
    return pic("teddy bear", Backdrop::Room,
               {R(0xb07a4a, dots(0, 19), true, {0, 8, 9, 10, 13, 15, 18, 19})}, s);
}

Picture penguin() {
    std::vector<Shape> s;
    s.push_back(B({{160, 372},
                   {200, 352},
                   {222, 300},
                   {224, 200},
                   {206, 128},
                   {160, 106},
                   {114, 128},
                   {96, 200},
                   {98, 300},
                   {120, 352}},
                  kWhite));
    s.push_back(E(214, 88, 36, 12, kOrange));
    s.push_back(E(106, 88, 36, 12, kOrange));
    eye(s, 140, 340, 7);
    eye(s, 180, 340, 7);
    s.push_back(P({{146, 326}, {174, 326}, {160, 306}}, kOrange));
    cheeks(s, 124, 196, 318, 8);
    // The free point (120, 384) shapes the stretch from dot 19 back to dot 0, and hiddenEdges
    // keeps this region's edges off the outline page.
    return pic(
        "penguin", Backdrop::Ice,
        {hiddenEdges(R(0x2f3542, dots(0, 19) + Nodes{{120, 384}}, true, {5, 9, 10, 11, 12, 16}))},
        s);
}

Picture owl() {
    std::vector<Shape> s;
    s.push_back(P({{14, 100}, {306, 106}, {306, 90}, {14, 84}}, 0x7a4f2a).behind());
    s.push_back(
        B({{160, 250}, {215, 222}, {225, 150}, {160, 110}, {95, 150}, {105, 222}}, 0xe8cfa8));
    for (Pt p : std::vector<Pt>{{140, 200}, {180, 200}, {160, 170}, {130, 150}, {190, 150}}) {
        // Feather marks are shallow curves 20 wide that dip 8 in the middle.
        s.push_back(S({{p.x - 10, p.y + 4}, {p.x, p.y - 4}, {p.x + 10, p.y + 4}}, 2, 0xb08860));
    }
    s.push_back(B({{60, 260}, {84, 280}, {100, 200}, {76, 140}, {56, 190}}, 0x7d5434));
    s.push_back(B({{260, 260}, {236, 280}, {220, 200}, {244, 140}, {264, 190}}, 0x7d5434));
    // The eyes are 38 either side of x = 160 with a radius of 30, which leaves 16 between them.
    // The beak, 20 wide at its top, comes after them and overlaps both a little.
    bigEye(s, 122, 310, 30);
    bigEye(s, 198, 310, 30);
    s.push_back(P({{150, 286}, {170, 286}, {160, 262}}, kOrange));
    for (double x : {140.0, 180.0})
        s.push_back(L({{x - 8, 96}, {x, 108}, {x + 8, 96}}, 4, kOrange));
    return pic("owl", Backdrop::Woods, {R(0xa0704a, dots(0, 19), true, {0, 2, 18})}, s);
}

Picture turtle() {
    std::vector<Shape> s;
    s.push_back(P({{30, 190}, {262, 180}, {218, 172}, {96, 172}}, 0xf3e5ab).only());
    // Top edge of the pale underside, repeated as a line because the filled shape itself is kept
    // for the finished picture.
    s.push_back(L({{30, 190}, {262, 180}}, 2));
    for (Pt p : std::vector<Pt>{{150, 236}, {92, 216}, {208, 216}, {120, 262}, {180, 262}}) {
        // Six-sided plates, 36 wide and 30 tall, given by their centres.
        s.push_back(P({{p.x - 18, p.y},
                       {p.x - 9, p.y + 15},
                       {p.x + 9, p.y + 15},
                       {p.x + 18, p.y},
                       {p.x + 9, p.y - 15},
                       {p.x - 9, p.y - 15}},
                      0x388e3c));
    }
    eye(s, 275, 216, 4.5);
    s.push_back(S({{282, 204}, {290, 203}}, 2.5).only());
    // The shell comes last and lies over the inner ends of the other parts. It jumps from dot 8
    // straight to 12, because dots 9 to 11 belong to the part that joins it there. Braces matter
    // in Nodes{12}: they make a list holding dot 12, where round brackets would ask for twelve
    // nodes.
    return pic(
        "turtle", Backdrop::Beach,
        {R(0x9ccc65, Nodes{0, 1, {40, 175}}, true, {0}), R(0x9ccc65, dots(12, 15), true, {13, 14}),
         R(0x9ccc65, dots(16, 19), true, {17, 18}), R(0x9ccc65, dots(8, 12), true),
         R(0x4caf50, dots(1, 8) + Nodes{12}, true, {1, 12})},
        s);
}

// A plate standing on the line from a to b, outward (to the left going from a to b): its
// base is `half` either side of the point t along the line.
Shape plate(Pt a, Pt b, double t, double half, double height, std::uint32_t c) {
    // The points a and b must differ, since the length is used as a divisor just below.
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // u points along the line and n is u turned a quarter left. Swapping a and b would therefore
    // turn the plate over to the inner side.
    const Pt u{(b.x - a.x) / len, (b.y - a.y) / len}, n{-u.y, u.x};
    // The base is sunk 3 below the line so that no gap shows where the body's edge curves; the tip
    // adds the 3 back, so height still counts from the line. From (60, 232) to (110, 265) with t =
    // 0.5 and height 22, the base centre is near (86.6, 246) and the tip near (72.9, 266.9).
    const Pt m{a.x + (b.x - a.x) * t - n.x * 3, a.y + (b.y - a.y) * t - n.y * 3};
    return P({{m.x - u.x * half, m.y - u.y * half},
              {m.x + n.x * (height + 3), m.y + n.y * (height + 3)},
              {m.x + u.x * half, m.y + u.y * half}},
             c);
}

Picture dinosaur() {
    std::vector<Shape> s;
    s.push_back(P({{180, 185}, {184, 150}, {160, 150}, {158, 185}}, 0x5fa050).behind().only());
    // Plates along the back and neck, each between two dots of the outline and clear of both.
    const Pt back[] = {{60, 232}, {110, 265}, {170, 278}, {205, 322}, {240, 398}};
    s.push_back(plate(back[0], back[1], 0.5, 12, 22, 0xff9a2e).behind());
    s.push_back(plate(back[1], back[2], 0.5, 12, 24, 0xff9a2e).behind());
    s.push_back(plate(back[2], back[3], 0.5, 11, 22, 0xff9a2e).behind());
    // Two plates share the longest stretch, about 83.7 long. With a half-width of 10, they cover
    // roughly 17.6 to 37.6 and 46.1 to 66.1 along it, clear of each other and of both ends.
    s.push_back(plate(back[3], back[4], 0.33, 10, 18, 0xff9a2e).behind());
    s.push_back(plate(back[3], back[4], 0.67, 10, 15, 0xff9a2e).behind());
    s.push_back(B({{140, 205}, {200, 210}, {212, 245}, {190, 250}, {150, 228}}, 0xc5e8a0));
    for (Pt p : std::vector<Pt>{{120, 230}, {165, 258}, {200, 270}, {90, 215}}) {
        s.push_back(C(p.x, p.y, 7, 0x5fa050).noStroke());
    }
    eye(s, 284, 378, 4.5);
    s.push_back(C(303, 376, 1.8, kInk).ink().noStroke().only());
    s.push_back(S({{288, 362}, {298, 360}, {304, 364}}, 2.5).only());
    cheeks(s, 276, 276, 366, 5);
    return pic("dinosaur", Backdrop::Savanna,
               {R(0x7cc36a, dots(0, 19), true, {1, 6, 7, 8, 10, 11, 14})}, s);
}

Picture frog() {
    std::vector<Shape> s;
    // The lily pad spans x = 8 to 312, almost the full page width of 320, and lies behind the
    // frog.
    s.push_back(E(160, 110, 152, 28, 0x3f8e3a).behind());
    s.push_back(E(160, 190, 62, 56, 0xc5e8a0));
    bigEye(s, 220, 350, 22);
    bigEye(s, 100, 350, 22);
    s.push_back(S({{96, 290}, {160, 262}, {224, 290}}, 3));
    cheeks(s, 92, 228, 280, 10);
    s.push_back(S({{262, 215}, {248, 170}, {240, 120}}, 2.5));
    s.push_back(S({{58, 215}, {72, 170}, {80, 120}}, 2.5));
    return pic("frog", Backdrop::Pond, {R(0x66bb44, dots(0, 19), true, {6, 8, 9, 10, 11, 13})}, s);
}

Picture mouse() {
    std::vector<Shape> s;
    s.push_back(
        S({{272, 170}, {300, 130}, {284, 96}, {250, 90}, {230, 102}}, 4, 0xe89aaa).behind());
    s.push_back(E(122, 322, 24, 26, kPink));
    s.push_back(C(28, 182, 7, kPink).ink());
    eye(s, 70, 228, 6);
    // The whiskers fan out: the three inner ends are 6 apart and the outer ends 12, so k = 1 runs
    // from (44, 196) to (14, 208) and k = -1 stays level at y = 184.
    for (double k : {-1.0, 0.0, 1.0}) s.push_back(L({{44, 190 + k * 6}, {14, 196 + k * 12}}, 1.6));
    s.push_back(E(110, 140, 16, 7, kPink));
    s.push_back(E(210, 140, 16, 7, kPink));
    s.push_back(P({{226, 60}, {300, 60}, {300, 104}}, 0xffd54f));
    s.push_back(C(270, 72, 6, 0xf0b429));
    s.push_back(C(290, 86, 4, 0xf0b429));
    cheeks(s, 80, 80, 205, 7);
    return pic("mouse", Backdrop::Home, {R(0xb0b7c3, dots(0, 19), true, {11, 16})}, s);
}

// ---- level three: fun things ----

Picture castle() {
    std::vector<Shape> s;
    s.push_back(P({{195, 82}, {195, 137}, {160, 172}, {125, 137}, {125, 82}}, 0x8d5a34).only());
    for (double x : {70.0, 250.0}) {
        s.push_back(
            P({{x - 12, 260}, {x - 12, 290}, {x, 302}, {x + 12, 290}, {x + 12, 260}}, 0x5c6bc0));
        s.push_back(
            P({{x - 10, 160}, {x - 10, 190}, {x, 200}, {x + 10, 190}, {x + 10, 160}}, 0x5c6bc0));
    }
    s.push_back(C(160, 230, 14, 0x5c6bc0));
    // One entry per tower, giving the foot of its pole. The pole is 28 tall and the flag hangs
    // from its top, 12 high and 18 wide. Both are behind the castle, so a foot may start inside
    // the roof.
    for (Pt t : std::vector<Pt>{{70, 420}, {250, 420}, {160, 350}}) {
        s.push_back(L({{t.x, t.y}, {t.x, t.y + 28}}, 2.5).behind());
        s.push_back(P({{t.x, t.y + 28}, {t.x, t.y + 16}, {t.x + 18, t.y + 22}}, kRed).behind());
    }
    // The walls leave out dots 2, 7 and 12, the middle dot of each three-dot roof. Wall and roof
    // share the two dots on either side, for example 1 and 3, so the roofs stay seated if the
    // layout changes.
    return pic("castle", Backdrop::Garden,
               {R(0xf4c6d8, Nodes{0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19}),
                R(0x7e57c2, dots(1, 3)), R(0x7e57c2, dots(6, 8)), R(0x7e57c2, dots(11, 13))},
               s);
}

Picture hotAirBalloon() {
    std::vector<Shape> s;
    // The ropes reach from the balloon, near y = 196, down to y = 132 and stand in for the missing
    // link between the two regions, which share no dots.
    s.push_back(L({{196, 196}, {192, 132}}, 2, kBrown));
    s.push_back(L({{124, 196}, {128, 132}}, 2, kBrown));
    s.push_back(L({{160, 198}, {160, 132}}, 2, kBrown));
    s.push_back(B({{160, 414},
                   {128, 388},
                   {118, 300},
                   {138, 214},
                   {160, 198},
                   {182, 214},
                   {202, 300},
                   {192, 388}},
                  kYellow)
                    .only());
    s.push_back(L({{134, 108}, {186, 108}}, 2, 0x8d5a34));
    s.push_back(L({{160, 82}, {160, 132}}, 2, 0x8d5a34));
    // The envelope skips from dot 1 to dot 6, because dots 2 to 5 form the basket. Dots 1 and 6
    // are sharp so that the mouth of the envelope keeps its corners.
    return pic("hot-air balloon", Backdrop::Sky,
               {R(0xef5350, Nodes{0, 1, 6} + dots(7, 19), true, {1, 6}), R(0xb5835a, dots(2, 5))},
               s);
}

Picture teapot() {
    std::vector<Shape> s;
    for (Pt p : std::vector<Pt>{
             {130, 260}, {190, 270}, {160, 210}, {110, 200}, {210, 205}, {160, 165}, {230, 250}}) {
        s.push_back(C(p.x, p.y, 9, kWhite).only());
    }
    s.push_back(C(160, 374, 7, 0x3f7fb8).only());
    s.push_back(S({{296, 370}, {290, 392}, {302, 414}}, 4, 0xdddddd).only());
    s.push_back(S({{150, 390}, {144, 410}, {156, 430}}, 4, 0xdddddd).only());
    // Both side parts come before the body, which covers their joints. Their free points give the
    // inner edge that has no dots; in the second part they stand before dot 0, because the path
    // reaches that dot last. The body then shares dots 8, 12, 16 and 0 with the side parts and 2
    // and 6 with the lid.
    return pic(
        "teapot", Backdrop::Kitchen,
        {R(0x5d9fd6, dots(8, 12) + Nodes{{76, 210}, {50, 222}, {48, 248}, {76, 262}}, true,
           {8, 12}),
         R(0x5d9fd6, dots(16, 19) + Nodes{{275, 330}, {262, 296}, 0}, true, {16, 19, 0}),
         R(0x6fb7e8, Nodes{0, 1, 2, 6, 7, 8, 12, 13, 14, 15, 16}, true, {0, 2, 6, 8, 12, 16}),
         R(0x3f7fb8, dots(2, 6), true, {2, 6})},
        s);
}

Picture guitar() {
    std::vector<Shape> s;
    s.push_back(C(160, 200, 24, 0x5a3a20));
    s.push_back(P({{136, 120}, {184, 120}, {184, 108}, {136, 108}}, 0x5a3a20));
    // The strings follow the sound hole and the bridge in the list and so cross over both. They
    // end at y = 114, inside the bridge, which spans 108 to 120.
    for (double x : {152.0, 157.0, 163.0, 168.0})
        s.push_back(L({{x, 444}, {x, 114}}, 1.2, 0xf5f0e0));
    for (double y : {412.0, 428.0, 444.0}) {
        s.push_back(C(134, y, 4, 0xdddddd));
        s.push_back(C(186, y, 4, 0xdddddd));
    }
    s.push_back(S({{40, 380}, {44, 410}}, 3, 0x7e57c2).only());
    s.push_back(C(36, 378, 6, 0x7e57c2).only().noStroke());
    s.push_back(S({{270, 400}, {274, 430}}, 3, 0x7e57c2).only());
    s.push_back(C(266, 398, 6, 0x7e57c2).only().noStroke());
    // The neck is the four-cornered piece between body and head: it shares dots 0 and 15 with the
    // first and 16 and 19 with the second, so the three parts hold together.
    return pic("guitar", Backdrop::Room,
               {R(0xe8963c, dots(0, 15), true, {0, 15}), R(0x8d5a34, Nodes{15, 16, 19, 0}),
                R(0x5a3a20, dots(16, 19))},
               s);
}

Picture crown() {
    std::vector<Shape> s;
    s.push_back(
        P({{48, 162}, {272, 162}, {270, 130}, {215, 118}, {160, 114}, {105, 118}, {50, 130}},
          0xe0a82e)
            .only());
    // The band's upper edge is drawn again as a plain line, so the outline page still shows where
    // the band begins although its fill is left out.
    s.push_back(L({{48, 162}, {272, 162}}, 2));
    const std::uint32_t gems[] = {0xe53935, 0x1e88e5, 0x43a047};
    int k = 0;
    // Five gems take three colours in turn, so the fourth is red again and the fifth blue.
    for (double x : {80.0, 120.0, 160.0, 200.0, 240.0}) s.push_back(C(x, 140, 9, gems[k++ % 3]));
    for (Pt p : std::vector<Pt>{
             {28, 330}, {72, 355}, {116, 375}, {160, 400}, {204, 375}, {248, 355}, {292, 330}}) {
        s.push_back(C(p.x, p.y, 9, 0xfff3a0).only());
    }
    s.push_back(E(160, 220, 14, 18, 0xe53935));
    return pic("crown", Backdrop::Party, {R(0xf6c344, dots(0, 19))}, s);
}

Picture lighthouse() {
    std::vector<Shape> s;
    // The tower's edges, from its foot (dots 1 and 17) to the gallery (dots 4 and 14).
    auto left = [](double y) { return 105 + (y - 95) * 21.0 / 201; };
    auto right = [](double y) { return 215 - (y - 95) * 21.0 / 201; };
    // Red bands across the tower; on the outline page inset from its edges, between the
    // heights of the dots.
    for (double y0 : {115.0, 185.0}) {
        const double y1 = y0 + 30;
        s.push_back(
            P({{left(y0), y0}, {right(y0), y0}, {right(y1), y1}, {left(y1), y1}}, 0xe53935).only());
        // The inset copy appears on both pages; on the finished one it falls inside the full band
        // of the same colour and cannot be seen. The 9 on either side keeps the band away from the
        // tower's printed edges.
        s.push_back(
            P({{left(y0) + 9, y0}, {right(y0) - 9, y0}, {right(y1) - 9, y1}, {left(y1) + 9, y1}},
              0xe53935)
                .noStroke());
    }
    s.push_back(P({{150, 95}, {170, 95}, {170, 112}, {150, 112}}, 0x8d5a34));
    s.push_back(P({{152, 250}, {168, 250}, {168, 272}, {152, 272}}, 0x5d9fd6));
    // Panes of the lamp room and the light it throws.
    s.push_back(L({{150, 336}, {150, 356}}, 2));
    s.push_back(L({{170, 336}, {170, 356}}, 2));
    s.push_back(P({{130, 346}, {14, 386}, {14, 306}}, 0xfff59d).only().noStroke());
    s.push_back(P({{190, 346}, {306, 386}, {306, 306}}, 0xfff59d).only().noStroke());
    s.push_back(C(160, 412, 5, 0xc62828).only());
    // Stacked from the ground up, with shared dots at the joints: 0 and 16 between base and tower,
    // 3 and 13 above it, 7 and 9 under the roof. The lamp room starts at dots 6 and 10, which the
    // part below it does not use.
    return pic(
        "lighthouse", Backdrop::SeaSurface,
        {R(0x8d8d8d, Nodes{16, 17, 18, 19, 0}, true, {16, 0}),
         R(0xfafafa, Nodes{0, 1, 2, 3, 13, 14, 15, 16}), R(0xc62828, Nodes{3, 4, 5, 11, 12, 13}),
         R(0xffeb3b, Nodes{6, 7, 9, 10}), R(0xc62828, dots(7, 9))},
        s);
}

Picture birthdayCake() {
    std::vector<Shape> s;
    s.push_back(B({{30, 190},
                   {60, 175},
                   {90, 186},
                   {120, 172},
                   {160, 186},
                   {200, 172},
                   {230, 186},
                   {260, 175},
                   {290, 190},
                   {290, 170},
                   {30, 170}},
                  kWhite));
    s.push_back(B({{60, 265},
                   {90, 250},
                   {120, 262},
                   {160, 248},
                   {200, 262},
                   {230, 250},
                   {260, 265},
                   {260, 245},
                   {60, 245}},
                  kWhite));
    // Six dots of icing, from x = 52 to 272 in steps of 44; the row above has five, from 85 to
    // 237. The whole-number steps let the <= reach 272 exactly.
    for (double x = 52; x <= 272; x += 44) s.push_back(C(x, 130, 8, 0xe53935));
    for (double x = 85; x <= 240; x += 38) s.push_back(C(x, 210, 6, 0x7e57c2));
    for (double y : {330.0, 352.0}) s.push_back(L({{146, y}, {174, y + 10}}, 4, 0xe53935));
    s.push_back(E(160, 385, 6, 11, 0xfff59d).noStroke().only());
    // Each tier shares two dots with the one below: 2 and 14, then 4 and 12, then 6 and 10 for the
    // candle and 7 and 9 for the flame. Moving such a dot changes both tiers at once and leaves no
    // gap.
    return pic("birthday cake", Backdrop::Party,
               {R(0xf8a5c2, Nodes{0, 1, 2, 14, 15, 16, 17, 18, 19}),
                R(0xfff1c1, Nodes{2, 3, 4, 12, 13, 14}), R(0xa5d8f8, Nodes{4, 5, 6, 10, 11, 12}),
                R(0xfafafa, Nodes{6, 7, 9, 10}), R(0xffa726, dots(7, 9), true, {7, 9})},
               s);
}

Picture robot() {
    std::vector<Shape> s;
    s.push_back(P({{140, 318}, {180, 318}, {180, 332}, {140, 332}}, 0x78909c).behind());
    s.push_back(C(160, 442, 8, 0xe53935));
    s.push_back(C(140, 372, 11, 0xfff176));
    s.push_back(C(180, 372, 11, 0xfff176));
    s.push_back(C(140, 372, 4, kBlack).ink().noStroke());
    s.push_back(C(180, 372, 4, kBlack).ink().noStroke());
    s.push_back(P({{138, 344}, {182, 344}, {182, 352}, {138, 352}}, 0x546e7a));
    s.push_back(P({{112, 210}, {208, 210}, {208, 290}, {112, 290}}, 0xcfd8dc));
    s.push_back(C(135, 250, 8, 0xe53935));
    s.push_back(C(160, 250, 8, 0x43a047));
    s.push_back(C(185, 250, 8, 0x1e88e5));
    s.push_back(P({{80, 92}, {140, 92}, {140, 78}, {80, 78}}, 0x546e7a));
    s.push_back(P({{180, 92}, {240, 92}, {240, 78}, {180, 78}}, 0x546e7a));
    // The free point (85, 320) appears in the body and again in one arm. It has no dot number to
    // tie the two together, so both copies must stay equal or the shoulder comes apart.
    return pic("robot", Backdrop::Room,
               {R(0x90a4ae, Nodes{7, 10, 11, 12, 13, 14, 15, 16, 17, {85, 320}}),
                R(0x78909c, dots(7, 10)), R(0x78909c, Nodes{17, 18, 19, {85, 320}}),
                R(0xb0bec5, Nodes{0, 1, 2, 4, 5, 6}), R(0x78909c, dots(2, 4))},
               s);
}

Picture rocket() {
    std::vector<Shape> s;
    s.push_back(P({{130, 105}, {160, 36}, {190, 105}}, 0xff9800).behind());
    // The inner flame follows the outer one to lie on top of it, and has no stroke so that the two
    // colours blend.
    s.push_back(P({{142, 105}, {160, 60}, {178, 105}}, 0xffeb3b).behind().noStroke());
    s.push_back(
        B({{160, 442}, {186, 414}, {202, 374}, {160, 382}, {118, 374}, {134, 414}}, 0xe53935)
            .only());
    s.push_back(S({{202, 374}, {160, 384}, {118, 374}}, 2.5));
    s.push_back(C(160, 300, 26, 0x90caf9));
    s.push_back(C(150, 310, 8, kWhite).noStroke().only());
    s.push_back(L({{114, 230}, {206, 230}}, 3, 0xe53935));
    // The hull jumps from dot 5 to 8 and from 12 to 15, and the fins fill those stretches. It is
    // listed last, so it covers the fins' inner sides. The last argument selects the dark page for
    // the space backdrop.
    return pic("rocket", Backdrop::Space,
               {R(0xe53935, dots(5, 8), true, {5, 8}), R(0xe53935, dots(12, 15), true, {12, 15}),
                R(0xeeeeee, dots(0, 5) + dots(8, 12) + dots(15, 19), true, {5, 8, 9, 11, 12, 15})},
               s, true);
}

Picture christmasTree() {
    std::vector<Shape> s;
    std::vector<Pt> star;
    for (int k = 0; k < 10; ++k) {
        // Ten corners at steps of 36 degrees, beginning straight up, with radius 22 for even k and
        // 9 for odd k. The first is (160, 432), the second about (154.7, 417.3). An even number of
        // corners is needed for points and notches to alternate all the way round.
        double a = (90 + 36 * k) * M_PI / 180;
        double r = k % 2 ? 9 : 22;
        star.push_back({160 + r * std::cos(a), 410 + r * std::sin(a)});
    }
    s.push_back(P(star, 0xffd83d));
    const std::uint32_t balls[] = {0xe53935, 0x1e88e5, 0xffd83d, 0xab47bc};
    int k = 0;
    for (Pt p : std::vector<Pt>{{140, 300},
                                {180, 320},
                                {110, 230},
                                {200, 220},
                                {150, 190},
                                {80, 130},
                                {240, 120},
                                {170, 100},
                                {120, 90},
                                {220, 180}}) {
        s.push_back(C(p.x, p.y, 8, balls[k++ % 4]));
    }
    s.push_back(S({{100, 250}, {160, 236}, {222, 256}}, 3, 0xffd83d));
    s.push_back(S({{70, 150}, {160, 130}, {250, 152}}, 3, 0xffd83d));
    s.push_back(P({{220, 14}, {262, 14}, {262, 48}, {220, 48}}, 0xe53935));
    // The ribbon stands midway across its parcel, (220 + 262) / 2 = 241; the second parcel does
    // the same with 286.
    s.push_back(L({{241, 14}, {241, 48}}, 4, 0xffd83d));
    s.push_back(P({{268, 14}, {304, 14}, {304, 40}, {268, 40}}, 0x43a047));
    s.push_back(L({{286, 14}, {286, 40}}, 4, 0xffd83d));
    // The trunk shares dots 1 and 18 with the branches, which come second and cover its top.
    return pic("christmas tree", Backdrop::Snow,
               {R(0x8d5a34, Nodes{0, 1, 18, 19}), R(0x2e9e4f, dots(1, 18))}, s);
}

}  // namespace

// The list runs in the order of the functions above: fifteen pictures using dots 0 to 9, then
// thirty-five using dots 0 to 19. A new picture must be added here as well as defined, or it will
// not be part of the set.
const std::vector<Picture>& allPictures() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. The language makes this first build happen once even if
    // several threads call together.
    static const std::vector<Picture> pictures = {
        whale(),      fish(),          jellyfish(), starfish(),   sailboat(),     apple(),
        strawberry(), iceCream(),      pear(),      cupcake(),    house(),        heart(),
        umbrella(),   balloon(),       tree(),      snail(),      butterfly(),    ladybird(),
        flower(),     bird(),          cat(),       dog(),        pig(),          rabbit(),
        duck(),       car(),           aeroplane(), ship(),       train(),        bus(),
        elephant(),   giraffe(),       lion(),      teddyBear(),  penguin(),      owl(),
        turtle(),     dinosaur(),      frog(),      mouse(),      castle(),       hotAirBalloon(),
        teapot(),     guitar(),        crown(),     lighthouse(), birthdayCake(), robot(),
        rocket(),     christmasTree(),
    };
    return pictures;
}
