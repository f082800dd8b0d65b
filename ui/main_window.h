// The main window: a dialog from an in-memory template, its controls, its
// modal message loop, and how it ends.
#pragma once
#include <windows.h>

// Shape of the event handler: a dialog procedure whose non-zero result means
// "handled".
using MainWindowHandler = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Builds, shows and runs the main window with handleMainWindowMessage until
// the window is destroyed; returns the result it was ended with (0 when it
// could not be created).
int runMainWindow();

// The steps of runMainWindow before the loop: the hidden window, its icon,
// controls, menu and accelerators, the two start messages to `handler`, then
// the handler registered and the window shown. Null when no window was made.
HWND createMainWindow(MainWindowHandler handler);

// The modal loop: accelerators first, then the dialog keys, then dispatch;
// waits while the queue is empty; returns once the window no longer exists.
int runMainWindowLoop(HWND window);

// Handles the messages already queued, exactly as the loop would; returns
// whether the window still exists. For callers that drive the window step
// by step.
bool processQueuedMessages(HWND window);

// Sends WM_CLOSE, stores `result`, destroys the accelerator table and the
// window.
void endMainWindow(HWND window, int result);

INT_PTR CALLBACK mainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The accelerator table the loop translates with; the window owns it.
HACCEL mainWindowAccelerators();
void setMainWindowAccelerators(HACCEL table);
