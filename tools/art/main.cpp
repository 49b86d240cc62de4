// kiro_art: draws every image of the game from the picture table and the catalogue's dot
// layouts. Deterministic: the same sources give the same files.
//
//   kiro_art resources <Resources dir>     every image under Kiro/images, the splash images
//                                          and the news overlay's buttons
//   kiro_art contact-sheet <out.png>       all 50 outline and finished pictures side by side

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/catalogue/KiroCatalogueTable.h"
#include "tools/art/PaletteConverter.h"
#include "tools/art/PictureArt.h"
#include "tools/art/Sheets.h"

namespace {

bool makeDirs(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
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

bool writeContactSheet(const std::string& out) {
    // Ten pictures a row, each as outline and finished at a quarter of its size.
    const double w = 80, h = 120, gap = 6, pair = 2 * w + 3 * gap;
    Painter painter(10 * pair, 5 * (h + 2 * gap));
    painter.rect(0, 0, 10 * pair, 5 * (h + 2 * gap));
    painter.fill(hex(0x555555));
    const auto& pictures = allPictures();
    for (int code = 0; code < kKiroItemCount; ++code) {
        double x = (code % 10) * pair + gap, y = (code / 10) * (h + 2 * gap) + gap;
        for (int kind = 0; kind < 2; ++kind) {
            cairo_save(painter.cr());
            cairo_translate(painter.cr(), x + kind * (w + gap), y);
            cairo_scale(painter.cr(), 0.25, 0.25);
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

int usage() {
    std::fprintf(stderr,
                 "usage: kiro_art resources <Resources dir>\n"
                 "       kiro_art contact-sheet <out.png>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string what = argv[1], where = argv[2];
    if (what == "contact-sheet") return writeContactSheet(where) ? 0 : 1;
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
