/*
 * Draws the game's sprite sheets, splash screens, banners and icons from vector shapes and saves
 * them as PNG files. The exported writers open one block or loop pass per image: each makes its
 * own Painter sized in points, calls the drawing helpers with positions inside that sheet, then
 * saves. A failed save ends the writer at once with false, and the files it wrote before that stay
 * in the folder. The helpers share no state beyond the Painter they are given; those that move,
 * turn, scale or dash put the cairo state back before they return, so calls can follow one another
 * freely. Within a picture, order is depth: what is drawn later covers what came before. Normal
 * and pressed looks are laid out as neighbouring cells or as separate files, so positions here
 * must agree with whoever cuts the sheets.
 */
#include "tools/art/Sheets.h"

#include <cmath>
#include <vector>

#include "game/catalogue/KiroCatalogueTable.h"
#include "tools/art/PictureArt.h"

// Sheet coordinates are points from the sheet's top-left corner (y down), as the screens cut
// them; a sheet has two pixels per point.

namespace {

const Rgb kWhite = hex(0xffffff);
const Rgb kInk = hex(0x3a3a48);

// Mixes towards black: a larger t gives a darker colour. Outlines and the lower lips of buttons
// are derived this way, so they follow when a base colour changes.
Rgb shade(const Rgb& c, double t) {
    return mix(c, Rgb{0, 0, 0}, t);
}
// The opposite of shade, mixing towards white. Colour components run from 0 to 1, not 0 to 255.
Rgb tint(const Rgb& c, double t) {
    return mix(c, Rgb{1, 1, 1}, t);
}

// A rounded, slightly raised button; pressed ones sit lower and darker.
void pill(Painter& p, double x, double y, double w, double h, const Rgb& colour, bool pressed,
          double radius = -1) {
    // A negative radius asks for fully round ends, taken from the height. Callers that want
    // squarer corners, such as the banners with 12, pass their own.
    if (radius < 0) radius = h / 2;
    // The lip is part of h, so the face is h - 6 high and its centre lies at y + 1 + (h - 6) / 2.
    // For the logo's pill, y 176 and h 32 give 177 + 13 = 190, which is where its label goes.
    // Callers place labels at this centre or a point or two above it.
    const double lip = 4;
    Rgb face = pressed ? shade(colour, 0.18) : colour;
    // The one-point inset on each side leaves room for the outer half of the face's two-point
    // white outline, so a pill stays inside the box it was given.
    p.roundRect(x + 1, y + 1 + lip, w - 2, h - 2 - lip, radius);
    p.fill(shade(colour, 0.35));
    // A pressed face drops by 4 * 0.75 = 3 points, leaving one point of lip in view. The face
    // moves but the label does not belong to it: callers must lower their text themselves, by 2 or
    // 3 points.
    double dy = pressed ? lip * 0.75 : 0;
    p.roundRect(x + 1, y + 1 + dy, w - 2, h - 2 - lip, radius);
    p.fillPreserve(face);
    p.stroke(kWhite, 2);
    // The pale gloss across the top of the face is left out when pressed, which makes the button
    // look flatter as well as darker.
    if (!pressed) {
        p.roundRect(x + 8, y + 4, w - 16, (h - lip) * 0.3, radius * 0.5);
        p.fill(kWhite, 0.25);
    }
}

// The default dark halo keeps white text readable on coloured buttons. Coloured text on a pale
// ground, such as the help page's heading, passes a white halo instead.
void label(Painter& p, double cx, double cy, const std::string& text, double size,
           const Rgb& colour = kWhite, const Rgb& halo = Rgb{0.2, 0.2, 0.3}) {
    p.text(cx, cy, text, size, colour, true, 1.6, halo);
}

void star(Painter& p, double cx, double cy, double r, const Rgb& colour) {
    std::vector<Pt> pts;
    // Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. Starting at
    // -pi/2 puts the first corner straight up, since y grows downwards: for r = 30 it lies at (cx,
    // cy - 30) and the next one is 13.5 from the centre.
    for (int k = 0; k < 10; ++k) {
        double a = -M_PI / 2 + k * M_PI / 5;
        double rr = k % 2 ? r * 0.45 : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    p.polygon(pts);
    p.fillPreserve(colour);
    p.stroke(shade(colour, 0.3), 1.2);
}

// A round, glossy dot: the game's dots, the title's twinkles.
void gem(Painter& p, double cx, double cy, double r, const Rgb& colour, const Rgb& rim) {
    // The rim is a full disc that the smaller coloured disc covers, not a stroke, so the gem never
    // grows past r. With r = 13 the colour reaches 10.14 and a ring of 2.86 stays visible.
    p.ellipse(cx, cy, r, r);
    p.fill(rim);
    p.ellipse(cx, cy, r * 0.78, r * 0.78);
    p.fill(colour);
    p.ellipse(cx - r * 0.25, cy - r * 0.28, r * 0.28, r * 0.2);
    p.fill(kWhite, 0.7);
}

// Every image is written through here, so the way pixels are stored is chosen in one place for all
// of them.
bool save(Painter& p, const std::string& path) {
    return p.writePng(path, Painter::Storage::PaletteWhereFaithful);
}

// ---- the title's character, in a 320 x 235 frame ----

void character(Painter& p, double x0, bool waving) {
    // The frame is moved sideways by x0, so all coordinates below are those of a single 320-point
    // frame. The matching restore at the end also undoes whatever scale the caller's drawing would
    // otherwise inherit from here.
    cairo_save(p.cr());
    cairo_translate(p.cr(), x0, 0);
    const Rgb body = hex(0x6ec6ff);
    // shadow
    p.ellipse(160, 168, 62, 8);
    p.fill(Rgb{0, 0, 0}, 0.15);
    // Pencil held up on the right. On the title the tagline sits just above the frame's
    // row 45, so the pencil's tip (and the tuft) stay below it in both frames.
    cairo_save(p.cr());
    // The pencil's tip is at (0, -56) before the turn. Turned by -0.25 from (224, 106) it lands
    // near (210, 52); turned by -0.6 from (228, 100) it lands near (196, 54). Changing either the
    // position or the angle means working this out again to stay below row 45.
    cairo_translate(p.cr(), waving ? 228 : 224, waving ? 100 : 106);
    cairo_rotate(p.cr(), waving ? -0.6 : -0.25);
    p.rect(-6, -40, 12, 62);
    p.fillPreserve(hex(0xffd23f));
    p.stroke(kInk, 2);
    p.polygon({{-6, -40}, {6, -40}, {0, -56}});
    p.fillPreserve(hex(0xf3d6a4));
    p.stroke(kInk, 2);
    p.polygon({{-2.5, -49}, {2.5, -49}, {0, -56}});
    p.fill(kInk);
    p.roundRect(-6, 22, 12, 10, 3);
    p.fillPreserve(hex(0xff8fb1));
    p.stroke(kInk, 2);
    cairo_restore(p.cr());
    // body
    p.ellipse(160, 110, 62, 58);
    p.fillPreserve(body);
    p.stroke(shade(body, 0.45), 3);
    p.ellipse(160, 128, 38, 30);
    p.fill(hex(0xe3f4ff));
    // wings
    p.ellipse(98, waving ? 96 : 118, 14, 22);
    p.fillPreserve(body);
    p.stroke(shade(body, 0.45), 3);
    p.ellipse(218, waving ? 84 : 100, 14, 20);
    p.fillPreserve(body);
    p.stroke(shade(body, 0.45), 3);
    // eyes: open, or a happy squint when waving
    for (double ex : {140.0, 180.0}) {
        if (waving) {
            p.smoothOpen({{ex - 9, 92}, {ex, 84}, {ex + 9, 92}});
            p.stroke(kInk, 3.5);
        } else {
            p.ellipse(ex, 90, 8, 10);
            p.fill(kInk);
            p.ellipse(ex + 3, 86, 3, 3.5);
            p.fill(kWhite);
        }
    }
    p.polygon({{152, 104}, {168, 104}, {160, 114}});
    p.fillPreserve(hex(0xffa726));
    p.stroke(shade(hex(0xffa726), 0.4), 1.5);
    // Both cheeks are put into one path and painted by a single fill. Shapes gather in the path
    // until a fill or stroke uses them up, a habit used throughout these drawings.
    p.ellipse(128, 108, 9, 6);
    p.ellipse(192, 108, 9, 6);
    p.fill(hex(0xff8fa8), 0.8);
    // tuft
    p.smoothOpen({{156, 56}, {151, 50}, {159, 47}});
    p.stroke(shade(body, 0.45), 3);
    // feet
    for (double fx : {140.0, 180.0}) {
        p.ellipse(fx, 168, 14, 6);
        p.fillPreserve(hex(0xffa726));
        p.stroke(shade(hex(0xffa726), 0.4), 1.5);
    }
    cairo_restore(p.cr());
}

void logo(Painter& p) {
    // "Kiro" in round letters, with a dotted trail joining the letters.
    const char* letters[] = {"K", "i", "r", "o"};
    const Rgb colours[] = {hex(0xff6b6b), hex(0xffb020), hex(0x4cc26a), hex(0x4a90e2)};
    const double xs[] = {92, 140, 182, 234};
    // The dash pattern belongs to the cairo state. Without this save and its restore, the outlines
    // drawn afterwards, such as the pill's, would be dotted too.
    cairo_save(p.cr());
    p.smoothOpen({{60, 170}, {92, 190}, {140, 178}, {182, 192}, {234, 178}, {268, 160}});
    // Dashes of 0.1 point with gaps of 9, drawn 6 wide, read as separate dots rather than as a
    // broken line.
    double dash[] = {0.1, 9};
    cairo_set_dash(p.cr(), dash, 2, 0);
    p.stroke(hex(0xffffff), 6);
    cairo_restore(p.cr());
    for (int k = 0; k < 4; ++k) {
        p.text(xs[k], 118, letters[k], 84, colours[k], true, 6, kWhite);
    }
    // The pill and the letters are drawn after the trail and hide the stretches that run beneath
    // them, leaving its ends showing on both sides of the tagline.
    pill(p, 70, 176, 180, 32, hex(0xff8fb1), false);
    label(p, 160, 190, "connect the dots", 15);
}

// ---- help page ----

// A small hand whose index finger points up with its tip at (x, y), turned by `angle`
// (radians, clockwise from up) and scaled: a fist with a thumb, a finger with a nail and a
// knuckle, a sleeve; two tap marks beside the fingertip.
void pointingHand(Painter& p, double x, double y, double angle, double scale) {
    const Rgb skin = hex(0xffd2a6), edge = hex(0xb7794a);
    cairo_save(p.cr());
    // Moving the origin to the fingertip before turning and scaling keeps the tip exactly at (x,
    // y) for any angle and scale; the rest of the hand swings and grows around it.
    cairo_translate(p.cr(), x, y);
    cairo_rotate(p.cr(), angle);
    cairo_scale(p.cr(), scale, scale);
    // The index finger rises from the thumb's side of the fist, so the hand points.
    // the fist, with the folded fingers as bumps on its far side
    p.roundRect(-3.8, 11, 18, 15, 6);
    p.fillPreserve(skin);
    p.stroke(edge, 1.6);
    for (double fy : {14.5, 19.0, 23.5}) {
        p.smoothOpen({{11, fy}, {14.2, fy + 1.3}, {11, fy + 2.6}});
        p.stroke(edge, 1.1);
    }
    // the thumb, folded across the front below the finger
    p.roundRect(-6, 15.5, 12, 5.5, 2.75);
    p.fillPreserve(skin);
    p.stroke(edge, 1.3);
    // the index finger
    p.roundRect(-3.6, 0, 7.2, 16, 3.6);
    p.fillPreserve(skin);
    p.stroke(edge, 1.6);
    p.roundRect(-2, 1.2, 4, 3.6, 1.6);
    p.fill(hex(0xffeede));
    p.smoothOpen({{-2, 8.5}, {0, 9.3}, {2, 8.5}});
    p.stroke(edge, 0.9);
    // a sleeve
    p.roundRect(-4.8, 25, 20, 7, 2.5);
    p.fillPreserve(hex(0x6ec6ff));
    p.stroke(shade(hex(0x6ec6ff), 0.45), 1.6);
    cairo_restore(p.cr());
    // The tap marks come after the restore, so they ignore the hand's angle and scale. At 1.5
    // radians either side of straight up they are almost level with the tip, running from 10 to 12
    // points away.
    for (double a : {-1.5, 1.5}) {
        p.smoothOpen({{x + 10 * std::sin(a), y - 10 * std::cos(a)},
                      {x + 12 * std::sin(a), y - 12 * std::cos(a)}});
        p.stroke(hex(0xff7a59), 1.6);
    }
}

void helpPage(Painter& p) {
    p.verticalGradient(0, 0, 320, 480, hex(0xfff7d6), hex(0xffe9b8));
    // The backdrop's dots, 10 across and 12 down, are collected in one path and painted by the
    // single fill after the loops.
    for (double x = 16; x < 320; x += 32) {
        for (double y = 60; y < 440; y += 32) {
            p.ellipse(x, y, 2, 2);
        }
    }
    p.fill(hex(0xf6d98c));
    label(p, 176, 22, "How to play", 22, hex(0xff7a59), kWhite);

    // Draws one card with its top at y and two centred caption lines at its foot. The space down
    // to about y + 70 is left for the picture, which the caller draws afterwards, on top of the
    // card. Cards are 112 high and start 124 apart, so 12 points show between them.
    auto panel = [&](double y, const char* a, const char* b) {
        p.roundRect(16, y, 288, 112, 16);
        p.fillPreserve(kWhite, 0.92);
        p.stroke(hex(0xf0c66a), 3);
        p.text(160, y + 84, a, 14, kInk, true);
        p.text(160, y + 100, b, 14, kInk, true);
    };
    // 1: tap the dots in order
    panel(52, "Tap the dots in order:", "1, 2, 3 ...");
    const Pt d1[] = {{70, 100}, {140, 76}, {210, 100}, {262, 80}};
    for (int k = 0; k < 4; ++k) {
        p.ellipse(d1[k].x, d1[k].y, 6.5, 6.5);
        p.fill(kWhite);
        p.ellipse(d1[k].x, d1[k].y, 5, 5);
        p.fill(hex(0xe53935));
        p.text(d1[k].x, d1[k].y - 14, std::to_string(k + 1), 12, kInk, true, 2, kWhite);
    }
    // a hand pointing at dot 1 from below left, clear of the caption
    pointingHand(p, 71, 106.5, 0.55, 0.72);
    // 2: a line joins each dot to the last
    panel(176, "Each dot you tap joins", "the one before with a line.");
    const Pt d2[] = {{70, 226}, {140, 200}, {210, 226}, {262, 204}};
    // The line stops at the third dot, showing a game in progress with dot 4 still to tap. It goes
    // down before the dots so that they cover its corners. The false argument keeps the shape
    // open; otherwise a line would run back from dot 3 to dot 1.
    p.polygon({d2[0], d2[1], d2[2]}, false);
    p.stroke(hex(0x2b2b40), 4);
    for (int k = 0; k < 4; ++k) {
        p.ellipse(d2[k].x, d2[k].y, 6.5, 6.5);
        p.fill(kWhite);
        p.ellipse(d2[k].x, d2[k].y, 5, 5);
        p.fill(hex(0xe53935));
        p.text(d2[k].x, d2[k].y - 14, std::to_string(k + 1), 12, kInk, true, 2, kWhite);
    }
    // 3: the picture appears
    panel(300, "Join them all and your", "picture comes to life!");
    star(p, 160, 336, 30, hex(0xffd23f));
    p.ellipse(150, 334, 3, 4);
    p.ellipse(170, 334, 3, 4);
    p.fill(kInk);
    p.smoothOpen({{152, 344}, {160, 349}, {168, 344}});
    p.stroke(kInk, 2);
    star(p, 96, 330, 10, hex(0xff8fb1));
    star(p, 226, 342, 12, hex(0x6ec6ff));
    p.text(160, 440, "Wrong dot? It blinks - just try again.", 12, hex(0x8a6d2b), true);
}

// ---- title background ----

void titleBackground(Painter& p) {
    p.verticalGradient(0, 0, 320, 480, hex(0x9fdcff), hex(0xfff3e0));
    // a soft rainbow behind everything
    const Rgb bands[] = {hex(0xff8a80), hex(0xffcc80), hex(0xfff59d), hex(0xa5d6a7), hex(0x90caf9)};
    for (int k = 0; k < 5; ++k) {
        // cairo_arc draws a straight line from the current point if there is one; starting a new
        // sub-path prevents that.
        cairo_new_sub_path(p.cr());
        // Angles from pi to 2 pi pass over the top, as y points down. Radii fall by 12, the same
        // as the stroke width, so the bands meet edge to edge: 250, 238, 226, 214, 202. All exceed
        // the 160 points from the centre to the page's sides, so the ends run off the page.
        cairo_arc(p.cr(), 160, 420, 250 - k * 12, M_PI, 2 * M_PI);
        p.stroke(bands[k], 12, 0.45);
    }
    // clouds
    for (const Pt& c : {Pt{50, 70}, Pt{270, 110}, Pt{240, 30}}) {
        // The three puffs share one fill. Filled one by one at 0.9 opacity, their overlaps would
        // show as brighter patches.
        p.ellipse(c.x, c.y, 30, 14);
        p.ellipse(c.x - 20, c.y + 4, 18, 10);
        p.ellipse(c.x + 22, c.y + 4, 20, 10);
        p.fill(kWhite, 0.9);
    }
    // hills
    p.polygon({{0, 480}, {0, 370}}, false);
    cairo_curve_to(p.cr(), 80, 330, 140, 360, 180, 380);
    cairo_curve_to(p.cr(), 230, 350, 290, 340, 320, 360);
    cairo_line_to(p.cr(), 320, 480);
    cairo_close_path(p.cr());
    p.fill(hex(0x9ede7a));
    // The nearer hill is painted over the farther one and hides its lower part.
    p.polygon({{0, 480}, {0, 420}}, false);
    cairo_curve_to(p.cr(), 100, 395, 220, 410, 320, 400);
    cairo_line_to(p.cr(), 320, 480);
    cairo_close_path(p.cr());
    p.fill(hex(0x7cc95c));
    // little flowers on the hills
    const Rgb petals[] = {hex(0xff8fb1), hex(0xffffff), hex(0xffd54f)};
    int k = 0;
    for (const Pt& f :
         {Pt{24, 400}, Pt{296, 385}, Pt{40, 446}, Pt{282, 440}, Pt{14, 470}, Pt{306, 468}}) {
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * M_PI / 5;
            p.ellipse(f.x + 4 * std::cos(a), f.y + 4 * std::sin(a), 3.2, 3.2);
        }
        // The counter moves on once per flower, so the three petal colours repeat in turn and the
        // six flowers use each of them twice.
        p.fill(petals[k++ % 3]);
        p.ellipse(f.x, f.y, 2.2, 2.2);
        p.fill(hex(0xffb300));
    }
}

// ---- menu ----

struct Column {
    Rgb bar;
    Rgb top, bottom;
    // A null entry means the level has no page in that place; code that draws titles must test for
    // it, as the last column has just two.
    const char* titles[3];
};

const Column kColumns[3] = {
    {hex(0x43b581), hex(0xd8f5c8), hex(0xf4fbe8), {"Sea", "Fruit & sweets", "Around us"}},
    {hex(0x4a90e2), hex(0xcfe8ff), hex(0xeef7ff), {"Garden", "Pets & farm", "On the move"}},
    {hex(0xf08a3c), hex(0xffe0c2), hex(0xfff5ea), {"Animals", "Fun things", nullptr}},
};

void menuBackground(Painter& p, double x0, const Column& c) {
    p.verticalGradient(x0, 0, 320, 480, c.top, c.bottom);
    for (double y = 20; y < 480; y += 40) {
        // Odd rows begin 20 points further in, which staggers the dots: y = 20 starts at x = 20, y
        // = 60 starts at x = 40. The last dots are at 300 and 280, so none spills into the next
        // screen's part of the sheet.
        for (double x = 20 + (static_cast<int>(y / 40) % 2) * 20; x < 320; x += 40) {
            p.ellipse(x0 + x, y, 3, 3);
        }
    }
    p.fill(kWhite, 0.6);
}

void arrowButton(Painter& p, double x, double y, bool right, bool pressed, const Rgb& colour) {
    // The disc sits in a 40 x 40 cell. Radius 17 plus half the outline is 18.25, so even a point
    // lower when pressed it ends at 39.25 and stays out of the neighbouring cell.
    p.ellipse(x + 20, y + 20 + (pressed ? 1 : 0), 17, 17);
    p.fillPreserve(pressed ? shade(colour, 0.2) : colour);
    p.stroke(kWhite, 2.5);
    // The sign mirrors the arrowhead about the disc's centre: pointing right, its tip is at x + 28
    // and its base at x + 14; pointing left, they are at x + 12 and x + 26.
    double s = right ? 1 : -1;
    p.polygon({{x + 20 - 6 * s, y + 11}, {x + 20 + 8 * s, y + 20}, {x + 20 - 6 * s, y + 29}});
    p.fill(kWhite);
}

// ---- play ----

void startLabel(Painter& p) {
    // "Let's start!" on a bright ribbon, 220 x 112.
    p.roundRect(6, 18, 208, 76, 30);
    p.fillPreserve(hex(0xff7a59));
    p.stroke(kWhite, 4);
    star(p, 26, 22, 14, hex(0xffd23f));
    star(p, 196, 90, 12, hex(0xffd23f));
    label(p, 110, 46, "Let's", 26);
    label(p, 110, 74, "start!", 26);
}

void finishLabel(Painter& p, double x0) {
    // A gold medal saying "Well done!", 236 x 236.
    const double cx = x0 + 118, cy = 118;
    // Sixteen rays, 22.5 degrees apart, go into one path and one fill. Their bases lie at radius
    // 70, under the disc of radius 86 drawn next, so no seam shows. The tips reach 112 of the 118
    // points available from the centre.
    for (int k = 0; k < 16; ++k) {
        double a = k * M_PI / 8;
        p.polygon({{cx + 70 * std::cos(a - 0.12), cy + 70 * std::sin(a - 0.12)},
                   {cx + 112 * std::cos(a), cy + 112 * std::sin(a)},
                   {cx + 70 * std::cos(a + 0.12), cy + 70 * std::sin(a + 0.12)}});
    }
    p.fill(hex(0xffe082));
    p.ellipse(cx, cy, 86, 86);
    p.fillPreserve(hex(0xffc107));
    p.stroke(kWhite, 5);
    p.ellipse(cx, cy, 72, 72);
    p.stroke(hex(0xffe082), 3);
    star(p, cx, cy - 32, 22, hex(0xfff59d));
    label(p, cx, cy + 8, "Well", 30, kWhite, hex(0xc77700));
    label(p, cx, cy + 40, "done!", 30, kWhite, hex(0xc77700));
}

void dialogBack(Painter& p) {
    // With its outline the panel ends at about 258.5 across and 228.5 down. The buttons from x =
    // 262 and the pause cells from y = 230 on the same sheet depend on that.
    p.roundRect(4, 4, 252, 222, 22);
    p.fillPreserve(hex(0xfffaf0));
    p.stroke(hex(0xffb74d), 5);
    p.text(130, 34, "Back to the menu?", 19, kInk, true);
    p.roundRect(40, 52, 180, 3, 1.5);
    p.fill(hex(0xffe0b2));
}

void pauseButton(Painter& p, double x, bool pressed) {
    // Pressing lowers and darkens the disc by one point while the two bars keep their place.
    p.ellipse(x + 24.5, 25 + (pressed ? 1 : 0), 21, 21);
    p.fillPreserve(pressed ? hex(0x5c7fb0) : hex(0x7aa7e0));
    p.stroke(kWhite, 3);
    p.roundRect(x + 16, 15, 6, 20, 2);
    p.roundRect(x + 27, 15, 6, 20, 2);
    p.fill(kWhite);
}

void closeButton(Painter& p, double x, double y, double size, bool pressed) {
    // The 3 points taken off the radius hold half the outline and the one-point drop. For size 46
    // the radius is 20, and a pressed disc ends at 23 + 1 + 20 + 1.5 = 45.5, still within its
    // cell.
    double r = size / 2 - 3;
    p.ellipse(x + size / 2, y + size / 2 + (pressed ? 1 : 0), r, r);
    p.fillPreserve(pressed ? hex(0xc62828) : hex(0xef5350));
    p.stroke(kWhite, 3);
    double c = size / 2, d = r * 0.42;
    // Two open strokes are gathered in one path. The cross scales with the button: at size 46, d
    // is 8.4, so it spans 16.8 points.
    p.polygon({{x + c - d, y + c - d}, {x + c + d, y + c + d}}, false);
    p.polygon({{x + c + d, y + c - d}, {x + c - d, y + c + d}}, false);
    p.stroke(kWhite, 4);
}

void checkBox(Painter& p, bool ticked, bool pressed) {
    p.roundRect(2, 2, 22, 22, 5);
    p.fillPreserve(pressed ? hex(0xe0e0e0) : kWhite);
    p.stroke(hex(0x607d8b), 2.5);
    if (ticked) {
        p.polygon({{7, 13}, {11, 18}, {20, 7}}, false);
        p.stroke(hex(0x43a047), 3.5);
    }
}

// The app's icon: the title's bird on a sky tile, opaque, filling a square of `side` points
// (the desktop window's is 64; the web app's are drawn the same at their own sizes).
void appIcon(Painter& p, double side) {
    cairo_save(p.cr());
    // From here on the drawing uses a tile of 64 units whatever the real side is: a side of 96
    // scales by 1.5. The caller's sheet should be square and of the same side.
    cairo_scale(p.cr(), side / 64, side / 64);
    p.verticalGradient(0, 0, 64, 64, hex(0x9fdcff), hex(0xfff3e0));
    // Puts the point (160, 108) of the character's frame, about the middle of its body, at (32,
    // 34) on the tile. The shift must come before the 0.4 scale, because it is worked out in tile
    // units.
    cairo_translate(p.cr(), 32 - 160 * 0.4, 34 - 108 * 0.4);
    cairo_scale(p.cr(), 0.4, 0.4);
    character(p, 0, false);
    cairo_restore(p.cr());
}

}  // namespace

bool writeTitleSheets(const std::string& dir) {
    {
        Painter p(320, 480);
        titleBackground(p);
        if (!save(p, dir + "/kiro_tc_background.png")) return false;
    }
    {
        Painter p(320, 480);
        helpPage(p);
        if (!save(p, dir + "/kiro_ouchi.png")) return false;
    }
    {
        // Three frames of 320 points side by side: the logo, the bird at rest and the bird waving.
        Painter p(960, 235);
        logo(p);
        character(p, 320, false);
        character(p, 640, true);
        if (!save(p, dir + "/kiro_tc_title.png")) return false;
    }
    {
        Painter p(64, 64);
        appIcon(p, 64);
        if (!save(p, dir + "/kiro_icon.png")) return false;
    }
    {
        Painter p(512, 256);
        const Rgb levels[] = {hex(0x43b581), hex(0x4a90e2), hex(0xf08a3c)};
        for (int lv = 0; lv < 3; ++lv) {
            for (int pressed = 0; pressed < 2; ++pressed) {
                // Level buttons sit in cells of 82 points: one row per level, with the normal look
                // on the left and the pressed one on the right.
                double x = pressed * 82, y = lv * 82;
                double dy = pressed ? 2 : 0;
                // This darker disc, 4 points lower, is the button's lip. A pressed face moves 2
                // points down over it, taking label and stars along through dy.
                p.ellipse(x + 41, y + 44, 37, 36);
                p.fill(shade(levels[lv], 0.35));
                p.ellipse(x + 41, y + 40 + dy, 37, 36);
                p.fillPreserve(pressed ? shade(levels[lv], 0.2) : levels[lv]);
                p.stroke(kWhite, 3);
                label(p, x + 41, y + 32 + dy, "Lv" + std::to_string(lv + 1), 22);
                for (int s = 0; s <= lv; ++s) {
                    // Centres lv + 1 stars under the label: offsets are 0 for the first level, -8
                    // and 8 for the second, and -16, 0 and 16 for the third. Dividing by 2.0
                    // matters, as a whole-number division would push the second level's pair off
                    // centre.
                    star(p, x + 41 + (s - lv / 2.0) * 16, y + 56 + dy, 7, hex(0xffd23f));
                }
            }
        }
        for (int pressed = 0; pressed < 2; ++pressed) {
            pill(p, 164, pressed * 30, 148, 30, hex(0xff8fb1), pressed);
            label(p, 238, pressed * 30 + 13 + (pressed ? 2 : 0), "How to play", 14);
        }
        for (int pressed = 0; pressed < 2; ++pressed) {
            double x = 312 + pressed * 50;
            p.ellipse(x + 25, 25 + pressed, 22, 22);
            p.fillPreserve(pressed ? hex(0x388e3c) : hex(0x4caf50));
            p.stroke(kWhite, 3);
            // A house outline, the roof's three corners followed by the eaves and walls. It stays
            // put while the disc behind it drops.
            p.polygon({{x + 12, 26},
                       {x + 25, 13},
                       {x + 38, 26},
                       {x + 34, 26},
                       {x + 34, 37},
                       {x + 16, 37},
                       {x + 16, 26}});
            p.fill(kWhite);
        }
        // The two twinkles fill cells of 25 and 20 points, starting at x = 164 and 189, with one
        // point left clear around each.
        gem(p, 164 + 12.5, 90 + 12.5, 11.5, hex(0xffd23f), kWhite);
        gem(p, 189 + 10, 90 + 10, 9, hex(0xff8fb1), kWhite);
        if (!save(p, dir + "/kiro_tc_buttons.png")) return false;
    }
    {
        Painter p(134, 112);
        // Rows of 56 points, normal above pressed. The label moves by 3, the same as the pill's
        // face.
        for (int pressed = 0; pressed < 2; ++pressed) {
            pill(p, 2, pressed * 56 + 2, 130, 52, hex(0xff7a59), pressed);
            label(p, 67, pressed * 56 + 25 + (pressed ? 3 : 0), "Start!", 24);
        }
        if (!save(p, dir + "/kiro_tc_startbutton.png")) return false;
    }
    {
        Painter p(80, 40);
        for (int pressed = 0; pressed < 2; ++pressed) {
            arrowButton(p, pressed * 40, 0, false, pressed, hex(0xff7a59));
        }
        if (!save(p, dir + "/kiro_ouchi_btn.png")) return false;
    }
    return true;
}

bool writeMenuSheets(const std::string& dir) {
    {
        Painter p(960, 480);
        // One full 320 x 480 screen per level, side by side, in the order of kColumns.
        for (int c = 0; c < 3; ++c) menuBackground(p, c * 320, kColumns[c]);
        if (!save(p, dir + "/kiro_mn_background.png")) return false;
    }
    {
        Painter p(960, 256);
        for (int c = 0; c < 3; ++c) {
            const double x0 = c * 320;
            const Column& col = kColumns[c];
            // top bar, 320 x 50
            p.roundRect(x0, -20, 320, 70, 16);
            p.fillPreserve(col.bar);
            p.stroke(kWhite, 3);
            // bottom bar, 320 x 46
            p.roundRect(x0, 50, 320, 66, 16);
            p.fill(tint(col.bar, 0.25));
            p.rect(x0, 50, 320, 3);
            p.fill(kWhite);
            // erase the part of the rounded bottom bar that would spill into the title rows
            cairo_save(p.cr());
            // The clear operator wipes pixels to transparent. It must run before this column's
            // titles and before the buttons, which all lie below y = 96, and its rectangle is one
            // column wide so that titles already drawn to the left survive. The restore brings
            // back normal painting.
            cairo_set_operator(p.cr(), CAIRO_OPERATOR_CLEAR);
            p.rect(x0, 96, 320, 160);
            cairo_fill(p.cr());
            cairo_restore(p.cr());
            for (int k = 0; k < 3; ++k) {
                if (!col.titles[k]) continue;
                // Title rows are 40 high from y = 96, with centres at 116, 156 and 196, so they
                // end at 216, where the buttons begin.
                label(p, x0 + 160, 96 + 40 * k + 20, col.titles[k], 20, kWhite,
                      shade(col.bar, 0.45));
            }
        }
        const Rgb buttons = hex(0xff7a59);
        arrowButton(p, 0, 216, false, false, buttons);
        arrowButton(p, 40, 216, false, true, buttons);
        arrowButton(p, 80, 216, true, false, buttons);
        arrowButton(p, 120, 216, true, true, buttons);
        // The menu places this cell against the screen's left edge: the pill keeps clear of
        // it, so that its round end shows whole.
        for (int pressed = 0; pressed < 2; ++pressed) {
            // Cells are 150 wide. The pill takes x + 8 to x + 146, so its centre, and the label's,
            // is x + 77.
            double x = 160 + pressed * 150;
            pill(p, x + 8, 216, 138, 36, hex(0xffb020), pressed);
            label(p, x + 77, 232 + (pressed ? 2 : 0), "Other levels", 15);
        }
        if (!save(p, dir + "/kiro_mn_bar.png")) return false;
    }
    {
        // The page backdrop stretches over the whole scroll range (up to three extra rows).
        Painter p(310, 950);
        p.roundRect(0, 0, 310, 950, 20);
        p.fill(kWhite, 0.35);
        if (!save(p, dir + "/kiro_mn_clear.png")) return false;
    }
    return true;
}

bool writeThumbnailSheets(const std::string& dir) {
    struct SheetSpec {
        const char* name;
        int first, count, columns;
    };
    // Each entry gives the first picture, how many follow and the cards per row. The ranges join
    // without gaps, 0 to 14, 15 to 29 and 30 to 49, so both picture tables need at least 50
    // entries in the same order. Sheets are three rows high, so count must not exceed three times
    // columns.
    const SheetSpec sheets[] = {{"kiro_mn_thumb_lv1.png", 0, 15, 5},
                                {"kiro_mn_thumb_lv2.png", 15, 15, 5},
                                {"kiro_mn_thumb_lv3.png", 30, 20, 9}};
    const auto& pictures = allPictures();
    for (const SheetSpec& sheet : sheets) {
        Painter p(112.0 * sheet.columns, 168.0 * 3);
        for (int k = 0; k < sheet.count; ++k) {
            const int code = sheet.first + k;
            // Cards fill the sheet row by row. On the third sheet k = 10 has 9 columns, giving
            // column 1 of row 1, at (112, 168).
            const double x = 112.0 * (k % sheet.columns), y = 168.0 * (k / sheet.columns);
            // a white card with the finished picture inside
            p.roundRect(x + 3, y + 3, 106, 162, 10);
            p.fill(Rgb{0, 0, 0}, 0.18);
            p.roundRect(x + 2, y + 1, 106, 162, 10);
            p.fill(kWhite);
            cairo_save(p.cr());
            p.roundRect(x + 6, y + 5, 98, 154, 7);
            // The picture is a little wider than the card's window, so without this clip it would
            // paint over the white border.
            cairo_clip(p.cr());
            const double scale = 154.0 / 480;
            // Fitting 480 points into 154 makes the picture 102.67 wide against a window of 98.
            // Half of the extra 4.67 is moved off to the left, so about 2.33 is cropped on each
            // side and the picture stays centred.
            cairo_translate(p.cr(), x + 6 - (320 * scale - 98) / 2, y + 5);
            cairo_scale(p.cr(), scale, scale);
            p.pushDesignSpace(0, 0, 480);
            // The same code picks the picture and its dot layout; a different order in either
            // table would draw one picture with another's dots.
            drawFinishedPicture(p, pictures[code], kKiroDotLayouts[code]);
            // Two restores, one for the design space pushed above and one for the save before the
            // clip. The second also lifts the clip, which would otherwise hide the next cards.
            cairo_restore(p.cr());
            cairo_restore(p.cr());
        }
        if (!save(p, dir + "/" + sheet.name)) return false;
    }
    return true;
}

bool writePlaySheets(const std::string& dir) {
    {
        Painter p(800, 240);
        startLabel(p);
        // The medal takes the 236 points after the 220-point start ribbon, so the button columns
        // begin at 456. They are 168 wide, normal first, then pressed.
        finishLabel(p, 220);
        for (int pressed = 0; pressed < 2; ++pressed) {
            double x = 456 + pressed * 168;
            pill(p, x + 4, 6, 160, 56, hex(0x43b581), pressed);
            label(p, x + 84, 30 + (pressed ? 3 : 0), "Try again", 20);
            pill(p, x + 4, 74, 160, 56, hex(0x4a90e2), pressed);
            label(p, x + 84, 98 + (pressed ? 3 : 0), "Title", 20);
        }
        if (!save(p, dir + "/kiro_ma_buttons.png")) return false;
    }
    {
        Painter p(512, 280);
        dialogBack(p);
        for (int pressed = 0; pressed < 2; ++pressed) {
            // The four pills form rows of 68 points: Yes, Yes pressed, No, No pressed. The close
            // buttons stand to their right in rows of 46.
            pill(p, 262, 2 + pressed * 68, 200, 64, hex(0x43b581), pressed);
            label(p, 362, 30 + pressed * 68 + (pressed ? 3 : 0), "Yes", 24);
            pill(p, 262, 138 + pressed * 68, 200, 64, hex(0xef6c57), pressed);
            label(p, 362, 166 + pressed * 68 + (pressed ? 3 : 0), "No", 24);
            closeButton(p, 464, pressed * 46, 46, pressed);
        }
        cairo_save(p.cr());
        cairo_translate(p.cr(), 0, 230);
        for (int pressed = 0; pressed < 2; ++pressed) pauseButton(p, pressed * 50, pressed);
        cairo_restore(p.cr());
        if (!save(p, dir + "/kiro_ma_dialog_back.png")) return false;
    }
    {
        Painter p(128, 32);
        // Three gems in cells of 28 points, centred at 14, 42 and 70. The fourth cell starts at 84
        // but is 26 wide, so its centre is at 97 and its radius one less.
        gem(p, 14, 14, 13, hex(0x2b2b40), kWhite);
        gem(p, 42, 14, 13, kWhite, hex(0xffd23f));
        gem(p, 70, 14, 13, hex(0x2fae4a), kWhite);
        gem(p, 97, 13, 12, hex(0xff5a36), kWhite);
        star(p, 97, 13, 6, kWhite);
        if (!save(p, dir + "/kiro_ma_dot.png")) return false;
    }
    const struct {
        const char* name;
        std::uint32_t colour;
    } lines[] = {{"kiro_ma_line_b.png", 0x2b2b40},
                 {"kiro_ma_line_w.png", 0xffffff},
                 {"kiro_ma_line_g.png", 0x2fae4a}};
    for (const auto& line : lines) {
        Painter p(100, 4);
        // The band is 3 points thick in a 4-point sheet, leaving half a point, one pixel,
        // transparent above and below. It runs the full width, so the ends are square and reach
        // the image's edges.
        p.rect(0, 0.5, 100, 3);
        p.fill(hex(line.colour));
        if (!save(p, dir + "/" + line.name)) return false;
    }
    {
        Painter p(320, 480);
        p.rect(0, 0, 320, 480);
        p.fill(kWhite);
        if (!save(p, dir + "/kiro_ma_white.png")) return false;
    }
    return true;
}

bool writePartnerImages(const std::string& dir) {
    {
        Painter p(200, 14);
        // The sign is written as an escape, which keeps this source file plain ASCII.
        p.text(100, 7, "\u00a9 2026 Kiro team", 9, hex(0x5a5a6a), false, 1.5, kWhite);
        if (!save(p, dir + "/tavi_cr.png")) return false;
    }
    {
        // The partner's mark, a picture that does nothing when tapped: a flat logotype with
        // a small line above it, on no plate, frame or shadow that would make it look like
        // a button.
        Painter p(56, 40);
        p.text(28, 9, "together with", 6.5, hex(0x4a5a68), false, 1.2, kWhite);
        p.ellipse(9, 25, 5.5, 5.5);
        p.fill(hex(0xffd23f));
        p.text(33, 26, "tavi", 17, hex(0x1f8a80), true, 1.6, kWhite);
        if (!save(p, dir + "/tavi_rogo.png")) return false;
    }
    const struct {
        const char* name;
        const char* text;
        bool pressed;
    } banners[] = {{"bnr_top.png", "More fun with tavi", false},
                   {"bnr_top_on.png", "More fun with tavi", true},
                   {"bnr_clear.png", "More pictures at tavi", false},
                   {"bnr_clear_on.png", "More pictures at tavi", true}};
    for (const auto& b : banners) {
        Painter p(180, 40);
        // The explicit radius of 12 gives the banners squarer corners than the other pills. The
        // box is inset by one point on each side of the 180 x 40 image.
        pill(p, 1, 1, 178, 38, hex(0x26a69a), b.pressed, 12);
        label(p, 90, 17 + (b.pressed ? 3 : 0), b.text, 13, kWhite, hex(0x00695c));
        if (!save(p, dir + "/" + b.name)) return false;
    }
    return true;
}

bool writeSplashImages(const std::string& dir) {
    {
        Painter p(320, 480);
        p.verticalGradient(0, 0, 320, 480, hex(0xffffff), hex(0xfff3e0));
        // three dots joined into a smile
        const Pt d[] = {{110, 236}, {160, 262}, {210, 236}};
        // The middle point is lower on the page than the outer two, so the curve bends into a
        // smile. The gems are drawn afterwards and cover its ends.
        p.smoothOpen({d[0], d[1], d[2]});
        p.stroke(hex(0x4a90e2), 6);
        const Rgb c[] = {hex(0xff6b6b), hex(0xffb020), hex(0x4cc26a)};
        for (int k = 0; k < 3; ++k) gem(p, d[k].x, d[k].y, 16, c[k], kWhite);
        p.text(160, 310, "Kiro Studio", 30, kInk, true);
        p.text(160, 340, "little games for little hands", 13, hex(0x8a8a9a), false);
        if (!save(p, dir + "/DefaultLum3rd.png")) return false;
    }
    {
        // The two partners side by side on a card: Kiro's bird with its pencil and tavi's
        // badge, joined by a dotted trail through a heart, the names underneath.
        Painter p(320, 480);
        p.verticalGradient(0, 0, 320, 480, hex(0xe0f7fa), hex(0xfffaf0));
        for (int k = 0; k < 14; ++k) {
            // Steps of 0.45 radians take the 14 dots to 5.85, just short of a full turn, so the
            // last does not land on the first. Distance and size both cycle with k % 3, through
            // 150, 162, 174 and 3, 4, 5, and the ring is stretched by 1.25 to suit the tall page.
            double a = k * 0.45, r = 150 + 12 * (k % 3);
            p.ellipse(160 + r * std::cos(a), 236 + r * 1.25 * std::sin(a), 3 + k % 3, 3 + k % 3);
            p.fill(k % 2 ? hex(0xffd23f) : hex(0xff8fb1), 0.5);
        }
        p.roundRect(28, 150, 264, 190, 28);
        p.fillPreserve(kWhite, 0.92);
        p.stroke(hex(0xb2ebf2), 4);
        // Kiro's bird, at 0.5 scale, on the left of the card
        cairo_save(p.cr());
        // Places the point (160, 40) of the bird's frame at (96, 176). At half size its feet, 128
        // points further down the frame, come to y = 240.
        cairo_translate(p.cr(), 96 - 160 * 0.5, 176 - 40 * 0.5);
        cairo_scale(p.cr(), 0.5, 0.5);
        character(p, 0, false);
        cairo_restore(p.cr());
        // the dotted trail and the heart between them
        cairo_save(p.cr());
        p.smoothOpen({{138, 238}, {160, 232}, {184, 236}});
        double dash[] = {0.1, 7};
        cairo_set_dash(p.cr(), dash, 2, 0);
        p.stroke(hex(0xff8fb1), 4);
        cairo_restore(p.cr());
        cairo_save(p.cr());
        cairo_translate(p.cr(), 161, 224);
        // The heart is drawn around its own origin: from the point at the bottom up the left side
        // to the notch at (0, -6), then down the right side back to the start.
        cairo_move_to(p.cr(), 0, 8);
        cairo_curve_to(p.cr(), -14, -2, -8, -13, 0, -6);
        cairo_curve_to(p.cr(), 8, -13, 14, -2, 0, 8);
        cairo_close_path(p.cr());
        p.fillPreserve(hex(0xff6b8a));
        p.stroke(kWhite, 2);
        cairo_restore(p.cr());
        // tavi's badge on the right
        p.roundRect(190, 204, 82, 56, 16);
        p.fillPreserve(hex(0x26a69a));
        p.stroke(kWhite, 3);
        p.ellipse(208, 232, 9, 9);
        p.fill(hex(0xffd23f));
        p.text(242, 232, "tavi", 20, kWhite, true);
        label(p, 160, 300, "Kiro with tavi", 24, hex(0xff7a59), kWhite);
        p.text(160, 326, "connect the dots together", 12, hex(0x5a8a90), true);
        if (!save(p, dir + "/DefaultCollabo3rd.png")) return false;
    }
    return true;
}

bool writeNewsImages(const std::string& dir) {
    const struct {
        // The table gives three looks: empty, ticked, and ticked while pressed. A further look
        // needs just another row here.
        const char* name;
        bool ticked, pressed;
    } boxes[] = {{"orvel_btn_checkA.png", false, false},
                 {"orvel_btn_checkB.png", true, false},
                 {"orvel_btn_checkB_on.png", true, true}};
    for (const auto& b : boxes) {
        Painter p(26, 26);
        checkBox(p, b.ticked, b.pressed);
        if (!save(p, dir + "/" + b.name)) return false;
    }
    const struct {
        const char* name;
        const char* text;
        double width;
        bool pressed;
    } links[] = {{"orvel_btn_DL.png", "Get it", 86, false},
                 {"orvel_btn_DL_on.png", "Get it", 86, true},
                 {"orvel_btn_WEB.png", "Open the page", 150, false},
                 {"orvel_btn_WEB_on.png", "Open the page", 150, true}};
    for (const auto& l : links) {
        // The width in the table sets the image, the pill and the label's centre together, so a
        // longer text needs a change to that one number.
        Painter p(l.width, 36);
        pill(p, 1, 1, l.width - 2, 34, hex(0x43b581), l.pressed);
        label(p, l.width / 2, 15 + (l.pressed ? 3 : 0), l.text, 14);
        if (!save(p, dir + "/" + l.name)) return false;
    }
    // The close button's two looks are separate files, so the flag selects the file name as well
    // as the drawing.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Painter p(36, 36);
        closeButton(p, 0, 0, 36, pressed);
        if (!save(p, dir + (pressed ? "/orvel_btn_close_on.png" : "/orvel_btn_close.png")))
            return false;
    }
    return true;
}

bool writeWebIcons(const std::string& dir) {
    // The sizes browsers ask an installable web app for (home screen, splash).
    for (int pixels : {192, 512}) {
        // A sheet has two pixels per point, so half the pixel size is passed on: 192 pixels become
        // 96 points. The file name keeps the size in pixels.
        Painter p(pixels / 2.0, pixels / 2.0);
        appIcon(p, pixels / 2.0);
        if (!save(p, dir + "/icon-" + std::to_string(pixels) + ".png")) return false;
    }
    return true;
}
