// ui/: the main window, its menu, shortcuts and event handling.
#pragma once
#include <windows.h>

#include <string>

// The shell's folder picker limited to file-system folders, starting at the
// desktop. Returns the chosen folder's path, or empty text when the user
// cancels or the item has no file-system path.
std::string pickFolder(HWND owner, const char* title);
