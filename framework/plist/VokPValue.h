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
    // What a value holds, as getType tells it.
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
    // An ordered list of values (a property list's array).
    using Vector = std::vector<VokPValue>;
    // Values by text key (a property list's dict).
    using Map = std::map<std::string, VokPValue>;
    // Values by integer key.
    using IntKeyMap = std::map<int, VokPValue>;

    // A value of kind none.
    static const VokPValue Null;

    VokPValue();
    // An int value.
    VokPValue(int value);
    // A float value.
    VokPValue(float value);
    // A double value.
    VokPValue(double value);
    // A bool value.
    VokPValue(bool value);
    // A text value (null: an empty text).
    VokPValue(const char* value);
    // A text value.
    VokPValue(const std::string& value);
    // A vector value holding a copy of the elements.
    VokPValue(const Vector& value);
    // A map value holding a copy of the entries.
    VokPValue(const Map& value);
    // An int-keyed map value holding a copy of the entries.
    VokPValue(const IntKeyMap& value);
    // A copy of the part of the other value that belongs to its kind (the whole tree of a
    // container kind), as copy assignment makes it.
    VokPValue(const VokPValue& other);
    // Takes everything of other (which is left of kind none); lets vectors of values grow
    // without copying whole trees.
    VokPValue(VokPValue&& other) noexcept;
    ~VokPValue();

    // Becomes an int value. Typed assignments, this one and those below, clear the value
    // first (containers included).
    VokPValue& operator=(int value);
    // Becomes a float value.
    VokPValue& operator=(float value);
    // Becomes a double value.
    VokPValue& operator=(double value);
    // Becomes a bool value.
    VokPValue& operator=(bool value);
    VokPValue& operator=(const char* value);  // null stores an empty text
    // Becomes a text value.
    VokPValue& operator=(const std::string& value);
    // Becomes a text value, taking the text's characters.
    VokPValue& operator=(std::string&& value);
    // Becomes a vector value with a copy of the elements.
    VokPValue& operator=(const Vector& value);
    // Becomes a map value with a copy of the entries.
    VokPValue& operator=(const Map& value);
    // Becomes an int-keyed map value with a copy of the entries.
    VokPValue& operator=(const IntKeyMap& value);
    // Copies only the part that belongs to the other value's kind and takes that kind;
    // does not clear first, so containers of an earlier kind stay.
    VokPValue& operator=(const VokPValue& other);

    // Kind none, number zeroed, text emptied, containers freed.
    void clear();
    // The kind (a Kind value).
    int getType() const { return kind_; }

    // As an int: floats and doubles truncated (clamped to int's range, NaN 0), bools 0 or 1, texts
    // read as C's atoi does; 0 for other kinds.
    int asInt() const;
    // As a float: texts read as strtod does, doubles beyond float's range become infinities; 0 for
    // containers and none.
    float asFloat() const;
    // As a double, read as asFloat reads; 0 for containers and none.
    double asDouble() const;
    // As a bool: numbers other than 0; texts other than "0" and "false"; true for containers and
    // none.
    bool asBool() const;
    // As text: ints in decimal, floats with 7 decimals and doubles with 16, "true" or "false"; ""
    // for containers and none.
    std::string asString() const;

    // The value's own containers whatever its kind; the non-const forms create an empty
    // one on first use, the const forms give a shared empty one when there is none.
    Vector& asVokPValueVector();
    // The value's vector, or a shared empty one.
    const Vector& asVokPValueVector() const;
    // The value's map, made empty on first use.
    Map& asVokPValueMap();
    // The value's map, or a shared empty one.
    const Map& asVokPValueMap() const;
    // The value's int-keyed map, made empty on first use.
    IntKeyMap& asIntKeyMap();
    // The value's int-keyed map, or a shared empty one.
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
