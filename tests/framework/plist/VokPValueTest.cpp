/*
 * Pins down how a value converts between kinds and what happens to its containers. A value has one
 * kind but can also hold containers that its kind does not announce, and the tests follow these
 * through copying, typed assignment, clearing and moving. Copying follows the kind, typed
 * assignment clears first, and moving takes everything along. The conversion table covers the
 * plain cases, and a separate test covers numbers too large for the target type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/plist/VokPValue.h"

using VokLib::VokPValue;

namespace {

// One row of the conversion table: a value and what each conversion gives.
struct Conversion {
    const char* label;
    VokPValue value;
    int asInt;
    double asFloat;  // compared as float
    double asDouble;
    bool asBool;
    const char* asString;
};

// The single element is 1, so a conversion that wrongly looked into the container would show up as
// "1" where the table expects an empty text.
VokPValue vectorValue() {
    return VokPValue(VokPValue::Vector{VokPValue(1)});
}
VokPValue mapValue() {
    return VokPValue(VokPValue::Map{{"k", VokPValue(1)}});
}
VokPValue intMapValue() {
    return VokPValue(VokPValue::IntKeyMap{{1, VokPValue(1)}});
}

}  // namespace

TEST(VokPValue, ConversionTable) {
    // False comes only from zero numbers, the bool false and the exact texts "0" and "false";
    // none, empty text and containers are true. Fractions are cut towards zero, so -2.7 gives -2.
    // Floats print 7 decimals and doubles 16, which makes the rounding of 3.14f visible as
    // 3.1400001. Text converts by its leading number, so "12abc" gives 12.
    const Conversion table[] = {
        {"none", VokPValue(), 0, 0, 0, true, ""},
        {"int 7", VokPValue(7), 7, 7, 7, true, "7"},
        {"int -3", VokPValue(-3), -3, -3, -3, true, "-3"},
        {"int 0", VokPValue(0), 0, 0, 0, false, "0"},
        {"float 0.1", VokPValue(0.1f), 0, 0.1f, static_cast<double>(0.1f), true, "0.1000000"},
        {"float 3.14", VokPValue(3.14f), 3, 3.14f, static_cast<double>(3.14f), true, "3.1400001"},
        {"float -2.7", VokPValue(-2.7f), -2, -2.7f, static_cast<double>(-2.7f), true, "-2.7000000"},
        {"float 0", VokPValue(0.0f), 0, 0, 0, false, "0.0000000"},
        {"double 0.1", VokPValue(0.1), 0, 0.1f, 0.1, true, "0.1000000000000000"},
        {"double -2.7", VokPValue(-2.7), -2, -2.7f, -2.7, true, "-2.7000000000000002"},
        {"double 0", VokPValue(0.0), 0, 0, 0, false, "0.0000000000000000"},
        {"bool true", VokPValue(true), 1, 1, 1, true, "true"},
        {"bool false", VokPValue(false), 0, 0, 0, false, "false"},
        {"text 12abc", VokPValue("12abc"), 12, 12, 12, true, "12abc"},
        {"text abc", VokPValue("abc"), 0, 0, 0, true, "abc"},
        {"text 2.5", VokPValue(std::string("2.5")), 2, 2.5, 2.5, true, "2.5"},
        {"text 0", VokPValue("0"), 0, 0, 0, false, "0"},
        {"text false", VokPValue("false"), 0, 0, 0, false, "false"},
        {"text FALSE", VokPValue("FALSE"), 0, 0, 0, true, "FALSE"},
        {"text no", VokPValue("no"), 0, 0, 0, true, "no"},
        {"empty text", VokPValue(""), 0, 0, 0, true, ""},
        {"null text", VokPValue(static_cast<const char*>(nullptr)), 0, 0, 0, true, ""},
        {"vector", vectorValue(), 0, 0, 0, true, ""},
        {"map", mapValue(), 0, 0, 0, true, ""},
        {"int map", intMapValue(), 0, 0, 0, true, ""},
    };
    for (const Conversion& row : table) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.value.asInt(), row.asInt);
        EXPECT_FLOAT_EQ(row.value.asFloat(), static_cast<float>(row.asFloat));
        // For float rows the expected double is the widened float. 0.1f and 0.1 differ by about
        // 1.5e-9, far more than this comparison tolerates, so a conversion by way of decimal text
        // would fail.
        EXPECT_DOUBLE_EQ(row.value.asDouble(), row.asDouble);
        EXPECT_EQ(row.value.asBool(), row.asBool);
        EXPECT_EQ(row.value.asString(), row.asString);
    }
}

TEST(VokPValue, KindsOfConstructorsAndTypedAssignments) {
    // The kinds are compared with plain numbers and not with the enumerators, so reordering the
    // enumeration breaks this test. The literal's type picks the constructor: 1.0f gives 2 and 1.0
    // gives 3, and a text literal must not turn into a bool.
    EXPECT_EQ(VokPValue().getType(), 0);
    EXPECT_EQ(VokPValue(1).getType(), 1);
    EXPECT_EQ(VokPValue(1.0f).getType(), 2);
    EXPECT_EQ(VokPValue(1.0).getType(), 3);
    EXPECT_EQ(VokPValue(true).getType(), 4);
    EXPECT_EQ(VokPValue("x").getType(), 5);
    EXPECT_EQ(vectorValue().getType(), 6);
    EXPECT_EQ(mapValue().getType(), 7);
    EXPECT_EQ(intMapValue().getType(), 8);
    EXPECT_EQ(VokPValue::Null.getType(), 0);

    VokPValue v;
    // A null pointer assigned as text makes an empty text, not a none value.
    v = static_cast<const char*>(nullptr);
    EXPECT_EQ(v.getType(), 5);
    EXPECT_EQ(v.asString(), "");
    v = VokPValue::Map{{"a", VokPValue(2)}};
    EXPECT_EQ(v.getType(), 7);
    EXPECT_EQ(v.asVokPValueMap().at("a").asInt(), 2);
}

TEST(VokPValue, OutOfRangeNumbersConvertWithoutUndefinedBehaviour) {
    // Converting a floating-point number that doesn't fit into int is undefined in C++, so the
    // value has to be clamped before the cast, and NaN, which has no nearest limit, becomes 0.
    EXPECT_EQ(VokPValue(1e300).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(VokPValue(-1e300).asInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(VokPValue(std::nan("")).asInt(), 0);
    EXPECT_EQ(VokPValue(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(VokPValue("-1e300").asFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(VokPValue(3e38f).asInt(), std::numeric_limits<int>::max());
    // atoi's result for a number beyond int: cut to its low 32 bits.
    EXPECT_EQ(VokPValue("4294967297").asInt(), 1);
}

TEST(VokPValue, CopyAssignmentKeepsContainersOfTheEarlierKind) {
    VokPValue held(VokPValue::Vector{VokPValue(1), VokPValue(2)});
    held = VokPValue(5);  // copy assignment from a value
    EXPECT_EQ(held.getType(), 1);
    EXPECT_EQ(held.asInt(), 5);
    ASSERT_EQ(held.asVokPValueVector().size(), 2u);
    EXPECT_EQ(held.asVokPValueVector()[1].asInt(), 2);

    VokPValue typed(VokPValue::Vector{VokPValue(1), VokPValue(2)});
    typed = 5;  // typed assignment clears first
    EXPECT_EQ(typed.getType(), 1);
    EXPECT_TRUE(typed.asVokPValueVector().empty());

    // Copying a container replaces the elements of the own one.
    VokPValue target(VokPValue::Vector{VokPValue(9), VokPValue(9), VokPValue(9)});
    target = VokPValue(VokPValue::Vector{VokPValue("a")});
    ASSERT_EQ(target.asVokPValueVector().size(), 1u);
    EXPECT_EQ(target.asVokPValueVector()[0].asString(), "a");

    // Self-assignment and assigning a member of the own container are harmless.
    VokPValue self(VokPValue::Vector{VokPValue(VokPValue::Vector{VokPValue(3)})});
    self = self;
    // The source lives inside the vector that is being replaced, so it must stay alive until it
    // has been copied. [[3]] becomes [3], which still has one element, now the number itself.
    self = self.asVokPValueVector()[0];
    ASSERT_EQ(self.asVokPValueVector().size(), 1u);
    EXPECT_EQ(self.asVokPValueVector()[0].asInt(), 3);
    self.asVokPValueVector() = self.asVokPValueVector();
    // Typed assignment clears the value first, and here the argument is the value's own vector; if
    // it were cleared before being copied, the size would be 0.
    self = self.asVokPValueVector();
    EXPECT_EQ(self.asVokPValueVector().size(), 1u);
}

TEST(VokPValue, ContainerAccessIgnoresTheKind) {
    VokPValue number(1);
    // Refers to the same object, but selects the const accessors. These only look, while the
    // non-const ones create a container on demand and leave the kind as it is.
    const VokPValue& constNumber = number;
    EXPECT_TRUE(constNumber.asVokPValueMap().empty());  // shared empty map, nothing made
    number.asVokPValueMap()["x"] = VokPValue(3);
    EXPECT_EQ(number.getType(), 1);
    EXPECT_EQ(constNumber.asVokPValueMap().at("x").asInt(), 3);
    number.asIntKeyMap()[4] = VokPValue("four");
    EXPECT_EQ(constNumber.asIntKeyMap().at(4).asString(), "four");

    // The map and the int-keyed map made above stay behind, since the kind is still int and the
    // copy follows the kind.
    VokPValue copy(number);  // copies only the int
    EXPECT_TRUE(static_cast<const VokPValue&>(copy).asVokPValueMap().empty());
    number.clear();
    EXPECT_EQ(number.getType(), 0);
    EXPECT_TRUE(constNumber.asVokPValueMap().empty());
    EXPECT_EQ(number.asInt(), 0);
}

TEST(VokPValue, MovingTakesTheWholeValue) {
    VokPValue source(VokPValue::Map{{"k", VokPValue("v")}});
    source.asVokPValueVector().push_back(VokPValue(1));  // a container its kind does not announce
    // Unlike a copy, the move also brings the vector that the string map kind doesn't mention, and
    // it leaves the source as none.
    VokPValue moved(std::move(source));
    EXPECT_EQ(moved.getType(), VokPValue::kStringMap);
    EXPECT_EQ(moved.asVokPValueMap().at("k").asString(), "v");
    EXPECT_EQ(moved.asVokPValueVector().size(), 1u);
    EXPECT_EQ(source.getType(), VokPValue::kNone);  // NOLINT: checking the moved-from value
    EXPECT_TRUE(static_cast<const VokPValue&>(source).asVokPValueMap().empty());

    // A growing vector keeps every element's tree intact.
    VokPValue::Vector list;
    // 100 insertions make the vector reallocate several times, and each time the elements already
    // there are transferred to new storage.
    for (int i = 0; i < 100; ++i) list.emplace_back(VokPValue::Vector{VokPValue(i)});
    for (int i = 0; i < 100; ++i) EXPECT_EQ(list[i].asVokPValueVector().at(0).asInt(), i);
}
