/*
 * Builds a picture's record, putting the image folder in front of its three file names once, at
 * construction, so the getters return complete paths.
 */
#include "game/catalogue/KiroItem.h"

#include "game/catalogue/KiroUtil.h"

namespace {
// The trailing slash is needed because getResourcesPathByLocal adds no separator.
const char* const kImageFolder = "Kiro/images/";
}

KiroItem::KiroItem(int itemCode, const std::string& imgFile, const std::string& imgCompleteFile,
                   int colorType, const std::string& thumbFile, const stage::Point& thumbPos)
    : itemCode_(itemCode),
      imgFileName_(KiroUtil::getResourcesPathByLocal(kImageFolder, imgFile)),
      imgCompleteFileName_(KiroUtil::getResourcesPathByLocal(kImageFolder, imgCompleteFile)),
      colorType_(colorType),
      thumbFileName_(KiroUtil::getResourcesPathByLocal(kImageFolder, thumbFile)),
      thumbPos_(thumbPos) {}
