// Pixmere itself, timed through its real window: the main window is built as
// the program builds it, Convert is pressed, and the time runs until the
// count message appears. Prints one line: "seconds=S peak_mib=M message=...".
//   wine bench_pixmere.exe.so SOURCE_FOLDER DESTINATION_FOLDER [WIDTH]   (Windows paths)
//   wine bench_pixmere.exe ...   (the Windows program's build)
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <string>

#include "image_common/image_library.h"
#include "bench/peak_memory.h"
#include "rules/x87_mode.h"
#include "settings/registry_store.h"
#include "settings/settings.h"
#include "resources/control_ids.h"
#include "ui/event_handler.h"
#include "ui/main_window.h"

namespace {

// Set by the hook and the timer callback while the click in main is still being handled, and read
// by main after it returns.
LARGE_INTEGER messageShownAt;
std::string messageText;
HHOOK hook;

void CALLBACK closeMessage(HWND dialog, UINT, UINT_PTR timer, DWORD) {
    // A window timer repeats until killed, so without this the callback could run again before the
    // dialog is gone.
    KillTimer(dialog, timer);
    char text[512] = {};
    // 0xFFFF is the id a message box gives its text control.
    GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
    messageText = text;
    // Posted as if OK were pressed, which ends the box's modal loop and lets the click in main
    // return.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        // Message boxes have the system dialog class #32770; a dialog holding the Convert button
        // is passed over.
        if (std::string(name) == "#32770" && !GetDlgItem(window, IDC_CONVERT)) {
            QueryPerformanceCounter(&messageShownAt);
            // The time is already taken, so these 50 ms are not measured. The box's own message
            // loop delivers the timer.
            SetTimer(window, 1, 50, closeMessage);
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_pixmere SOURCE DESTINATION [WIDTH]\n");
        return 2;
    }
    CoInitialize(nullptr);
    setX87ControlWord(kExtendedPrecisionControlWord);
    startImageLibrary();
    InitCommonControls();
    const SettingsKey& where = settingsLocation().user;
    // Clears values left by an earlier run, so without a WIDTH argument no old width remains.
    deleteSettingsKey(where.root, where.keyPath);
    writeSetting(where.root, where.keyPath, "Source", argv[1]);
    writeSetting(where.root, where.keyPath, "Destination", argv[2]);
    if (argc == 4) writeSetting(where.root, where.keyPath, "Width", argv[3]);

    HWND window = createMainWindow(handleMainWindowMessage);
    hook = SetWindowsHookExA(WH_CBT, watch, nullptr, GetCurrentThreadId());
    processQueuedMessages(window);
    LARGE_INTEGER frequency, start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // SendDlgItemMessageA returns only once the click is handled, message box included, so both
    // globals are ready below.
    SendDlgItemMessageA(window, IDC_CONVERT, BM_CLICK, 0, 0);
    // Ticks over ticks per second: 25,000,000 at a frequency of 10,000,000 gives 2.5.
    double seconds = double(messageShownAt.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    // countMessage separates its lines with "\r\n"; blanks keep the result on one line.
    for (char& c : messageText)
        if (c == '\r' || c == '\n') c = ' ';
    std::printf("seconds=%.4f peak_mib=%ld message=%s\n", seconds, peakMemoryMebibytes(), messageText.c_str());
    deleteSettingsKey(where.root, where.keyPath);
    DestroyWindow(window);
    stopImageLibrary();
    CoUninitialize();
    return 0;
}
