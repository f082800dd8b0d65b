// Reading numbers as the program's text boxes are read, rounding half to
// even, trimming, and the path text rules.
#include "rules/text_rules.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// 99 is above each radix used here, so the caller's single "< radix" test stops at non-digits and
// at digits too large for the base, such as '8' in octal.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Gathering in a double means long digit runs lose precision rather than wrap, and the result is
// never negative: "FF" in base 16 is 15 * 16 + 15 = 255.
double readRadixDigits(const std::string& text, std::size_t pos, int radix) {
    double value = 0;
    for (; pos < text.size() && digitValue(text[pos]) < radix; ++pos)
        value = value * radix + digitValue(text[pos]);
    return value;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Copies the longest prefix of text[pos..] that forms a decimal number into a
// form strtod reads exactly, so that the value is correctly rounded.
double readDecimal(const std::string& text, std::size_t pos) {
    // strtod never sees the raw text, because it would also accept forms such as "inf" or "0x10"
    // and does not know the D exponent.
    std::string number;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
    bool sawDigit = false, sawPoint = false;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (isDecimalDigit(c)) { number += c; sawDigit = true; }
        else if (c == '.' && !sawPoint) { number += c; sawPoint = true; }
        else break;
    }
    // A lone sign or point ends here, before an exponent is looked at.
    if (!sawDigit) return 0;
    // The exponent is gathered apart and joined only if it has digits: "1.5D2" becomes "1.5e2" and
    // reads 150, while "3e+" reads 3.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E' || text[pos] == 'd' || text[pos] == 'D')) {
        std::size_t p = pos + 1;
        std::string exponent = "e";
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) exponent += text[p++];
        bool expDigits = false;
        for (; p < text.size() && isDecimalDigit(text[p]); ++p) { exponent += text[p]; expDigits = true; }
        if (expDigits) number += exponent;
    }
    double value = std::strtod(number.c_str(), nullptr);
    return value == 0 ? 0.0 : value;  // "-0" reads as plain 0
}

}  // namespace

double readNumber(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
    // The prefix is looked for only directly after the blanks, so "-&H10" goes to readDecimal,
    // which finds no digit and gives 0.
    if (pos < text.size() && text[pos] == '&') {
        char kind = pos + 1 < text.size() ? text[pos + 1] : '\0';
        switch (kind) {
            case 'H': case 'h': return readRadixDigits(text, pos + 2, 16);
            case 'B': case 'b': return readRadixDigits(text, pos + 2, 2);
            case 'O': case 'o': case 'Q': case 'q': return readRadixDigits(text, pos + 2, 8);
            default:
                // With no letter to skip, reading starts at the digit itself: "&17" gives 15, and
                // "&9" gives 0 because 9 is no octal digit.
                if (isDecimalDigit(kind)) return readRadixDigits(text, pos + 1, 8);
                return 0;
        }
    }
    return readDecimal(text, pos);
}

int roundHalfEven(double value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // SSE arithmetic in the default rounding mode: ties go to even, whatever
    // the x87 unit has been set to.
    double rounded = std::nearbyint(value);
    // Both limits are tested before the cast, since converting an out-of-range double to int is
    // undefined; infinities saturate here too.
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

std::string trimSpaces(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // Covers empty and all-space text, where substr would throw on a start of npos.
    if (first == std::string::npos) return std::string();
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches at each position without moving pos forward, so the loop would
    // never end.
    if (from.empty()) return text;
    std::string result;
    std::size_t pos = 0;
    // The search resumes behind the match in the original text, so inserted text is never matched
    // again. That is why three backslashes become two when pairs are collapsed: the first pair
    // gives one, and the third is copied as it is.
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size())
        result.append(text, pos, hit - pos).append(to);
    return result.append(text, pos, std::string::npos);
}

std::size_t findLast(const std::string& text, char c) { return text.rfind(c); }

std::string collapseDoubledBackslashes(const std::string& path) {
    return replaceAll(path, "\\\\", "\\");
}

std::string decimalText(long long value) { return std::to_string(value); }
