/*
 * Flattens the catalogue into one list, ordered by level, then category, then position in the
 * category, with each picture's dot count looked up on the way.
 */
#include "game/Pictures.h"

#include "engine/base/Array.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroUtil.h"

namespace bench {

std::vector<Picture> menuPictures() {
    std::vector<Picture> pictures;
    for (int level = 0; level < 3; ++level) {
        for (int category : KiroUtil::getCategoryList(level)) {
            stage::Array* items = KiroUtil::getItemList(category);
            // A category without an item list adds nothing.
            for (std::size_t i = 0; items && i < items->count(); ++i) {
                Picture p;
                p.itemCode = items->at<KiroItem>(i)->getItemCode();
                p.categoryId = category;
                p.level = level;
                stage::Array* dots = KiroUtil::getPositionList(p.itemCode);
                // A picture without a position list stays in, with 0 dots.
                p.dots = dots ? static_cast<int>(dots->count()) : 0;
                pictures.push_back(p);
            }
        }
    }
    return pictures;
}

}  // namespace bench
