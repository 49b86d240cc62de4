/*
 * Implements a variant in which kind_ decides whether a number union, a text or one of three
 * heap-allocated containers counts. The typed constructors pass through the typed assignments,
 * which empty the value with clear() and then store one payload and its kind. Copy assignment
 * instead overwrites only the part that the source's kind names, while the move constructor takes
 * over everything. The scalar getters switch on kind_ and convert; the container accessors ignore
 * it. A value owns its containers, so clearing or destroying it frees the whole tree below.
 */
#include "framework/plist/VokPValue.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace VokLib {

namespace {

// Truncation towards zero; NaN gives 0 and values beyond int's range its nearest end
// (the bare conversion is undefined there).
int truncateToInt(double value) {
    // NaN needs its own test because it fails both comparisons below. Otherwise 2147483647.5 gives
    // INT_MAX and -2.9 gives -2.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

// Narrowing beyond float's range gives infinity instead of undefined behaviour.
float narrowToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// C atoi without its undefined overflow: strtol's result cut to int as atoi does.
int textToInt(const std::string& text) {
    // Parsing stops at the first character that does not fit, so "12px" gives 12 and "px" gives 0.
    // Where long has 64 bits the cut keeps the low 32, so "4294967297" gives 1.
    return static_cast<int>(static_cast<unsigned long>(std::strtol(text.c_str(), nullptr, 10)));
}

std::string format(const char* pattern, double value) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, pattern, value);
    // snprintf returns the length the full text needs, without the NUL, even when it had to cut.
    // 1e60 with "%.16f" needs 61 + 1 + 16 = 78 characters, so it is printed again below.
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, n);
    // Very large numbers need more room (a double can have 309 digits before the point).
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&out[0], out.size(), pattern, value);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

const VokPValue VokPValue::Null;

VokPValue::VokPValue() {
    // Zeroed although nothing reads it before a kind is set: copies stay defined.
    std::memset(&number_, 0, sizeof number_);
}
// The member initialisers have set the container pointers to null before the body runs, so the
// clear() inside the assignment deletes nothing. The other constructors that assign rely on this
// too.
VokPValue::VokPValue(int value) {
    *this = value;
}
VokPValue::VokPValue(float value) {
    *this = value;
}
VokPValue::VokPValue(double value) {
    *this = value;
}
VokPValue::VokPValue(bool value) {
    *this = value;
}
// Without this overload a string literal would become a bool, as that standard conversion wins
// over building a std::string.
VokPValue::VokPValue(const char* value) {
    *this = value;
}
VokPValue::VokPValue(const std::string& value) {
    *this = value;
}
VokPValue::VokPValue(const Vector& value) {
    *this = value;
}
VokPValue::VokPValue(const Map& value) {
    *this = value;
}
VokPValue::VokPValue(const IntKeyMap& value) {
    *this = value;
}
// A new value has no containers, so the copy holds just what the source's kind names; a container
// which that kind does not announce is not carried over.
VokPValue::VokPValue(const VokPValue& other) {
    *this = other;
}

// The noexcept matters: std::vector moves its elements on growth only if that cannot throw, and
// copies them otherwise. Containers the kind does not announce are taken too.
VokPValue::VokPValue(VokPValue&& other) noexcept
    : number_(other.number_),
      text_(std::move(other.text_)),
      vector_(other.vector_),
      map_(other.map_),
      intMap_(other.intMap_),
      kind_(other.kind_) {
    // These must be null before clear() runs, because clear() deletes what they point to and this
    // value now owns it.
    other.vector_ = nullptr;
    other.map_ = nullptr;
    other.intMap_ = nullptr;
    other.clear();
}

VokPValue::~VokPValue() {
    clear();
}

// Deleting a container destroys its members, which clear their own containers in turn, so the
// recursion goes as deep as the tree. References from the container accessors dangle afterwards.
void VokPValue::clear() {
    kind_ = kNone;
    std::memset(&number_, 0, sizeof number_);
    text_.clear();
    delete vector_;
    vector_ = nullptr;
    delete map_;
    map_ = nullptr;
    delete intMap_;
    intMap_ = nullptr;
}

VokPValue& VokPValue::operator=(int value) {
    clear();
    number_.i = value;
    kind_ = kInt;
    return *this;
}
VokPValue& VokPValue::operator=(float value) {
    clear();
    number_.f = value;
    kind_ = kFloat;
    return *this;
}
VokPValue& VokPValue::operator=(double value) {
    clear();
    number_.d = value;
    kind_ = kDouble;
    return *this;
}
VokPValue& VokPValue::operator=(bool value) {
    clear();
    number_.b = value;
    kind_ = kBool;
    return *this;
}
VokPValue& VokPValue::operator=(const char* value) {
    clear();
    if (value) text_ = value;
    kind_ = kString;
    return *this;
}
VokPValue& VokPValue::operator=(const std::string& value) {
    clear();
    text_ = value;
    kind_ = kString;
    return *this;
}
VokPValue& VokPValue::operator=(std::string&& value) {
    std::string taken(std::move(value));
    clear();
    text_ = std::move(taken);
    kind_ = kString;
    return *this;
}
VokPValue& VokPValue::operator=(const Vector& value) {
    if (&value == vector_) return *this;  // own container: clearing would free the source
    // The copy is finished before clear(), since value may sit deeper in this value's own tree,
    // for example as a member's vector. The map forms below do the same.
    Vector copy(value);
    clear();
    vector_ = new Vector(std::move(copy));
    kind_ = kVector;
    return *this;
}
VokPValue& VokPValue::operator=(const Map& value) {
    if (&value == map_) return *this;
    Map copy(value);
    clear();
    map_ = new Map(std::move(copy));
    kind_ = kStringMap;
    return *this;
}
VokPValue& VokPValue::operator=(const IntKeyMap& value) {
    if (&value == intMap_) return *this;
    IntKeyMap copy(value);
    clear();
    intMap_ = new IntKeyMap(std::move(copy));
    kind_ = kIntMap;
    return *this;
}

// Also serves temporaries, as the class has no move assignment. Payloads of other kinds stay:
// after a vector value is assigned VokPValue(5), asInt() gives 5 and asVokPValueVector() still
// returns the old members.
VokPValue& VokPValue::operator=(const VokPValue& other) {
    if (&other == this) return *this;
    // Read first: other may live inside a container of this value that the copy frees.
    const int kind = other.kind_;
    switch (kind) {
        case kInt:
            number_.i = other.number_.i;
            break;
        case kFloat:
            number_.f = other.number_.f;
            break;
        case kDouble:
            number_.d = other.number_.d;
            break;
        case kBool:
            number_.b = other.number_.b;
            break;
        case kString:
            text_ = other.text_;
            break;
        case kVector: {
            // Copy first: the source may live inside this value's own container.
            Vector copy = other.asVokPValueVector();
            asVokPValueVector() = std::move(copy);
            break;
        }
        case kStringMap: {
            Map copy = other.asVokPValueMap();
            asVokPValueMap() = std::move(copy);
            break;
        }
        case kIntMap: {
            IntKeyMap copy = other.asIntKeyMap();
            asIntKeyMap() = std::move(copy);
            break;
        }
        default:
            break;
    }
    kind_ = kind;
    return *this;
}

int VokPValue::asInt() const {
    switch (kind_) {
        case kInt:
            return number_.i;
        case kFloat:
            return truncateToInt(number_.f);
        case kDouble:
            return truncateToInt(number_.d);
        case kBool:
            return number_.b ? 1 : 0;
        case kString:
            return textToInt(text_);
        default:
            return 0;
    }
}

float VokPValue::asFloat() const {
    switch (kind_) {
        case kInt:
            return static_cast<float>(number_.i);
        case kFloat:
            return number_.f;
        case kDouble:
            return narrowToFloat(number_.d);
        case kBool:
            return number_.b ? 1.0f : 0.0f;
        case kString:
            return narrowToFloat(std::strtod(text_.c_str(), nullptr));
        default:
            return 0;
    }
}

double VokPValue::asDouble() const {
    switch (kind_) {
        case kInt:
            return number_.i;
        case kFloat:
            return number_.f;
        case kDouble:
            return number_.d;
        case kBool:
            return number_.b ? 1.0 : 0.0;
        case kString:
            return std::strtod(text_.c_str(), nullptr);
        default:
            return 0;
    }
}

bool VokPValue::asBool() const {
    switch (kind_) {
        case kInt:
            return number_.i != 0;
        case kFloat:
            return number_.f != 0;
        case kDouble:
            return number_.d != 0;
        case kBool:
            return number_.b;
        case kString:
            // Only these two exact spellings are false; "", "0.0" and "False" are true.
            return !(text_ == "0" || text_ == "false");
        default:
            // Kind none and the container kinds, even when empty, count as true, whereas asInt()
            // gives 0 for them.
            return true;
    }
}

std::string VokPValue::asString() const {
    switch (kind_) {
        case kInt:
            return std::to_string(number_.i);
        case kFloat:
            return format("%.7f", number_.f);
        case kDouble:
            return format("%.16f", number_.d);
        case kBool:
            return number_.b ? "true" : "false";
        case kString:
            return text_;
        default:
            return std::string();
    }
}

// Creating the container leaves kind_ alone: a none value filled through this reference still
// reports kNone, and a copy of it lacks the members. Assign a container to set the kind.
VokPValue::Vector& VokPValue::asVokPValueVector() {
    if (!vector_) vector_ = new Vector();
    return *vector_;
}
const VokPValue::Vector& VokPValue::asVokPValueVector() const {
    static const Vector empty;
    return vector_ ? *vector_ : empty;
}
VokPValue::Map& VokPValue::asVokPValueMap() {
    if (!map_) map_ = new Map();
    return *map_;
}
const VokPValue::Map& VokPValue::asVokPValueMap() const {
    static const Map empty;
    return map_ ? *map_ : empty;
}
VokPValue::IntKeyMap& VokPValue::asIntKeyMap() {
    if (!intMap_) intMap_ = new IntKeyMap();
    return *intMap_;
}
const VokPValue::IntKeyMap& VokPValue::asIntKeyMap() const {
    static const IntKeyMap empty;
    return intMap_ ? *intMap_ : empty;
}

}  // namespace VokLib
