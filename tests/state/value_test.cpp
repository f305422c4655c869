/*
 * Pins down how Value, which may be unset, a number or a text, converts, compares, calculates and
 * prints. Saved games and scripts can put any kind into any field, so each conversion has to give
 * a defined result. Most tests are tables of inputs and results, and a failing row is printed with
 * its value.
 */
#include "state/value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace marovelle {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(Value, ReadsATextAsANumber) {
    const std::pair<const char*, double> numbers[] = {
        {"2", 2},
        {" 2\t", 2},
        {"", 0},
        {"  ", 0},
        {"-2.5", -2.5},
        {"+7", 7},
        {"1e3", 1000},
        {"0x000000", 0},
        {"0xfFF0E2", 0xFFF0E2},
        {"0x1FFFFFFFF", 0x1FFFFFFFF},
    };
    for (const auto& [text, number] : numbers) {
        EXPECT_EQ(Value(text).number(), number) << text;
    }
    // Digits need the 0x prefix to be read as hexadecimal, a sign may not follow it, and a number
    // must fill the whole text apart from outer blanks.
    for (const char* text : {"2a", "FFF0E2", "0x", "0x-1", "0xZ", "+", "+-1", "1 2", "inf", "nan", "二"}) {
        EXPECT_TRUE(std::isnan(Value(text).number())) << text;
    }
}

TEST(Value, ComparesLooselyOnlyWhereATextMeetsANumber) {
    EXPECT_EQ(Value(" 2 "), Flag::on);
    EXPECT_EQ(Value(0), "0x000000");
    EXPECT_EQ(Value("Mia"), "Mia");
    EXPECT_EQ(Value(), Value());
    // Two texts are compared as written, so a blank or the case of a hexadecimal digit makes them
    // differ.
    EXPECT_NE(Value("2"), " 2");
    EXPECT_NE(Value("0xfff0e2"), "0xFFF0E2");
    EXPECT_NE(Value(), 0);
    EXPECT_NE(Value(), "");
    // Compared as numbers; as texts "9" would come after "10".
    EXPECT_LT(Value("9"), 10);
    for (const Value& none : {Value(), Value("many"), Value(std::nan(""))}) {
        EXPECT_FALSE(none < 1 || none >= 1 || none == 1) << none;
    }
}

TEST(Value, ArithmeticGivesNumbersAndKeepsNotANumber) {
    Value gems = "20";
    gems -= 5;
    EXPECT_TRUE(gems.isNumber());
    EXPECT_EQ(gems, 15);
    Value unset;
    // Unset counts as not a number in arithmetic, so adding 1 does not start from 0.
    EXPECT_TRUE(std::isnan((++unset).number()));
}

TEST(Value, AnyValueGivesASafeIntegerAndColour) {
    struct Case {
        Value value;
        int integer;
        Colour colour;
    };
    // integer() cuts fractions and stops at its limit, while colour() keeps the low 24 bits: 2^32
    // + 5 gives the limit and 5, and -1 gives 0xFFFFFF. What is not a number gives 0 for both.
    const Case cases[] = {
        {{}, 0, 0},
        {"FFF0E2", 0, 0},
        {"0xFFF0E2", 0xFFF0E2, 0xFFF0E2},
        {8.9, 8, 8},
        {-1, -1, 0xFFFFFF},
        {0x1p32 + 5, Value::integerLimit, 5},
        {-1e300, -Value::integerLimit, 0},
        {infinity, Value::integerLimit, 0},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(each.value.integer(), each.integer) << each.value;
        EXPECT_EQ(each.value.colour(), each.colour) << each.value;
    }
}

TEST(Value, WritesNumbersShortlyAndWithoutAnExponent) {
    const std::pair<Value, const char*> cases[] = {
        {12, "12"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1e8, "100000000"},
        {{}, ""},
        {Colour(0x00AB0C), "0x00AB0C"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(value.text(), text);
    }
    // Written out in full, these take over three hundred characters, and must still read back as
    // exactly the same number.
    for (const double extreme : {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::min()}) {
        EXPECT_EQ(Value(Value(extreme).text()), extreme);
    }
}

}  // namespace
}  // namespace marovelle
