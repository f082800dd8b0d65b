// Winelib: the Linux FreeImage opens files with the C library, so it is given
// the Unix path Wine maps a Windows path to.
#include "platform/library_path.h"

#include <windows.h>

#include <vector>

std::optional<std::string> toLibraryPath(const std::string& windowsPath) {
    int wideLength = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
    if (wideLength <= 0) return std::nullopt;
    std::vector<WCHAR> wide(wideLength);
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), wideLength);
    char* unixPath = wine_get_unix_file_name(wide.data());
    if (!unixPath) return std::nullopt;
    std::string result(unixPath);
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

std::FILE* openForReading(const std::string& windowsPath) {
    std::optional<std::string> unixPath = toLibraryPath(windowsPath);
    return unixPath ? std::fopen(unixPath->c_str(), "rb") : nullptr;
}
