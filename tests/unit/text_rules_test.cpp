/*
 * Checks the text helpers against tables of inputs and expected results; the tests share no state
 * and run in any order. The size boxes of the main window depend on two of them in turn:
 * readNumber turns the text into a double and roundHalfEven makes that an int. The cases therefore
 * favour odd input such as empty text, trailing letters, ties and values beyond int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <climits>

#include "rules/text_rules.h"

TEST(ReadNumber, ReadsEveryFormAndStopsAtTheFirstMisfit) {
    struct Case { const char* text; double expected; };
    // Leading spaces, tabs and line feeds are skipped, but a carriage return stops the reading at
    // 0. D marks an exponent just as E does. After "&", H reads hex, B binary, and O, Q or no
    // letter octal: "&17" is 1 * 8 + 7 = 15, and "&b102" stops at the 2, leaving binary 10 = 2.
    const Case cases[] = {
        {"", 0},           {"abc", 0},        {"12abc", 12},      {"320", 320},
        {"  \t\n42", 42},  {"\r42", 0},       {"-7", -7},         {"+7", 7},
        {"2.5", 2.5},      {".5", 0.5},       {"1.2.3", 1.2},     {"1e3", 1000},
        {"1E+2x", 100},    {"2d2", 200},      {"2D-1", 0.2},      {"5e", 5},
        {"5e+", 5},        {"&H1F", 31},      {"&hff", 255},      {"&B101", 5},
        {"&b102", 2},      {"&O17", 15},      {"&Q777", 511},     {"&17", 15},
        {"&H", 0},         {"&X12", 0},       {"&H7FFFFFFF", 2147483647.0},
        {"-0", 0},         {"- 5", 0},        {"1 2", 1},         {"250000.4", 250000.4},
        {"0.6", 0.6},      {"12.", 12},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(readNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ReadNumber, HugeExponentReadsAsInfinityAndMinusZeroAsPlainZero) {
    EXPECT_TRUE(std::isinf(readNumber("1e999")));
    // EXPECT_DOUBLE_EQ takes -0 and 0 for equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(readNumber("-0")));
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    struct Case { double value; int expected; };
    // Values beyond int clamp to its limits and NaN gives 0, since a plain cast of either would be
    // undefined.
    const Case cases[] = {
        {2.5, 2},   {3.5, 4},   {0.5, 0},   {1.5, 2},   {-2.5, -2}, {2.4999, 2},
        {2.5001, 3}, {0.6, 1},  {1.4, 1},   {250000.4, 250000},
        {1e300, INT_MAX}, {-1e300, INT_MIN}, {INFINITY, INT_MAX}, {NAN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

TEST(TextHelpers, TrimReplaceAndSearch) {
    EXPECT_EQ(trimSpaces("  x y  "), "x y");
    EXPECT_EQ(trimSpaces("\tx\t "), "\tx\t");
    EXPECT_EQ(trimSpaces("   "), "");
    EXPECT_EQ(replaceAll("a  b c", " ", "_"), "a__b_c");
    // The first two letters are replaced and the search goes on behind them, leaving the last "a".
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(findLast("a.b.c", '.'), 3u);
    EXPECT_EQ(findLast("abc", '.'), std::string::npos);
}

TEST(CollapseDoubledBackslashes, ScansOnceFromTheLeft) {
    struct Case { const char* path; const char* expected; };
    // Each pair becomes one backslash and the result is not scanned again: three give two (a pair
    // and a single), four give two and not one. A leading pair before a server name shrinks as
    // well.
    const Case cases[] = {
        {"T:\\\\a.jpg", "T:\\a.jpg"},
        {"a\\\\\\b", "a\\\\b"},
        {"a\\\\\\\\b", "a\\\\b"},
        {"\\\\server\\share\\x.jpg", "\\server\\share\\x.jpg"},
        {"C:\\in\\a.jpg", "C:\\in\\a.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(collapseDoubledBackslashes(c.path), c.expected) << c.path;
}

TEST(DecimalText, PlainDigitsWithMinusSign) {
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(decimalText(-12), "-12");
    EXPECT_EQ(decimalText(250000), "250000");
}
