// The program's life: COM, the x87 mode, FreeImage and the common controls
// brought up in that order and taken down in reverse around the main window's
// loop. What the window does is ui/'s.
#include "app/startup.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "image_common/image_library.h"
#include "rules/x87_mode.h"
#include "ui/main_window.h"

namespace {

// InitCommonControlsEx is looked up at run time so that a comctl32 without it
// still gets the older InitCommonControls.
void registerCommonControls() {
    HMODULE library = LoadLibraryA("comctl32.dll");
    if (!library) return;
    using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    auto initEx = reinterpret_cast<InitFunction>(reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")));
    if (initEx) {
        INITCOMMONCONTROLSEX classes;
        classes.dwSize = 8;
        classes.dwICC = ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_INTERNET_CLASSES;
        initEx(&classes);
    } else {
        InitCommonControls();
    }
    FreeLibrary(library);
}

}  // namespace

int runPixmere() {
    // A Convert runs on this thread and retrieves no messages until it ends.
    // After 5 s of that, Windows would hide the window behind a frozen
    // "(Not Responding)" ghost offering to close the program: the progress
    // on the Convert button would no longer be seen, and a click on "Close
    // the program" would end the run halfway. Without the ghost, the window
    // itself stays on screen and repaints its progress.
    DisableProcessWindowsGhosting();
    CoInitialize(nullptr);
    setX87ControlWord(kExtendedPrecisionControlWord);
    startImageLibrary();
    registerCommonControls();
    runMainWindow();
    stopImageLibrary();
    CoUninitialize();
    return 0;
}
