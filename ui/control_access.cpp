// Reads and writes of the main window's controls by identifier.
#include "ui/control_access.h"

#include <vector>

#include "rules/wide_path.h"

// The controls hold UTF-16; the program's text is the code page's (UTF-8),
// converted here both ways, as the folder picker's answer is.
std::string controlText(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    int length = GetWindowTextLengthW(control);
    if (length <= 0) return std::string();
    std::vector<WCHAR> buffer(static_cast<std::size_t>(length) + 1, 0);
    GetWindowTextW(control, buffer.data(), length + 1);
    return ansiText(buffer.data());
}

void setControlText(HWND window, int id, const std::string& text) {
    std::vector<WCHAR> wide = wideText(text);
    SetWindowTextW(GetDlgItem(window, id), wide.empty() ? L"" : wide.data());
}

LRESULT checkState(HWND window, int id) { return SendDlgItemMessageA(window, id, BM_GETCHECK, 0, 0); }

void enableControl(HWND window, int id, bool enabled) { EnableWindow(GetDlgItem(window, id), enabled); }

void focusControl(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    SetForegroundWindow(control);
    SetFocus(control);
}
