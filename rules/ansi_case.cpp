// Letter case and byte cuts in the ANSI code page, through user32 so that
// Windows' own mapping decides.
#include "rules/ansi_case.h"

#include <windows.h>

#include <vector>

#include "rules/utf8_text.h"
#include "rules/wide_path.h"

namespace {

// Letters outside the Basic Multilingual Plane have no case mapping in the
// system's single-unit tables, so they stay as they are.
char32_t upperLetter(char32_t c) {
    if (c > 0xFFFF) return c;
    WCHAR unit = static_cast<WCHAR>(c);
    CharUpperBuffW(&unit, 1);
    return unit;
}

char32_t lowerLetter(char32_t c) {
    if (c > 0xFFFF) return c;
    WCHAR unit = static_cast<WCHAR>(c);
    CharLowerBuffW(&unit, 1);
    return unit;
}

}  // namespace

bool ansiCodePageIsUtf8() { return GetACP() == CP_UTF8; }

std::string toUpperAnsi(std::string text) {
    if (ansiCodePageIsUtf8()) return mapUtf8SameLength(text, upperLetter);
    if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::string toLowerAnsi(std::string text) {
    if (ansiCodePageIsUtf8()) return mapUtf8SameLength(text, lowerLetter);
    if (!text.empty()) CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

std::string cutAnsiText(const std::string& text, std::size_t maxBytes) {
    return text.substr(0, ansiCodePageIsUtf8() ? utf8CutLength(text, maxBytes) : maxBytes);
}

std::string foldedName(const std::string& name) {
    std::vector<WCHAR> wide = wideText(name);
    if (wide.size() <= 1) return toUpperAnsi(name);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size() - 1));
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string folded(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, &folded[0], length, nullptr, nullptr);
    folded.resize(folded.size() - 1);
    return folded;
}
