// Small reads and writes of the main window's controls by identifier.
#pragma once
#include <windows.h>

#include <string>

std::string controlText(HWND window, int id);
void setControlText(HWND window, int id, const std::string& text);

// What a check box reports (BM_GETCHECK): 0, 1, or another state.
LRESULT checkState(HWND window, int id);

void enableControl(HWND window, int id, bool enabled);

// SetForegroundWindow on the control, then SetFocus on it.
void focusControl(HWND window, int id);
