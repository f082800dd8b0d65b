#include "convert/file_identity.h"

#include <windows.h>

#include <vector>

#include "convert/error_mode.h"

namespace {

// The wide form of a path; beyond MAX_PATH with the "\\?\" prefix, so that a
// long path is identified as surely as FreeImage will be able to open it.
std::vector<WCHAR> widePath(const std::string& path) {
    int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (length <= 0) return {};
    std::vector<WCHAR> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    bool drivePath = path.size() > 2 && path[1] == ':' && path[2] == '\\';
    if (path.size() >= MAX_PATH && drivePath) {
        const WCHAR prefix[] = L"\\\\?\\";
        wide.insert(wide.begin(), prefix, prefix + 4);
    }
    return wide;
}

}  // namespace

std::optional<FileIdentity> identifyFile(const std::string& path) {
    std::vector<WCHAR> wide = widePath(path);
    if (wide.empty()) return std::nullopt;
    HANDLE file;
    {
        QuietErrorMode quiet;
        // No access rights asked: only the file's identity is read.
        file = CreateFileW(wide.data(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(file, &info) != FALSE;
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}
