#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace stage {

// Immutable text object. getCString() stays valid while the object lives; an
// autoreleased String lives until the end of the frame.
class String : public Ref {
  public:
    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* getCString() const { return text_.c_str(); }
    const std::string& getString() const { return text_; }
    size_t length() const { return text_.size(); }
    // C-style conversions: leading number, 0 when there is none.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // True for "true", "yes" or a leading non-zero number.
    bool boolValue() const;
    bool isEqual(const std::string& other) const { return text_ == other; }

  private:
    explicit String(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace stage
