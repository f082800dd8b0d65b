// Which file a path names, read from the file itself (volume and file
// index), so that two spellings of one file compare equal. Whether that
// matters is the batch run's call.
#include "files/file_identity.h"

#include <windows.h>

#include <vector>

#include "files/error_mode.h"
#include "rules/wide_path.h"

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
