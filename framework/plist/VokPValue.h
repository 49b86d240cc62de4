#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VokLib {

// A self-contained variant: none, int, float, double, bool, text, or a vector or map of
// further values, with lenient conversions between the scalar kinds. Containers are made
// on demand and kept when the kind changes by copy assignment, so a value may carry a
// container its kind does not announce. Not thread-safe (a plain value).
class VokPValue {
  public:
    enum Kind {
        kNone = 0,
        kInt = 1,
        kFloat = 2,
        kDouble = 3,
        kBool = 4,
        kString = 5,
        kVector = 6,
        kStringMap = 7,
        kIntMap = 8,
    };
    using Vector = std::vector<VokPValue>;
    using Map = std::map<std::string, VokPValue>;
    using IntKeyMap = std::map<int, VokPValue>;

    // A value of kind none.
    static const VokPValue Null;

    VokPValue();
    VokPValue(int value);
    VokPValue(float value);
    VokPValue(double value);
    VokPValue(bool value);
    VokPValue(const char* value);
    VokPValue(const std::string& value);
    VokPValue(const Vector& value);
    VokPValue(const Map& value);
    VokPValue(const IntKeyMap& value);
    VokPValue(const VokPValue& other);
    // Takes everything of other (which is left of kind none); lets vectors of values grow
    // without copying whole trees.
    VokPValue(VokPValue&& other) noexcept;
    ~VokPValue();

    // Typed assignments clear the value first (containers included).
    VokPValue& operator=(int value);
    VokPValue& operator=(float value);
    VokPValue& operator=(double value);
    VokPValue& operator=(bool value);
    VokPValue& operator=(const char* value);  // null stores an empty text
    VokPValue& operator=(const std::string& value);
    VokPValue& operator=(std::string&& value);
    VokPValue& operator=(const Vector& value);
    VokPValue& operator=(const Map& value);
    VokPValue& operator=(const IntKeyMap& value);
    // Copies only the part that belongs to the other value's kind and takes that kind;
    // does not clear first, so containers of an earlier kind stay.
    VokPValue& operator=(const VokPValue& other);

    // Kind none, number zeroed, text emptied, containers freed.
    void clear();
    int getType() const { return kind_; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The value's own containers whatever its kind; the non-const forms create an empty
    // one on first use, the const forms give a shared empty one when there is none.
    Vector& asVokPValueVector();
    const Vector& asVokPValueVector() const;
    Map& asVokPValueMap();
    const Map& asVokPValueMap() const;
    IntKeyMap& asIntKeyMap();
    const IntKeyMap& asIntKeyMap() const;

  private:
    union Number {
        int32_t i;
        float f;
        double d;
        bool b;
    };

    Number number_;
    std::string text_;
    Vector* vector_ = nullptr;
    Map* map_ = nullptr;
    IntKeyMap* intMap_ = nullptr;
    int kind_ = kNone;
};

}  // namespace VokLib
