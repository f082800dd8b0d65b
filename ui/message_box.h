// The program's two kinds of message box: no owner, one OK button,
// task-modal.
#pragma once
#include <string>

// Caption "Warning", exclamation icon (style 8240).
void showWarning(const std::string& text);

// Caption "Pixmere", information icon (style 8256).
void showInformation(const std::string& text);
