#pragma once

#include <string>

#include "engine/scene/Sprite.h"

namespace stage {

enum class TextAlignment { Left, Center, Right };

// A sprite whose texture is text rendered with FreeType; the font name is
// resolved through fontconfig ("Helvetica" finds a sans-serif font).
class LabelTTF : public Sprite {
  public:
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    // dimensions (points) of (0, 0) size the label to the text; otherwise text wraps.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment alignment);
    ~LabelTTF() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }

  private:
    bool renderText();
    std::string text_, fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Center;
};

}  // namespace stage
