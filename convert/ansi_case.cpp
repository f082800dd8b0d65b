/*
 * Changes letter case through Windows on its own copy of the text, by the ANSI code page or, for
 * name keys, through UTF-16 and back to UTF-8.
 */
#include "convert/ansi_case.h"

#include <windows.h>

#include <vector>

#include "convert/wide_path.h"

std::string toUpperAnsi(std::string text) {
    if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::string toLowerAnsi(std::string text) {
    if (!text.empty()) CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::string foldedName(const std::string& name) {
    std::vector<WCHAR> wide = wideText(name);
    if (wide.size() <= 1) return toUpperAnsi(name);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size() - 1));
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminating null: "AB" measures 3 and the resize below leaves 2. A
    // failed measurement gives one byte, so an empty key.
    std::string folded(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, &folded[0], length, nullptr, nullptr);
    folded.resize(folded.size() - 1);
    return folded;
}
