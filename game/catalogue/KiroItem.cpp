/*
 * Builds a catalogue record whose image names are full resource paths, ready for the texture
 * cache.
 */
#include "game/catalogue/KiroItem.h"

#include "game/core/KiroAssetPaths.h"

// A name that already had the folder would get it twice.
KiroItem::KiroItem(int itemCode, const std::string& imgFile, const std::string& imgCompleteFile,
                   int colorType, const std::string& thumbFile, const stage::Point& thumbPos)
    : itemCode_(itemCode),
      imgFileName_(KiroAssetPaths::image(imgFile)),
      imgCompleteFileName_(KiroAssetPaths::image(imgCompleteFile)),
      colorType_(colorType),
      thumbFileName_(KiroAssetPaths::image(thumbFile)),
      thumbPos_(thumbPos) {}
