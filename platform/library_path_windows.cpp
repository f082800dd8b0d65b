// Windows: FreeImage is a Windows DLL and takes Windows paths as they are.
#include "platform/library_path.h"

#include <vector>

#include "rules/wide_path.h"

std::optional<std::string> toLibraryPath(const std::string& windowsPath) { return windowsPath; }

std::FILE* openForReading(const std::string& windowsPath) {
    std::vector<WCHAR> path = widePath(windowsPath);
    return path.empty() ? nullptr : _wfopen(path.data(), L"rb");
}
