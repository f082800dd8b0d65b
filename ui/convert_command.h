// The Convert button: the window's part of a batch run.
#pragma once
#include <windows.h>

// Checks the size boxes and folders, locks the buttons, runs the batch with a
// progress mark on the Convert button, restores the window and shows how many
// images were written (and how many were not).
void runBatch(HWND window);
