// The shell's folder picker, started at the box's folder and limited to
// file-system folders.
#include "ui/folder_picker.h"

#include <shlobj.h>

#include "rules/wide_path.h"
#include "ui/drop_gate.h"

std::string pickFolder(HWND owner, const char* title) {
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST items;
    {
        DropsClosed whilePicking;
        items = SHBrowseForFolderA(&info);
    }
    if (!items) return std::string();
    // The path is taken in UTF-16 and turned into the code page's text here:
    // the ANSI form is limited to MAX_PATH bytes, which a UTF-8 path of far
    // fewer letters can exceed.
    WCHAR path[MAX_PATH + 1] = {};
    if (!SHGetPathFromIDListW(items, path)) path[0] = 0;
    CoTaskMemFree(items);
    return ansiText(path);
}
