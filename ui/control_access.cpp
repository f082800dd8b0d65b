// ui/: the main window, its menu, shortcuts and event handling.
#include "ui/control_access.h"

#include <vector>

std::string controlText(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    int length = GetWindowTextLengthA(control);
    if (length <= 0) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    int copied = GetWindowTextA(control, buffer.data(), length + 1);
    return std::string(buffer.data(), copied > 0 ? copied : 0);
}

void setControlText(HWND window, int id, const std::string& text) { SetDlgItemTextA(window, id, text.c_str()); }

LRESULT checkState(HWND window, int id) { return SendDlgItemMessageA(window, id, BM_GETCHECK, 0, 0); }

void enableControl(HWND window, int id, bool enabled) { EnableWindow(GetDlgItem(window, id), enabled); }

void focusControl(HWND window, int id) {
    HWND control = GetDlgItem(window, id);
    SetForegroundWindow(control);
    SetFocus(control);
}
