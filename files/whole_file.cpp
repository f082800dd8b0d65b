// The Win32 whole-or-absent write: a temporary written and flushed, then
// moved into place, retried while the target is busy. The platform's faster
// path, where there is one, is platform/'s.
#include "files/whole_file.h"

#include <windows.h>

#include <algorithm>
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

// The output itself is an ordinary file; only the temporary is hidden. A
// file system that keeps no attributes has nothing to clear.
void clearHidden(HANDLE file) {
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}

// The open temporary renamed over the target: no second open of either
// name, which under Wine is a request to its server and, for a name not yet
// there, a read of the whole folder.
bool renameOver(HANDLE file, const std::vector<WCHAR>& target) {
    std::size_t nameBytes = (target.size() - 1) * sizeof(WCHAR);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    FILE_RENAME_INFO* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::copy(target.begin(), target.end(), rename->FileName);
    return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) != FALSE;
}

// Marked for deletion at its close, so no name is looked up again.
void deleteAtClose(HANDLE file) {
    // Its one member, DeleteFile, is also the name of a macro of windows.h.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

bool writeThroughWin32(const std::string& targetPath, const std::string& temporaryName, bool targetMayExist,
                       const unsigned char* bytes, std::size_t size) {
    std::vector<WCHAR> target = widePath(targetPath);
    std::string temporaryPath = folderPart(targetPath) + "\\" + temporaryName;
    std::vector<WCHAR> temporary = widePath(temporaryPath);
    if (target.empty() || temporary.empty()) return false;
    QuietErrorMode quiet;
    if (targetMayExist && isLastingRefusal(target.data())) return false;
    // Shared with no one until it has its name: no other program (a
    // thumbnailer, a scanner) can hold a half-written temporary, nor the
    // whole one between its close and its move.
    FileHandle file(CreateFileW(temporary.data(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (!file.valid()) return false;
    // Flushed before the move: after a power cut the target must not name
    // blocks that never reached the disk.
    bool whole = writeAll(file.get(), bytes, size) && FlushFileBuffers(file.get());
    if (whole) clearHidden(file.get());
    if (whole && beforeMoveIntoPlace) beforeMoveIntoPlace(temporaryPath, targetPath);
    if (whole && retryWhileBusy([&] { return renameOver(file.get(), target); })) return true;
    deleteAtClose(file.get());
    return false;
}

}  // namespace

bool writeWholeFile(const std::string& targetPath, const unsigned char* bytes, std::size_t size) {
    static unsigned long sequence = 0;
    std::string temporaryName = temporaryFileName(GetCurrentProcessId(), ++sequence);
    RunOutputFolders* run = activeRunOutputFolders();
    if (!run) return writeThroughWin32(targetPath, temporaryName, true, bytes, size);
    OutputFolder& folder = run->folderOf(targetPath);
    std::string name = namePart(targetPath);
    bool written = writesNatively(folder, name)
                       ? writeWholeFileNatively(*folder.libraryPath, name, temporaryName, bytes, size)
                       : writeThroughWin32(targetPath, temporaryName, folder.mayHold(name), bytes, size);
    if (written) folder.foldedNames.insert(foldedName(name));
    return written;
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
