// The File and Help menus and the three keyboard shortcuts.
#pragma once
#include <windows.h>

// Builds the menu bar and attaches it to the window; returns the bar.
HMENU buildMainMenu(HWND window);

// Builds the accelerator table (Ctrl+X, Ctrl+S, F1); returns it, or null when
// it cannot be made. The main window takes it and owns it.
HACCEL buildAccelerators(HWND window);
