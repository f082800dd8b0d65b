// ANSI text to UTF-16 and back, and paths made whole and long-path ready
// for the wide file calls.
#include "rules/wide_path.h"

std::vector<WCHAR> wideText(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return {};
    std::vector<WCHAR> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

std::string ansiText(const WCHAR* wide) {
    int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, &text[0], length, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

namespace {

bool startsWith(const std::vector<WCHAR>& text, const WCHAR* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || text[i] != prefix[i]) return false;
    return true;
}

// The whole path, with "." and ".." resolved: the "\\?\" form takes a path
// exactly as it is written.
std::vector<WCHAR> fullPath(const std::vector<WCHAR>& path) {
    DWORD needed = GetFullPathNameW(path.data(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::vector<WCHAR> full(needed, 0);
    DWORD length = GetFullPathNameW(path.data(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return {};
    full.resize(length + 1);
    return full;
}

}  // namespace

std::vector<WCHAR> widePath(const std::string& path) {
    std::vector<WCHAR> wide = wideText(path);
    // Windows' limit counts UTF-16 units and the terminating zero.
    if (wide.size() < kLongPathLength + 1 || startsWith(wide, L"\\\\?\\") || startsWith(wide, L"\\\\.\\"))
        return wide;
    std::vector<WCHAR> full = fullPath(wide);
    if (full.empty()) return wide;
    std::vector<WCHAR> prefix;
    if (startsWith(full, L"\\\\")) {
        // \\server\share\... is reached as \\?\UNC\server\share\...
        const WCHAR unc[] = L"\\\\?\\UNC";
        prefix.assign(unc, unc + 7);
        full.erase(full.begin());
    } else if (full.size() > 2 && full[1] == L':' && full[2] == L'\\') {
        const WCHAR drive[] = L"\\\\?\\";
        prefix.assign(drive, drive + 4);
    } else {
        return wide;
    }
    full.insert(full.begin(), prefix.begin(), prefix.end());
    return full;
}
