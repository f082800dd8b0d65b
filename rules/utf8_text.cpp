// UTF-8 boundaries found byte by byte, a bad byte a character of its own.
#include "rules/utf8_text.h"

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid character at `pos` (its code point in `out`), or 0
// for a byte that starts none: a stray continuation byte, an overlong form,
// a surrogate, a value past U+10FFFF or a character cut short.
std::size_t characterAt(const std::string& text, std::size_t pos, char32_t& out) {
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t value;
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - pos < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(next)) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

// The UTF-8 form of a code point; empty for one that has none.
std::string encode(char32_t c) {
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) return bytes;
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

}  // namespace

std::size_t utf8CutLength(const std::string& text, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t ignored;
        std::size_t length = characterAt(text, pos, ignored);
        if (length == 0) length = 1;
        if (pos + length > maxBytes) break;
        pos += length;
    }
    return pos;
}

std::string mapUtf8SameLength(const std::string& text, char32_t (*map)(char32_t)) {
    std::string result = text;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c;
        std::size_t length = characterAt(text, pos, c);
        if (length == 0) {
            ++pos;
            continue;
        }
        std::string mapped = encode(map(c));
        if (mapped.size() == length) result.replace(pos, length, mapped);
        pos += length;
    }
    return result;
}
