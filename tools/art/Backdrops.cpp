/*
 * Paints the scene behind a picture by stacking flat shapes from back to front, one recipe for
 * each Backdrop value. Shape calls such as ellipse, rect and polygon gather in the painter's
 * current path, and the next fill or stroke paints all of them in one colour and starts afresh.
 * The order of calls therefore decides both what hides what and which shapes share a colour. The
 * helpers hold the motifs that several scenes share, and drawBackdrop() combines them with shapes
 * of its own. Positions are constants, so a scene comes out the same on each run.
 */
#include <cmath>

#include "tools/art/PictureArt.h"

// Scene backgrounds of the pictures, in design space (320 x 480, y up).

namespace {

// Four overlapping puffs filled as one path. (x, y) is the centre of the middle puff, and s scales
// offsets and radii alike. The whole reaches from x - 42s to x + 44s and from y - 18s to y + 24s:
// at (60, 420) with s = 1 that is 18 to 104 across and 402 to 444 up.
void cloud(Painter& p, double x, double y, double s, const Rgb& c) {
    p.ellipse(x, y, 28 * s, 16 * s);
    p.ellipse(x - 24 * s, y - 6 * s, 18 * s, 12 * s);
    p.ellipse(x + 24 * s, y - 6 * s, 20 * s, 12 * s);
    p.ellipse(x + 6 * s, y + 10 * s, 18 * s, 14 * s);
    p.fill(c);
}

// Covers the whole page, so it has to come before anything else in a scene. The upper colour is
// given first here, the reverse of verticalGradient.
void sky(Painter& p, std::uint32_t top, std::uint32_t bottom) {
    // y runs up, so the gradient goes from the bottom (y = 0) to the top (y = 480).
    p.verticalGradient(0, 0, 320, 480, hex(bottom), hex(top));
}

// Height is the level at the page's sides, and the surface rises up to 8 points above it: for 80
// it runs 80, 86, 82, 88, 80. Shapes meant to stand on the ground have to allow for that.
void ground(Painter& p, double height, std::uint32_t colour, std::uint32_t edge) {
    p.polygon({{0, 0},
               {0, height},
               {80, height + 6},
               {160, height + 2},
               {240, height + 8},
               {320, height},
               {320, 0}});
    p.fill(hex(colour));
    // The surface is traced again as an open line, so the edge colour does not run down the sides
    // and along the bottom.
    p.polygon({{0, height}, {80, height + 6}, {160, height + 2}, {240, height + 8}, {320, height}},
              false);
    p.stroke(hex(edge), 3);
}

// Twelve rays, 30 degrees apart, start 6 points outside the disc and end 16 outside it. A sun of
// radius 20 thus needs 36 points around its centre, plus half the stroke width.
void sun(Painter& p, double x, double y, double r) {
    for (int k = 0; k < 12; ++k) {
        double a = k * M_PI / 6;
        cairo_move_to(p.cr(), x + (r + 6) * std::cos(a), y + (r + 6) * std::sin(a));
        cairo_line_to(p.cr(), x + (r + 16) * std::cos(a), y + (r + 16) * std::sin(a));
    }
    // The rays are stroked before the disc joins the path, otherwise the disc would get an outline
    // too.
    p.stroke(hex(0xffd54f), 4);
    p.ellipse(x, y, r, r);
    p.fill(hex(0xffe066));
}

// Outlined rings kept to the two sides, leaving the page between about x = 60 and x = 264 free.
void bubbles(Painter& p, const Rgb& c, double alpha) {
    const Pt at[] = {{30, 420}, {52, 380}, {290, 440}, {270, 400}, {300, 90}, {20, 90}, {284, 360}};
    int k = 0;
    for (const Pt& b : at) {
        // The radius cycles through 4, 6 and 8 in list order, so moving an entry changes its size.
        double r = 4 + (k++ % 3) * 2;
        p.ellipse(b.x, b.y, r, r);
        p.stroke(c, 2, alpha);
    }
}

// Arcs 30 points wide with gaps of 10, starting at -10 and ending at 340 so that the row runs off
// both edges. The control points lie 8 above y, which lifts the crest of the curve to 6 above it.
void waves(Painter& p, double y, const Rgb& c) {
    for (double x0 = -10; x0 < 330; x0 += 40) {
        cairo_move_to(p.cr(), x0, y);
        cairo_curve_to(p.cr(), x0 + 10, y + 8, x0 + 20, y + 8, x0 + 30, y);
    }
    p.stroke(c, 2.5);
}

void flowers(Painter& p, double y) {
    // The two arrays are read in step by the loop over six flowers, so they must keep the same
    // length as its bound.
    const double xs[] = {20, 60, 262, 300, 110, 210};
    const std::uint32_t cs[] = {0xff8fb1, 0xffd54f, 0xba68c8, 0xff8a65, 0xffffff, 0x81d4fa};
    for (int k = 0; k < 6; ++k) {
        // Here y is the ground level, and the flowers sit below it in three rows: for 80 their
        // centres are at 62, 50 and 38.
        double x = xs[k], yy = y - 18 - (k % 3) * 12;
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * M_PI / 5;
            p.ellipse(x + 5 * std::cos(a), yy + 5 * std::sin(a), 4, 4);
        }
        // Petals are painted before the centre is added, so that the centre can have its own
        // colour on top.
        p.fill(hex(cs[k]));
        p.ellipse(x, yy, 3, 3);
        p.fill(hex(0xfff59d));
    }
}

void stars(Painter& p, const Rgb& c) {
    const Pt at[] = {{20, 460}, {70, 420},  {250, 450}, {300, 410}, {40, 300},  {290, 250},
                     {30, 160}, {280, 120}, {120, 465}, {200, 440}, {300, 330}, {16, 230}};
    int k = 0;
    for (const Pt& s : at) {
        // Radii cycle through 1.5, 2.5 and 3.5.
        double r = 1.5 + (k++ % 3);
        p.ellipse(s.x, s.y, r, r);
        p.fill(c);
    }
}

}  // namespace

// Each case begins with a gradient or rectangle over the full 320 x 480, so the page need not be
// cleared first. A value that matches no case draws nothing.
void drawBackdrop(Painter& p, Backdrop backdrop) {
    switch (backdrop) {
        case Backdrop::Sea:
            p.verticalGradient(0, 0, 320, 480, hex(0x7cc8ef), hex(0xc9eeff));
            ground(p, 50, 0xf3dfa2, 0xe2c67e);
            // The strands come after the sand, with their feet at 50, about 2 points under its
            // surface at these x positions.
            for (double x : {26.0, 294.0}) {
                p.smoothOpen({{x, 50}, {x - 10, 90}, {x + 8, 130}, {x - 6, 170}});
                p.stroke(hex(0x4caf50), 6);
            }
            bubbles(p, hex(0xffffff), 0.8);
            break;
        case Backdrop::DeepSea:
            p.verticalGradient(0, 0, 320, 480, hex(0x0d1f44), hex(0x1b3f7a));
            bubbles(p, hex(0x7fb6ff), 0.6);
            p.smoothOpen({{30, 0}, {20, 60}, {40, 120}, {26, 170}});
            p.stroke(hex(0x2e7d5b), 6);
            p.smoothOpen({{296, 0}, {306, 50}, {288, 100}});
            p.stroke(hex(0x2e7d5b), 6);
            break;
        case Backdrop::Beach:
            sky(p, 0x8fd3ff, 0xdff4ff);
            // The water hides the sky up to the horizon at 400, leaving its gradient visible in
            // the top 80 points. The sun's rays end at 411, just above the wave crests.
            p.rect(0, 0, 320, 400);
            p.fill(hex(0x6ec6f0));
            waves(p, 400, hex(0xffffff));
            ground(p, 150, 0xf6e3a8, 0xe8cf86);
            sun(p, 280, 445, 18);
            break;
        case Backdrop::SeaSurface:
            sky(p, 0x8fd3ff, 0xe6f7ff);
            sun(p, 270, 430, 20);
            cloud(p, 70, 420, 0.9, hex(0xffffff));
            p.rect(0, 0, 320, 150);
            p.fill(hex(0x4fb3e8));
            waves(p, 150, hex(0xffffff));
            waves(p, 100, hex(0xbfe8ff));
            waves(p, 50, hex(0xbfe8ff));
            break;
        case Backdrop::Kitchen:
            p.rect(0, 0, 320, 480);
            p.fill(hex(0xfff4e0));
            // Gathers 8 columns by 9 rows of dots in one path, painted by the single fill after
            // the loops.
            for (double x = 20; x < 320; x += 40) {
                for (double y = 120; y < 480; y += 40) {
                    p.ellipse(x, y, 3, 3);
                }
            }
            p.fill(hex(0xffe0b2));
            p.rect(0, 0, 320, 80);
            p.fill(hex(0xd9a066));
            // Overlaps the top 2 points of the brown area, so no gap shows between the two.
            p.rect(0, 78, 320, 6);
            p.fill(hex(0xc08850));
            break;
        // The braces give the arrays a scope of their own; without them, jumping to a later case
        // would cross their initialisation, which C++ rejects.
        case Backdrop::Party: {
            p.rect(0, 0, 320, 480);
            p.fill(hex(0xffeef6));
            const std::uint32_t cs[] = {0xff8fb1, 0x81d4fa, 0xffd54f, 0xa5d6a7, 0xce93d8};
            // Flags 40 wide at steps of 50. The seventh starts at 310 and is cut off by the page
            // edge; the sixth and seventh repeat the first two colours.
            for (int k = 0; k < 7; ++k) {
                double x = 10 + k * 50;
                p.polygon({{x, 470}, {x + 40, 470}, {x + 20, 440}});
                p.fill(hex(cs[k % 5]));
            }
            p.polygon({{0, 472}, {320, 472}}, false);
            p.stroke(hex(0xb0a0b0), 2);
            const Pt confetti[] = {{30, 380}, {290, 390}, {40, 120}, {280, 100},
                                   {20, 250}, {300, 240}, {60, 60},  {260, 40}};
            int k = 0;
            for (const Pt& c : confetti) {
                p.rect(c.x, c.y, 6, 6);
                p.fill(hex(cs[k++ % 5]));
            }
            break;
        }
        case Backdrop::Garden:
            sky(p, 0x8fd3ff, 0xe3f6ff);
            sun(p, 275, 430, 20);
            cloud(p, 60, 430, 0.8, hex(0xffffff));
            ground(p, 80, 0x8bd66f, 0x6cbf52);
            // Takes the same level as the ground call above; change both together, or the flowers
            // leave the grass.
            flowers(p, 80);
            break;
        case Backdrop::Rain:
            sky(p, 0xaec2d8, 0xe1e9f2);
            cloud(p, 70, 440, 1.1, hex(0xf4f7fb));
            cloud(p, 250, 450, 1.0, hex(0xf4f7fb));
            ground(p, 60, 0x9ccc65, 0x7cb342);
            p.ellipse(240, 40, 50, 10);
            p.fill(hex(0xb3e0ff));
            break;
        case Backdrop::Sky:
            sky(p, 0x7cc8ff, 0xe6f6ff);
            cloud(p, 60, 420, 1.0, hex(0xffffff));
            cloud(p, 265, 360, 0.8, hex(0xffffff));
            cloud(p, 70, 110, 0.7, hex(0xffffff));
            cloud(p, 270, 80, 0.9, hex(0xffffff));
            break;
        case Backdrop::Home:
            p.rect(0, 0, 320, 480);
            p.fill(hex(0xfdeccf));
            // Ten stripes, 14 wide at steps of 32, from the top of the floor at 80 up to 480.
            for (double x = 0; x < 320; x += 32) {
                p.rect(x, 80, 14, 400);
            }
            p.fill(hex(0xfbe1b6));
            p.rect(0, 0, 320, 80);
            p.fill(hex(0xc8915a));
            for (double x = 40; x < 320; x += 80) {
                p.polygon({{x, 0}, {x, 80}}, false);
            }
            p.stroke(hex(0xa87440), 2);
            break;
        case Backdrop::Farm:
            sky(p, 0x8fd3ff, 0xe3f6ff);
            sun(p, 60, 430, 20);
            cloud(p, 250, 430, 0.8, hex(0xffffff));
            // Hills centred near ground level: the ground painted next covers their lower parts
            // and leaves rounded tops at 160 and 140.
            p.ellipse(60, 80, 140, 80);
            p.ellipse(270, 70, 140, 70);
            p.fill(hex(0xa5d86a));
            ground(p, 90, 0x8bd66f, 0x6cbf52);
            for (double x = 10; x < 320; x += 30) {
                p.rect(x, 90, 8, 40);
            }
            // Joins the pickets' path, so rail and pickets get one colour from one fill.
            p.rect(0, 112, 320, 6);
            p.fill(hex(0xf0e0c0));
            break;
        case Backdrop::Road:
            sky(p, 0x8fd3ff, 0xe3f6ff);
            cloud(p, 70, 420, 0.9, hex(0xffffff));
            cloud(p, 250, 380, 0.7, hex(0xffffff));
            p.rect(0, 0, 320, 150);
            p.fill(hex(0x8bd66f));
            p.rect(0, 60, 320, 68);
            p.fill(hex(0x8a8f99));
            // Dashes of 30 with gaps of 30. They span y 92 to 96, centred on the middle of the
            // road, which runs from 60 to 128.
            for (double x = 10; x < 320; x += 60) p.rect(x, 92, 30, 4);
            p.fill(hex(0xffffff));
            break;
        case Backdrop::Rails:
            sky(p, 0x8fd3ff, 0xe3f6ff);
            cloud(p, 250, 430, 0.9, hex(0xffffff));
            ground(p, 100, 0x8bd66f, 0x6cbf52);
            // Painted after the ground, whose surface rises to 108 and would otherwise cover these
            // sleepers. The rail then overlaps their upper 2 points.
            for (double x = 5; x < 320; x += 24) p.rect(x, 96, 12, 12);
            p.fill(hex(0x8d6e63));
            p.rect(0, 106, 320, 4);
            p.fill(hex(0x616161));
            break;
        case Backdrop::Savanna:
            sky(p, 0xffd98a, 0xfff3d6);
            sun(p, 265, 420, 26);
            ground(p, 60, 0xe9c46a, 0xd4a94a);
            p.rect(20, 60, 6, 50);
            p.fill(hex(0x8d6e63));
            // The crown is centred on the trunk at x = 23 and reaches down to 104, hiding the
            // trunk's end at 110.
            p.ellipse(23, 114, 30, 10);
            p.fill(hex(0x7cb342));
            break;
        case Backdrop::Room:
            p.rect(0, 0, 320, 480);
            p.fill(hex(0xe8f0ff));
            p.rect(0, 0, 320, 70);
            p.fill(hex(0xc8a27a));
            p.roundRect(230, 360, 70, 90, 6);
            p.fill(hex(0xbfe6ff));
            // The bars cross at the window's centre (265, 405); moving or resizing the window
            // means recalculating both.
            p.rect(263, 360, 4, 90);
            p.rect(230, 403, 70, 4);
            p.fill(hex(0xffffff));
            break;
        case Backdrop::Ice:
            sky(p, 0xbfe6ff, 0xeef9ff);
            p.polygon({{0, 90}, {30, 170}, {60, 120}, {90, 90}});
            p.polygon({{240, 90}, {275, 190}, {300, 150}, {320, 170}, {320, 90}});
            p.fill(hex(0xffffff));
            ground(p, 70, 0xf7fbff, 0xcfe6f5);
            break;
        case Backdrop::Woods:
            sky(p, 0x9fa8da, 0xfde2c0);
            p.ellipse(260, 420, 26, 26);
            p.fill(hex(0xfffde7));
            for (double x : {20.0, 300.0}) {
                // The trees' feet are at 60, the ground level passed below, so the ground drawn
                // afterwards covers them.
                p.polygon({{x - 30, 60}, {x, 260}, {x + 30, 60}});
                p.fill(hex(0x5a8f5a));
            }
            ground(p, 60, 0x7cb342, 0x689f38);
            break;
        case Backdrop::Pond:
            sky(p, 0x8fd3ff, 0xe3f6ff);
            cloud(p, 250, 430, 0.9, hex(0xffffff));
            ground(p, 190, 0x8bd66f, 0x6cbf52);
            p.ellipse(160, 90, 200, 110);
            p.fill(hex(0x6ec6f0));
            // The reeds start at 150, in the water: at these x positions the pond's upper rim lies
            // between about 167 and 175.
            for (double x : {20.0, 34.0, 290.0, 302.0}) {
                p.polygon({{x, 150}, {x + 2, 230}}, false);
            }
            p.stroke(hex(0x558b2f), 3);
            break;
        case Backdrop::Space:
            p.verticalGradient(0, 0, 320, 480, hex(0x0b1030), hex(0x1e2a5e));
            stars(p, hex(0xfff9c4));
            p.ellipse(270, 440, 24, 24);
            p.fill(hex(0xff8a65));
            // Stroked after the planet is filled, so the whole ring shows in front of the disc.
            p.ellipse(270, 440, 38, 6);
            p.stroke(hex(0xffccbc), 2.5);
            break;
        case Backdrop::Snow:
            sky(p, 0xb3d4f0, 0xe8f3fb);
            for (const Pt& s : {Pt{30, 420}, Pt{80, 380}, Pt{290, 440}, Pt{250, 360}, Pt{20, 300},
                                Pt{300, 280}, Pt{40, 200}, Pt{290, 190}}) {
                p.ellipse(s.x, s.y, 4, 4);
                p.fill(hex(0xffffff));
            }
            ground(p, 50, 0xffffff, 0xd6e6f2);
            break;
    }
}
