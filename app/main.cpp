// The program's entry point: everything it runs is startup's (runPixmere).
#include <windows.h>

#include "app/startup.h"

// The command line is ignored; the exit code is always 0.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ExitProcess(runPixmere());
}
