#pragma once

#include <vector>

namespace bench {

// A picture as the menu opens it: its item code, the category page it sits on and the
// title level that shows that page.
struct Picture {
    int itemCode = 0;
    int categoryId = 0;
    int level = 0;
    int dots = 0;
};

// Every picture of the title's three levels, in menu order (level, page, grid).
std::vector<Picture> menuPictures();

}  // namespace bench
