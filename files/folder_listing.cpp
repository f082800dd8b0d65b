// files/: the file-system layer: listings, identities, temporaries, whole-or-absent writes.
#include "files/folder_listing.h"

#include <windows.h>

#include "files/error_mode.h"

namespace {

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

bool isDotEntry(const char* name) {
    return (name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0');
}

}  // namespace

std::optional<std::vector<FolderEntry>> tryListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    std::string pattern = folder + "\\*.*";
    WIN32_FIND_DATAA data;
    HANDLE first;
    {
        QuietErrorMode quiet;
        first = FindFirstFileA(pattern.c_str(), &data);
    }
    FindHandle search(first);
    // Even an empty folder yields "." and "..": failing here means the
    // folder could not be read, not that it holds nothing.
    if (search.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    for (;;) {
        if (!isDotEntry(data.cFileName)) entries.push_back({data.cFileName, data.dwFileAttributes});
        QuietErrorMode quiet;
        if (!FindNextFileA(search.get(), &data)) break;
    }
    return entries;
}

std::vector<FolderEntry> listFolder(const std::string& folder) {
    return tryListFolder(folder).value_or(std::vector<FolderEntry>());
}

bool isConvertibleEntry(const FolderEntry& entry) {
    return (entry.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}
