#pragma once
// Drives the real program (PIXMERE_PROGRAM) started as its own process, from
// outside, as a person would: its window found among the desktop's windows,
// its controls read and typed into, its buttons and menu commands pressed,
// its message boxes read and answered. Plain C++ in and out.
#include <optional>
#include <string>
#include <vector>

namespace outside {

// Starts the program under Wine with these arguments and waits for its main
// window; the process id, or -1 when the window never appeared (the process
// is then ended). With PIXMERE_LAUNCHER set, that command line starts it in
// place of "wine $PIXMERE_PROGRAM".
int startProgram(const std::vector<std::string>& arguments = {}, int timeoutMilliseconds = 60000);
// The same with no arguments, the program's calls into kernel32, kernelbase
// and msvcrt written to traceFile (Wine's relay trace: each call with its
// arguments, narrow strings quoted, wide ones as L"..."), until
// stopTracingFileCalls.
int startProgramTracingFileCalls(const std::string& traceFile, int timeoutMilliseconds = 120000);
// The same with the calls Wine's RelayInclude names ("user32.CreateWindowExW;
// user32.ShowWindow"), until stopTracingFileCalls.
int startProgramTracing(const std::string& traceFile, const std::string& calls, int timeoutMilliseconds = 120000);
void stopTracingFileCalls();
// Closes the main window with its close box (SC_CLOSE) and waits for the
// process to end; its exit code, or -1.
int closeProgram(int processId, int timeoutMilliseconds = 60000);

bool mainWindowShown();
std::string caption();
bool hasControl(int id);
bool hasMenu();
bool isEnabled(int id);
std::string text(int id);
void setText(int id, const std::string& value);  // as typing would: the box notifies its parent
int checkState(int id);
// Posts the button's click or the menu command, so a modal box it opens does
// not block the test.
bool pressButton(int id);
bool sendMenuCommand(int id);
// Real key input (SendInput) to the program's window, brought to the front
// first. Virtual-key codes; modifiers first, e.g. {0x11, 'S'} for Ctrl+S.
void pressKeys(const std::vector<int>& keys);

// Focuses the box in the program's window, its text selected, and types the
// text into it with real Unicode key input (typeUnicodeText); true once the
// box shows what was typed.
bool typeInto(int id, const std::string& text, int timeoutMilliseconds = 10000);

// The control's name as a screen reader reads it: the accessible object
// oleacc gives for the control's client area (AccessibleObjectFromWindow,
// OBJID_CLIENT) and its get_accName, read from this process. Empty when
// there is none; "<no object>" when oleacc gives no object.
std::string accessibleName(int id);

struct ShownMessage {
    std::string caption;
    std::string text;
};
// Whether the program shows a message box now (none is answered).
bool messageBoxShown();
// A control's rectangle on the screen: left, top, right, bottom; empty when
// the window or the control is not there.
std::vector<int> controlScreenRect(int id);

// Waits for a message box of the program, reads it and presses OK.
std::optional<ShownMessage> answerMessageBox(int timeoutMilliseconds = 120000);

}  // namespace outside
