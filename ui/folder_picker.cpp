#include "ui/folder_picker.h"

#include <shlobj.h>

std::string pickFolder(HWND owner, const char* title) {
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST items = SHBrowseForFolderA(&info);
    if (!items) return std::string();
    char path[MAX_PATH + 1] = {};
    if (!SHGetPathFromIDListA(items, path)) path[0] = '\0';
    CoTaskMemFree(items);
    return path;
}
