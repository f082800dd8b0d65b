// What a drop on the main window names, and where it goes.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>

// The folder the drop's first item gives: a folder itself, a file its
// folder, a shortcut (.lnk) the folder it points to (or, for a shortcut to
// a file, that file's folder; its own folder when it points nowhere). In the
// program's code page; empty when the drop holds nothing usable.
std::string droppedFolder(HDROP drop);

// The box a drop at clientPoint fills: the destination box for a point on
// the destination row (its label, box and ".." and the gaps between them),
// the source box anywhere else.
int dropTargetBox(HWND window, POINT clientPoint);
