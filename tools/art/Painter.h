#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// Small drawing helpers over cairo for the asset generator. Coordinates are in points; the
// surface has two pixels per point, as the game's art does.

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// 0xRRGGBB to a colour.
Rgb hex(std::uint32_t rgb);
// Mixes a towards b by t (0 = a, 1 = b).
Rgb mix(const Rgb& a, const Rgb& b, double t);

struct Pt {
    double x = 0, y = 0;
};

class Painter {
  public:
    // A transparent surface of width x height points.
    Painter(double widthPt, double heightPt);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // How writePng stores the pixels: as they are (RGB, or RGBA where any pixel is not
    // opaque), or as a palette PNG where that looks the same (see PaletteConverter).
    enum class Storage { Truecolour, PaletteWhereFaithful };
    // Writes the surface as PNG; false on failure.
    bool writePng(const std::string& path, Storage storage) const;

    // Puts the origin at the bottom left of a box of height h (points) at (x, y) from the
    // top left, y upwards: the game's design space. Undo with cairo_restore.
    void pushDesignSpace(double x, double y, double h);

    void colour(const Rgb& c, double alpha = 1.0);
    void rect(double x, double y, double w, double h);
    void roundRect(double x, double y, double w, double h, double r);
    void ellipse(double cx, double cy, double rx, double ry);
    void polygon(const std::vector<Pt>& pts, bool close = true);
    // Closed Catmull-Rom curve through the points.
    void smoothClosed(const std::vector<Pt>& pts);
    // Open Catmull-Rom curve through the points.
    void smoothOpen(const std::vector<Pt>& pts);
    void fill(const Rgb& c, double alpha = 1.0);
    void fillPreserve(const Rgb& c, double alpha = 1.0);
    void stroke(const Rgb& c, double width, double alpha = 1.0);
    void strokePreserve(const Rgb& c, double width, double alpha = 1.0);
    void verticalGradient(double x, double y, double w, double h, const Rgb& top,
                          const Rgb& bottom);

    // Text centred on (x, y) in the current space, upright whichever way y runs.
    void text(double x, double y, const std::string& s, double size, const Rgb& c, bool bold = true,
              double halo = 0, const Rgb& haloColour = Rgb{1, 1, 1});
    // Width of a text in points at that size.
    double textWidth(const std::string& s, double size, bool bold = true);
    // Width and height of the glyphs' ink of a text, in points; text() centres this box.
    Pt textSize(const std::string& s, double size, bool bold = true);

  private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};
