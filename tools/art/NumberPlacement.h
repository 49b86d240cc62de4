#pragma once

#include <string>
#include <vector>

#include "game/catalogue/KiroCatalogueTable.h"
#include "tools/art/Painter.h"

// Where the numbers of an outline picture go. A number must be readable on its own: clear of
// every printed stroke (read back from the printed page itself), of the lines the child
// will draw, of the dots and the star over the first dot, of the other numbers, and on the
// page. Among the places that are clear, a number sits close to its own dot, nearer to it
// than to any other, and towards the outside of the picture.
struct NumberLabel {
    Pt centre;
    Pt size;  // of the digits' glyphs, in points
    bool clear = true;
};

// `page` holds the printed art without numbers and dots, in the 320 x 480 design space at
// two pixels per point; `ink` is the colour of its printed strokes.
std::vector<NumberLabel> placeNumbers(Painter& page, const Rgb& ink, const KiroDotLayout& layout,
                                      double size, double halo);
