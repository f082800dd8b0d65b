// rules/: the options record and the text, number and naming rules.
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

std::vector<WCHAR> widePath(const std::string& path) {
    std::vector<WCHAR> wide = wideText(path);
    bool drivePath = path.size() > 2 && path[1] == ':' && path[2] == '\\';
    if (!wide.empty() && path.size() >= MAX_PATH && drivePath) {
        const WCHAR prefix[] = L"\\\\?\\";
        wide.insert(wide.begin(), prefix, prefix + 4);
    }
    return wide;
}
