// The main window's reaction to every user action.
#pragma once
#include <windows.h>

// WM_INITDIALOG fills the window from the saved settings; WM_COMMAND runs the
// command table. Returns 0 for every message, so the window's default
// processing always goes on.
INT_PTR handleMainWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The controls from the saved settings, the option fields from the controls,
// the trackbar's range and position, and the focus on Convert.
void initMainWindow(HWND window);

// The seven lines of the About message.
extern const char kAboutText[];
