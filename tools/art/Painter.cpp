/*
 * Draws shapes and text into a cairo bitmap and saves it as a PNG. A path method such as rect or
 * smoothClosed adds to the context's current path, and a later fill or stroke paints that path and
 * clears it unless the Preserve form is used. Source colour, line width and transform also live in
 * that shared context, so the order of calls matters. writePng turns cairo's premultiplied pixels
 * into straight bytes, encodes them with spng and, when asked, passes the written file to
 * PaletteConverter.
 */
#include "tools/art/Painter.h"

#include <spng.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/art/PaletteConverter.h"

// Bits above the low 24 are ignored. For 0xfff3b0 the bytes 255, 243 and 176 become 1.0, about
// 0.953 and about 0.690.
Rgb hex(std::uint32_t rgb) {
    return Rgb{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// t is not clamped, so a value outside 0 to 1 extrapolates past a or b. From 0.2 to 0.6 with t =
// 0.25 a channel becomes 0.3.
Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Painter::Painter(double widthPt, double heightPt) {
    // The pixel size is truncated to whole numbers: 320 x 480 points give 640 x 960 pixels. The
    // scale of 2 set below lets later drawing use points.
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(widthPt * 2),
                                          static_cast<int>(heightPt * 2));
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, 2, 2);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Painter::~Painter() {
    // Both references were created by the constructor. Copying is deleted, so they are released
    // once.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

int Painter::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}
int Painter::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

// The truecolour file is written first even when a palette is wanted, because convert reads it
// from path and replaces it there. A false result from the palette step can therefore still leave
// a truecolour PNG on disk.
bool Painter::writePng(const std::string& path, Storage storage) const {
    // Cairo may hold pending drawing, so it must be flushed before the pixel memory is read
    // directly.
    cairo_surface_flush(surface_);
    const int w = pixelWidth(), h = pixelHeight();
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    if (!data || w <= 0 || h <= 0) return false;
    auto pixel = [&](int x, int y) {
        // The stride counts bytes, so the row offset is added to the byte pointer before the cast
        // to 32-bit pixels. Alpha is in the top byte, then red, green and blue.
        return reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
    };
    // One pixel below full alpha is enough to require four channels. The outer condition ends the
    // scan as soon as the inner loop finds one.
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixel(x, y) >> 24) != 0xff) {
                opaque = false;
                break;
            }
    // Straight (not premultiplied) RGB or RGBA bytes, un-premultiplied with the same
    // rounding as cairo's own PNG writer, so the pixels are those it would store.
    const int channels = opaque ? 3 : 4;
    std::vector<unsigned char> rows(std::size_t(w) * h * channels);
    unsigned char* out = rows.data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = pixel(x, y);
            unsigned a = p >> 24, c[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128
            // = 128. Alpha 0 is handled apart to avoid dividing by zero.
            for (unsigned v : c)
                *out++ = static_cast<unsigned char>(a == 0     ? 0
                                                    : a == 255 ? v
                                                               : (v * 255 + a / 2) / a);
            if (channels == 4) *out++ = static_cast<unsigned char>(a);
        }

    // The art is flat colour: unfiltered rows compress better than filtered ones (the runs
    // repeat byte for byte), and the game decodes them about twice as fast, because
    // undoing Paeth and Sub filters costs more than inflating.
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    if (!ctx) return false;
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 9);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(w);
    ihdr.height = static_cast<std::uint32_t>(h);
    ihdr.bit_depth = 8;
    ihdr.color_type = opaque ? SPNG_COLOR_TYPE_TRUECOLOR : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    void* png = nullptr;
    std::size_t size = 0;
    bool ok =
        spng_set_ihdr(ctx, &ihdr) == 0 &&
        spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0;
    if (ok) {
        int err = 0;
        // The buffer now belongs to the caller, so it outlives the context freed below and is
        // released with std::free, which also accepts null.
        png = spng_get_png_buffer(ctx, &size, &err);
        ok = png && err == 0;
    }
    spng_ctx_free(ctx);
    if (ok) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ok = f && std::fwrite(png, 1, size, f) == size;
        // fclose comes first in the expression so that the file is closed even after a short
        // write. It also flushes, so a full disk may only show up in its result.
        if (f) ok = std::fclose(f) == 0 && ok;
    }
    std::free(png);
    if (!ok || storage == Storage::Truecolour) return ok;

    std::vector<unsigned char> rgba;
    if (channels == 4) {
        // The rows are already RGBA and are not needed again, so they are handed over without a
        // copy. RGB rows get an alpha of 255 below, since convert expects four bytes a pixel.
        rgba.swap(rows);
    } else {
        rgba.reserve(std::size_t(w) * h * 4);
        for (std::size_t i = 0; i < rows.size(); i += 3)
            rgba.insert(rgba.end(), {rows[i], rows[i + 1], rows[i + 2], 255});
    }
    PaletteConverter::Outcome outcome;
    return PaletteConverter::convert(path, rgba, w, h, outcome);
}

void Painter::pushDesignSpace(double x, double y, double h) {
    // This save is the one the caller must undo. With y = 0 and h = 480, design y 0 lands on page
    // y 480 and design y 480 on page y 0.
    cairo_save(cr_);
    cairo_translate(cr_, x, y + h);
    cairo_scale(cr_, 1, -1);
}

void Painter::colour(const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha);
}

void Painter::rect(double x, double y, double w, double h) {
    cairo_rectangle(cr_, x, y, w, h);
}

void Painter::roundRect(double x, double y, double w, double h, double r) {
    // Limits the radius so that opposite corners cannot overlap: a 20 x 10 box with r = 8 gets r =
    // 5.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides come from the lines cairo adds between one arc and the next.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Painter::ellipse(double cx, double cy, double rx, double ry) {
    // The transform is restored before anything is painted, while the path survives the restore. A
    // later stroke thus has an even width instead of one stretched by rx and ry. Neither radius
    // may be zero, as cairo rejects a scale that cannot be inverted.
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
}

void Painter::polygon(const std::vector<Pt>& pts, bool close) {
    if (pts.empty()) return;
    cairo_move_to(cr_, pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr_, pts[i].x, pts[i].y);
    if (close) cairo_close_path(cr_);
}

namespace {
// One Catmull-Rom span from b to c as a cubic Bezier.
void span(cairo_t* cr, const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
    // The tangent at a point is parallel to the chord between its neighbours. For (0,0), (6,0),
    // (12,6), (18,6) the control points are (8,1) and (10,5). The current point must already be at
    // b.
    cairo_curve_to(cr, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6,
                   c.y - (d.y - b.y) / 6, c.x, c.y);
}
}  // namespace

void Painter::smoothClosed(const std::vector<Pt>& pts) {
    const std::size_t n = pts.size();
    if (n < 3) return polygon(pts);
    cairo_move_to(cr_, pts[0].x, pts[0].y);
    for (std::size_t i = 0; i < n; ++i) {
        // Indices wrap so that the curve is smooth across the join. Adding n before subtracting 1
        // keeps the unsigned index from going below zero at i = 0.
        span(cr_, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    }
    cairo_close_path(cr_);
}

void Painter::smoothOpen(const std::vector<Pt>& pts) {
    const std::size_t n = pts.size();
    if (n < 3) return polygon(pts, false);
    cairo_move_to(cr_, pts[0].x, pts[0].y);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // An open curve has no neighbour beyond its ends, so the end point itself stands in for
        // the missing one.
        const Pt& a = i == 0 ? pts[0] : pts[i - 1];
        const Pt& d = i + 2 < n ? pts[i + 2] : pts[n - 1];
        span(cr_, a, pts[i], pts[i + 1], d);
    }
}

void Painter::fill(const Rgb& c, double alpha) {
    colour(c, alpha);
    cairo_fill(cr_);
}

// Keeps the path so that the same shape can be stroked afterwards, which plain fill would not
// allow.
void Painter::fillPreserve(const Rgb& c, double alpha) {
    colour(c, alpha);
    cairo_fill_preserve(cr_);
}

void Painter::stroke(const Rgb& c, double width, double alpha) {
    colour(c, alpha);
    // The width is measured in the current space, so it is in points under the constructor's
    // scale.
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
}

void Painter::strokePreserve(const Rgb& c, double width, double alpha) {
    colour(c, alpha);
    cairo_set_line_width(cr_, width);
    cairo_stroke_preserve(cr_);
}

void Painter::verticalGradient(double x, double y, double w, double h, const Rgb& top,
                               const Rgb& bottom) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_set_source(cr_, pattern);
    cairo_fill(cr_);
    // The context keeps its own reference to the pattern, so only the local one is dropped. The
    // gradient remains the current source until another is set.
    cairo_pattern_destroy(pattern);
}

namespace {
// Changes the context's font, so the callers here wrap it in a save and restore.
void selectFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}
}  // namespace

double Painter::textWidth(const std::string& s, double size, bool bold) {
    cairo_save(cr_);
    // Measuring without the page's scale or flip makes the result independent of the space being
    // drawn in. The advance returned includes the spacing around the glyphs, unlike the ink box
    // from textSize.
    cairo_identity_matrix(cr_);
    selectFont(cr_, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, s.c_str(), &extents);
    cairo_restore(cr_);
    return extents.x_advance;
}

Pt Painter::textSize(const std::string& s, double size, bool bold) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    selectFont(cr_, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, s.c_str(), &extents);
    cairo_restore(cr_);
    return {extents.width, extents.height};
}

void Painter::text(double x, double y, const std::string& s, double size, const Rgb& c, bool bold,
                   double halo, const Rgb& haloColour) {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.yy < 0) cairo_scale(cr_, 1, -1);  // keep glyphs upright in the y-up design space
    selectFont(cr_, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    // The bearings shift the ink box onto the origin. With x_bearing 1 and width 10 the text
    // starts at -6, so its ink runs from -5 to 5.
    cairo_move_to(cr_, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
    cairo_text_path(cr_, s.c_str());
    if (halo > 0) {
        colour(haloColour);
        // Half of a stroke falls inside the glyph and is covered by the fill below, so a halo of
        // 1.5 needs a width of 3.
        cairo_set_line_width(cr_, halo * 2);
        cairo_stroke_preserve(cr_);
    }
    colour(c);
    cairo_fill(cr_);
    cairo_restore(cr_);
}
