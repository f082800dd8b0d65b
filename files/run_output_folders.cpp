// What each destination folder held when its run began, from one listing:
// whether a name is free, whether a leftover temporary may go. Writing into
// them is whole_file's and the platform's.
#include "files/run_output_folders.h"

#include <windows.h>

#include "rules/ansi_case.h"
#include "files/busy_retry.h"
#include "files/error_mode.h"
#include "files/folder_listing.h"
#include "platform/library_path.h"
#include "platform/native_write.h"
#include "files/temporary_name.h"
#include "rules/wide_path.h"

namespace {

RunOutputFolders* active = nullptr;

// A temporary file's writer has ended when no process has its id, or the
// one that has it has exited. This process makes its temporaries only inside
// a save and removes them there, so one under its own id is from an earlier
// process that had the same id (Wine hands out the same ids again and again).
bool writerHasEnded(unsigned long processId) {
    if (processId == GetCurrentProcessId()) return true;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

bool isLeftoverTemporary(const FolderEntry& entry) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    std::optional<unsigned long> writer = temporaryFileOwner(entry.name);
    return writer && writerHasEnded(*writer);
}

OutputFolder listOutputFolder(const std::string& folder) {
    OutputFolder result;
    std::optional<std::vector<FolderEntry>> entries = tryListFolder(folder);
    if (!entries) return result;
    result.listed = true;
    for (const FolderEntry& entry : *entries) {
        if (isLeftoverTemporary(entry)) {
            std::vector<WCHAR> path = widePath(folder + "\\" + entry.name);
            QuietErrorMode quiet;
            if (!path.empty() && retryWhileBusy([&] { return DeleteFileW(path.data()) != FALSE; })) continue;
        }
        result.foldedNames.insert(foldedName(entry.name));
    }
    result.libraryPath = toLibraryPath(folder + "\\");
    return result;
}

}  // namespace

bool OutputFolder::mayHold(const std::string& name) const {
    return !listed || foldedNames.count(foldedName(name)) > 0;
}

RunOutputFolders::RunOutputFolders() : previous_(active) { active = this; }

RunOutputFolders::~RunOutputFolders() { active = previous_; }

OutputFolder& RunOutputFolders::folderOf(const std::string& path) {
    std::string folder = folderPart(path);
    auto known = folders_.find(folder);
    if (known != folders_.end()) return known->second;
    return folders_.emplace(folder, listOutputFolder(folder)).first->second;
}

RunOutputFolders* activeRunOutputFolders() { return active; }

std::string folderPart(const std::string& path) {
    std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string namePart(const std::string& path) {
    std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writesNatively(const OutputFolder& folder, const std::string& name) {
    return folder.listed && folder.libraryPath && !folder.mayHold(name) && hasNativeName(name);
}
