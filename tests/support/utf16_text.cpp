/*
 * Converts between UTF-8 and zero-terminated UTF-16, asking the system for the length first and
 * converting on a second call.
 */
#include "support/utf16_text.h"

std::vector<WCHAR> utf16(const std::string& utf8) {
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    // The length counts the terminator: "ab" gives three units, and empty text one.
    std::vector<WCHAR> wide(static_cast<std::size_t>(length > 0 ? length : 1), 0);
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
    return wide;
}

std::string utf8(const WCHAR* wide) {
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], length, nullptr, nullptr);
    // Drops the terminator the conversion wrote.
    text.resize(text.size() - 1);
    return text;
}
