// A folder's entries as the file system returns them, and which of them a run
// converts; a listing that fails part-way says so instead of ending early.
// The order and the naming rules of a run are the batch's and rules/'.
#include "files/folder_listing.h"

#include <windows.h>

#include "files/error_mode.h"
#include "files/folder_listing_seam.h"
#include "rules/wide_path.h"

namespace {

FindNextEntryCall findNextEntry = FindNextFileW;

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            QuietErrorMode quiet;
            FindClose(handle_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

bool isDotEntry(const WCHAR* name) {
    return (name[0] == L'.' && name[1] == 0) || (name[0] == L'.' && name[1] == L'.' && name[2] == 0);
}

}  // namespace

void setFindNextEntryCall(FindNextEntryCall call) { findNextEntry = call ? call : FindNextFileW; }

FolderListing listFolder(const std::string& folder) {
    FolderListing listing;
    std::vector<WCHAR> pattern = widePath(folder + "\\*");
    if (pattern.empty()) return listing;
    WIN32_FIND_DATAW data;
    HANDLE first;
    DWORD firstError;
    {
        QuietErrorMode quiet;
        first = FindFirstFileExW(pattern.data(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
        firstError = GetLastError();
    }
    FindHandle search(first);
    if (search.get() == INVALID_HANDLE_VALUE) {
        // A drive's root holds no "." entry, so an empty one has no match.
        listing.opened = listing.complete = firstError == ERROR_FILE_NOT_FOUND;
        return listing;
    }
    listing.opened = true;
    for (;;) {
        if (!isDotEntry(data.cFileName)) listing.entries.push_back({ansiText(data.cFileName), data.dwFileAttributes});
        QuietErrorMode quiet;
        if (!findNextEntry(search.get(), &data)) {
            listing.complete = GetLastError() == ERROR_NO_MORE_FILES;
            return listing;
        }
    }
}

std::optional<std::vector<FolderEntry>> tryListFolder(const std::string& folder) {
    FolderListing listing = listFolder(folder);
    if (!listing.complete) return std::nullopt;
    return std::move(listing.entries);
}

bool isConvertibleEntry(const FolderEntry& entry) {
    return (entry.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool isFolder(const std::string& path) {
    std::vector<WCHAR> wide = widePath(path);
    DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.data());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
