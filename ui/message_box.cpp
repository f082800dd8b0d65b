// The program's warning and information boxes, with their styles.
#include "ui/message_box.h"

#include <windows.h>

#include "ui/drop_gate.h"

void showWarning(const std::string& text) {
    DropsClosed whileShown;
    MessageBoxA(nullptr, text.c_str(), "Warning", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void showInformation(const std::string& text) {
    DropsClosed whileShown;
    MessageBoxA(nullptr, text.c_str(), "Pixmere", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}
