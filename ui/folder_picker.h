// Choosing a folder with the shell's picker. Which box it fills and what
// the choice enables is event_handler's.
#pragma once
#include <windows.h>

#include <string>

// The shell's folder picker limited to file-system folders, starting at the
// desktop. Returns the chosen folder's path, or empty text when the user
// cancels or the item has no file-system path.
std::string pickFolder(HWND owner, const char* title);
