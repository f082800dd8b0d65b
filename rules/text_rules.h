// Text and number rules shared by every part of the program. No Win32, no
// FreeImage: each is a plain function of its arguments.
#pragma once
#include <string>

// The number at the start of a text: leading spaces, tabs and line feeds
// skipped; "&H", "&B", "&O"/"&Q" and "&" + digits read hexadecimal, binary and
// octal digits; otherwise sign, decimals with one point, E or D exponent.
// Reading stops at the first character that does not fit; no digits read 0.
double readNumber(const std::string& text);

// Nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4). Values beyond
// the 32-bit range saturate; NaN gives 0.
int roundHalfEven(double value);

// The text without space characters (32 only) at either end.
std::string trimSpaces(const std::string& text);

// Every non-overlapping occurrence of `from` replaced, scanning left to right
// in one pass. An empty `from` changes nothing.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);

// Position of the last `c` in the text, or std::string::npos.
std::size_t findLast(const std::string& text, char c);

// Doubled backslashes made single, scanning once from the left: two become
// one, three become two, four become two.
std::string collapseDoubledBackslashes(const std::string& path);

// Decimal digits with a minus sign when negative, no blanks.
std::string decimalText(long long value);
