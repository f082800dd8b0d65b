// The Win32 whole-or-absent write: a temporary written and flushed, then
// moved into place, retried while the target is busy. The platform's faster
// path, where there is one, is platform/'s.
#include "files/whole_file.h"

#include <windows.h>

#include <vector>

#include "rules/ansi_case.h"
#include "files/busy_retry.h"
#include "files/error_mode.h"
#include "platform/native_write.h"
#include "files/run_output_folders.h"
#include "files/temporary_name.h"
#include "rules/wide_path.h"

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    bool close() {
        if (!valid()) return true;
        bool closed = CloseHandle(handle_) != FALSE;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

bool writeAll(HANDLE file, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

void (*beforeMoveIntoPlace)(const std::string&, const std::string&) = nullptr;

// Windows refuses to replace a read-only file, and nothing replaces a
// folder; Wine replaces a read-only file all the same. Either refusal would
// last, so it is not waited on: such a target is left as it is.
bool isLastingRefusal(const WCHAR* target) {
    DWORD attributes = GetFileAttributesW(target);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

bool writeThroughWin32(const std::string& targetPath, const std::string& temporaryName,
                       const unsigned char* bytes, std::size_t size) {
    std::vector<WCHAR> target = widePath(targetPath);
    std::vector<WCHAR> temporary = widePath(folderPart(targetPath) + "\\" + temporaryName);
    if (target.empty() || temporary.empty()) return false;
    QuietErrorMode quiet;
    if (isLastingRefusal(target.data())) return false;
    FileHandle file(CreateFileW(temporary.data(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file.valid()) return false;
    // Flushed before the move: after a power cut the target must not name
    // blocks that never reached the disk.
    bool whole = writeAll(file.get(), bytes, size) && FlushFileBuffers(file.get());
    whole = file.close() && whole;
    // The output itself is an ordinary file; only the temporary is hidden. A
    // file system that keeps no attributes has nothing to clear.
    if (whole) SetFileAttributesW(temporary.data(), FILE_ATTRIBUTE_NORMAL);
    if (whole && beforeMoveIntoPlace) beforeMoveIntoPlace(folderPart(targetPath) + "\\" + temporaryName, targetPath);
    if (whole && retryWhileBusy([&] {
            return MoveFileExW(temporary.data(), target.data(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        }))
        return true;
    retryWhileBusy([&] { return DeleteFileW(temporary.data()) || GetLastError() == ERROR_FILE_NOT_FOUND; });
    return false;
}

}  // namespace

bool writeWholeFile(const std::string& targetPath, const unsigned char* bytes, std::size_t size) {
    static unsigned long sequence = 0;
    std::string temporaryName = temporaryFileName(GetCurrentProcessId(), ++sequence);
    if (RunOutputFolders* run = activeRunOutputFolders()) {
        OutputFolder& folder = run->folderOf(targetPath);
        std::string name = namePart(targetPath);
        if (writesNatively(folder, name)) {
            bool written = writeWholeFileNatively(*folder.libraryPath, name, temporaryName, bytes, size);
            if (written) folder.foldedNames.insert(foldedName(name));
            return written;
        }
    }
    return writeThroughWin32(targetPath, temporaryName, bytes, size);
}

bool isReadOnlyFile(const std::string& path) {
    std::vector<WCHAR> wide = widePath(path);
    if (wide.empty()) return false;
    DWORD attributes = GetFileAttributesW(wide.data());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void setBeforeMoveIntoPlace(void (*hook)(const std::string& temporaryPath, const std::string& targetPath)) {
    beforeMoveIntoPlace = hook;
}
