#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// One picture of the catalogue: its outline and finished images, the colour type that
// picks the play scene's dot and line images, and its cell on a menu thumbnail sheet.
// Immutable once built.
class KiroItem : public stage::Ref {
  public:
    // The three files are bare names; each is stored with the image folder in front.
    KiroItem(int itemCode, const std::string& imgFile, const std::string& imgCompleteFile,
             int colorType, const std::string& thumbFile, const stage::Point& thumbPos);

    int getItemCode() const { return itemCode_; }
    std::string getImgFileName() const { return imgFileName_; }
    std::string getImgCompleteFileName() const { return imgCompleteFileName_; }
    int getColorType() const { return colorType_; }
    std::string getThumbFileName() const { return thumbFileName_; }
    // Column (x) and row (y) of the thumbnail's cell on its sheet.
    stage::Point getThumbPos() const { return thumbPos_; }

  private:
    int itemCode_;
    std::string imgFileName_;
    std::string imgCompleteFileName_;
    int colorType_;
    std::string thumbFileName_;
    stage::Point thumbPos_;
};
