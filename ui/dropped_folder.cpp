// What a drop names (a folder, a file's folder, a shortcut's target) and
// which folder box takes it, from where it fell.
#include "ui/dropped_folder.h"

#include <shlobj.h>

#include <vector>

#include "files/folder_listing.h"
#include "resources/control_ids.h"
#include "rules/ansi_case.h"
#include "rules/wide_path.h"

namespace {

// Paths are handled in the program's code page from here on: under Winelib
// wchar_t is 16 bits wide while the C library's wide functions, which
// std::wstring calls, count 32.
std::string firstItem(HDROP drop) {
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) return std::string();
    UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::vector<WCHAR> path(length + 1);
    if (DragQueryFileW(drop, 0, path.data(), length + 1) != length) return std::string();
    return ansiText(path.data());
}

// The folder part of a file's path; "C:\" keeps its backslash.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash == 2 && path[1] == ':' ? slash + 1 : slash);
}

bool endsWithLnk(const std::string& path) {
    return path.size() >= 4 && toLowerAnsi(path.substr(path.size() - 4)) == ".lnk";
}

// The path a shortcut points to, read without resolving it: resolving may
// search the disks and show a dialog. Empty when it names no path.
std::string shortcutTarget(const std::string& shortcut) {
    std::string target;
    std::vector<WCHAR> wide = widePath(shortcut);
    IShellLinkW* link = nullptr;
    if (wide.empty() || FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                                reinterpret_cast<void**>(&link))))
        return target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::vector<WCHAR> path(32768);
        if (SUCCEEDED(file->Load(wide.data(), STGM_READ)) &&
            link->GetPath(path.data(), static_cast<int>(path.size()), nullptr, 0) == S_OK)
            target = ansiText(path.data());
        file->Release();
    }
    link->Release();
    return target;
}

RECT childRect(HWND window, int id) {
    RECT rect = {};
    HWND child = GetDlgItem(window, id);
    if (!child) return rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

std::string droppedFolder(HDROP drop) {
    std::string item = firstItem(drop);
    if (item.empty()) return item;
    if (!isFolder(item) && endsWithLnk(item)) {
        std::string target = shortcutTarget(item);
        if (!target.empty()) item = target;
    }
    return isFolder(item) ? item : folderOf(item);
}

int dropTargetBox(HWND window, POINT clientPoint) {
    RECT row = childRect(window, IDC_DEST_LABEL);
    for (int id : {IDC_DEST_EDIT, IDC_DEST_BROWSE}) {
        RECT part = childRect(window, id);
        UnionRect(&row, &row, &part);
    }
    return PtInRect(&row, clientPoint) ? IDC_DEST_EDIT : IDC_SOURCE_EDIT;
}
