// kiro_art: draws every image of the game from the picture table and the catalogue's dot
// layouts. Deterministic: the same sources give the same files.
//
//   kiro_art resources <Resources dir>     every image under Kiro/images, the splash images
//                                          and the news overlay's buttons
//   kiro_art contact-sheet <out.png>       all 50 outline and finished pictures side by side
//   kiro_art review-sheets <dir>           the same at one pixel per point, four pictures a
//                                          sheet (review-01.png ...), numbers readable
//   kiro_art web-icons <dir>               the browser page's app icons (web/page/icons)

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/catalogue/KiroCatalogueTable.h"
#include "tools/art/PaletteConverter.h"
#include "tools/art/PictureArt.h"
#include "tools/art/Sheets.h"

namespace {

// Cuts the path at each slash and at its end, so parents exist before their children: "a/b/c"
// makes "a", "a/b", then "a/b/c". Starting at 1 keeps the leading slash of an absolute path from
// yielding an empty first part.
bool makeDirs(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            // EEXIST counts as success, which lets the tool run again over a tree it has already
            // filled.
            if (mkdir(part.c_str(), 0775) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

bool writePictures(const std::string& imageDir) {
    const auto& pictures = allPictures();
    for (int code = 0; code < kKiroItemCount; ++code) {
        char name[64];
        for (int kind = 1; kind <= 2; ++kind) {
            Painter painter(320, 480);
            painter.pushDesignSpace(0, 0, 480);
            if (kind == 1) {
                drawOutlinePicture(painter, pictures[code], kKiroDotLayouts[code]);
            } else {
                drawFinishedPicture(painter, pictures[code], kKiroDotLayouts[code]);
            }
            cairo_restore(painter.cr());
            std::snprintf(name, sizeof name, "/kiro_%02d_%d.png", code + 1, kind);
            if (!painter.writePng(imageDir + name, Painter::Storage::PaletteWhereFaithful))
                return false;
        }
    }
    return true;
}

// Draws pictures [first, first + count) as outline beside finished, `columns` pairs a row, at
// `scale` pixels per point (the painter has two pixels per point).
bool writeSheet(const std::string& out, int first, int count, int columns, double scale) {
    const double w = 320 * scale / 2, h = 480 * scale / 2, gap = 6, pair = 2 * w + 3 * gap;
    const int rows = (count + columns - 1) / columns;
    Painter painter(columns * pair, rows * (h + 2 * gap));
    painter.rect(0, 0, columns * pair, rows * (h + 2 * gap));
    painter.fill(hex(0x555555));
    const auto& pictures = allPictures();
    for (int k = 0; k < count; ++k) {
        const int code = first + k;
        double x = (k % columns) * pair + gap, y = (k / columns) * (h + 2 * gap) + gap;
        for (int kind = 0; kind < 2; ++kind) {
            cairo_save(painter.cr());
            cairo_translate(painter.cr(), x + kind * (w + gap), y);
            cairo_scale(painter.cr(), scale / 2, scale / 2);
            painter.rect(0, 0, 320, 480);
            cairo_clip(painter.cr());
            painter.pushDesignSpace(0, 0, 480);
            if (kind == 0) {
                drawOutlinePicture(painter, pictures[code], kKiroDotLayouts[code]);
            } else {
                drawFinishedPicture(painter, pictures[code], kKiroDotLayouts[code]);
            }
            cairo_restore(painter.cr());
            cairo_restore(painter.cr());
        }
    }
    return painter.writePng(out, Painter::Storage::Truecolour);
}

// Ten pictures a row, each as outline and finished at a quarter of its size.
bool writeContactSheet(const std::string& out) {
    return writeSheet(out, 0, kKiroItemCount, 10, 0.5);
}

// Four pictures a sheet at one pixel per point, where a 14 point number is 14 pixels tall.
bool writeReviewSheets(const std::string& dir) {
    if (!makeDirs(dir)) return false;
    constexpr int kPerSheet = 4;
    for (int first = 0; first < kKiroItemCount; first += kPerSheet) {
        char name[32];
        std::snprintf(name, sizeof name, "/review-%02d.png", first / kPerSheet + 1);
        if (!writeSheet(dir + name, first, std::min(kPerSheet, kKiroItemCount - first), 2, 1))
            return false;
    }
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: kiro_art resources <Resources dir>\n"
                 "       kiro_art contact-sheet <out.png>\n"
                 "       kiro_art review-sheets <dir>\n"
                 "       kiro_art web-icons <dir>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string what = argv[1], where = argv[2];
    if (what == "contact-sheet") return writeContactSheet(where) ? 0 : 1;
    if (what == "review-sheets") return writeReviewSheets(where) ? 0 : 1;
    if (what == "web-icons") return makeDirs(where) && writeWebIcons(where) ? 0 : 1;
    if (what != "resources") return usage();

    const std::string images = where + "/Kiro/images";
    const std::string partner = images + "/tavi";
    const std::string news = where + "/xobnewssdk/images";
    if (!makeDirs(images) || !makeDirs(partner) || !makeDirs(news)) {
        std::fprintf(stderr, "kiro_art: cannot create folders under %s\n", where.c_str());
        return 1;
    }
    bool ok = writePictures(images) && writeThumbnailSheets(images) && writeTitleSheets(images) &&
              writeMenuSheets(images) && writePlaySheets(images) && writePartnerImages(partner) &&
              writeSplashImages(where) && writeNewsImages(news);
    if (ok) PaletteConverter::printSummary();
    if (!ok) std::fprintf(stderr, "kiro_art: could not write every image\n");
    return ok ? 0 : 1;
}
