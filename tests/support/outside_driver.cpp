// The Win32 side of driving another process's window.
#include "support/outside_driver.h"

#include <windows.h>
#include <oleacc.h>

#include <cstdlib>
#include <vector>

#include "support/process.h"
#include "support/key_input.h"
#include "support/utf16_text.h"
#include "resources/control_ids.h"

namespace outside {
namespace {

constexpr int kMessageTextId = 0xFFFF;

// A control's text asked of the window itself: GetWindowText on another
// process's window gives only its caption as the system keeps it.
std::string windowText(HWND window) {
    LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::vector<WCHAR> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, 0);
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return utf8(text.data());
}

bool isOtherDialog(HWND window) {
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner != GetCurrentProcessId() && IsWindowVisible(window) && std::string(className) == "#32770";
}

struct Search {
    bool mainWindow;
    HWND found = nullptr;
};

BOOL CALLBACK findDialog(HWND window, LPARAM parameter) {
    Search& search = *reinterpret_cast<Search*>(parameter);
    if (!isOtherDialog(window)) return TRUE;
    bool isMain = GetDlgItem(window, IDC_CONVERT) != nullptr;
    bool isBox = GetDlgItem(window, kMessageTextId) != nullptr;
    if ((search.mainWindow && isMain) || (!search.mainWindow && isBox && !isMain)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND findOther(bool mainWindow) {
    Search search{mainWindow};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND waitFor(bool mainWindow, int timeoutMilliseconds) {
    DWORD end = GetTickCount() + static_cast<DWORD>(timeoutMilliseconds);
    for (;;) {
        if (HWND window = findOther(mainWindow)) return window;
        if (static_cast<int>(end - GetTickCount()) <= 0) return nullptr;
        Sleep(50);
    }
}

HWND control(int id) { return GetDlgItem(findOther(true), id); }

}  // namespace

namespace {

int startCommand(const std::vector<std::string>& command, int timeoutMilliseconds) {
    // A window left by a test that failed half-way would be driven in place
    // of the new one: it is closed first (a box it shows is answered).
    for (int tries = 0; tries < 100; ++tries) {
        HWND left = findOther(true);
        if (!left) break;
        if (HWND box = findOther(false))
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
        PostMessageA(left, WM_SYSCOMMAND, SC_CLOSE, 0);
        Sleep(100);
    }
    int process = startProcess(command);
    if (process <= 0) return -1;
    HWND window = waitFor(true, timeoutMilliseconds);
    // The program shows its window only once the saved settings are in it.
    if (!window) {
        killProcess(process);
        return -1;
    }
    return process;
}

const char kRelayKey[] = "Software\\Wine\\Debug";

}  // namespace

int startProgram(const std::vector<std::string>& arguments, int timeoutMilliseconds) {
    // An installed program is started as its menu entry starts it: the
    // entry's command line, run by the shell, with the arguments after it.
    if (const char* launcher = std::getenv("PIXMERE_LAUNCHER")) {
        std::vector<std::string> command = {"sh", "-c", std::string(launcher) + " \"$@\"", "pixmere"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return startCommand(command, timeoutMilliseconds);
    }
    const char* program = std::getenv("PIXMERE_PROGRAM");
    if (!program) return -1;
    std::vector<std::string> command = {"wine", program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return startCommand(command, timeoutMilliseconds);
}

int startProgramTracingFileCalls(const std::string& traceFile, int timeoutMilliseconds) {
    // Wine's relay trace, kept to the modules that hold the file calls.
    return startProgramTracing(traceFile, "kernel32.*;kernelbase.*;msvcrt.*", timeoutMilliseconds);
}

int startProgramTracing(const std::string& traceFile, const std::string& calls, int timeoutMilliseconds) {
    const char* program = std::getenv("PIXMERE_PROGRAM");
    if (!program) return -1;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kRelayKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr))
        return -1;
    RegSetValueExA(key, "RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(calls.c_str()),
                   static_cast<DWORD>(calls.size() + 1));
    RegCloseKey(key);
    return startCommand({"sh", "-c", "WINEDEBUG=+relay exec wine \"$0\" 2>\"$1\"", program, traceFile},
                        timeoutMilliseconds);
}

void stopTracingFileCalls() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRelayKey, 0, KEY_SET_VALUE, &key)) return;
    RegDeleteValueA(key, "RelayInclude");
    RegCloseKey(key);
}

int closeProgram(int processId, int timeoutMilliseconds) {
    if (HWND window = findOther(true)) PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return waitForExit(processId, timeoutMilliseconds);
}

std::string accessibleName(int id) {
    // IID_IAccessible, spelled out: Wine's uuid library does not carry it.
    const IID accessibleInterface = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string name = "<no object>";
    IAccessible* object = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(control(id), static_cast<DWORD>(OBJID_CLIENT), accessibleInterface,
                                             reinterpret_cast<void**>(&object))) && object) {
        VARIANT self;
        VariantInit(&self);
        V_VT(&self) = VT_I4;
        V_I4(&self) = CHILDID_SELF;
        BSTR text = nullptr;
        name = SUCCEEDED(object->get_accName(self, &text)) && text ? utf8(text) : std::string();
        SysFreeString(text);
        object->Release();
    }
    if (SUCCEEDED(initialised)) CoUninitialize();
    return name;
}

bool mainWindowShown() { return findOther(true) != nullptr; }

std::string caption() { return windowText(findOther(true)); }
bool hasControl(int id) { return control(id) != nullptr; }
bool hasMenu() { return GetMenu(findOther(true)) != nullptr; }
bool isEnabled(int id) { return IsWindowEnabled(control(id)) != FALSE; }

std::string text(int id) { return windowText(control(id)); }

void setText(int id, const std::string& value) {
    // Typed text reaches an edit control as UTF-16, whatever the code page.
    SendMessageW(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(utf16(value).data()));
}

int checkState(int id) { return static_cast<int>(SendMessageA(control(id), BM_GETCHECK, 0, 0)); }

bool messageBoxShown() { return findOther(false) != nullptr; }

std::vector<int> controlScreenRect(int id) {
    HWND button = control(id);
    RECT r;
    if (!button || !GetWindowRect(button, &r)) return {};
    return {r.left, r.top, r.right, r.bottom};
}

bool pressButton(int id) {
    HWND window = findOther(true);
    HWND button = GetDlgItem(window, id);
    return button && PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool sendMenuCommand(int id) {
    HWND window = findOther(true);
    return window && PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void pressKeys(const std::vector<int>& keys) {
    HWND window = findOther(true);
    SetForegroundWindow(window);
    Sleep(200);
    sendKeyChord(keys);
}

bool typeInto(int id, const std::string& value, int timeoutMilliseconds) {
    HWND window = findOther(true);
    HWND box = GetDlgItem(window, id);
    if (!box) return false;
    SetForegroundWindow(window);
    // The dialog moves the focus itself and selects the box's text, so the
    // typing replaces it.
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
    Sleep(100);
    typeUnicodeText(value);
    DWORD end = GetTickCount() + static_cast<DWORD>(timeoutMilliseconds);
    while (windowText(box) != value) {
        if (static_cast<int>(end - GetTickCount()) <= 0) return false;
        Sleep(50);
    }
    return true;
}

std::optional<ShownMessage> answerMessageBox(int timeoutMilliseconds) {
    HWND box = waitFor(false, timeoutMilliseconds);
    if (!box) return std::nullopt;
    // Wine sets the text after the box is shown, later still on a busy
    // machine.
    DWORD end = GetTickCount() + 10000;
    do Sleep(100); while (windowText(GetDlgItem(box, kMessageTextId)).empty() && static_cast<int>(end - GetTickCount()) > 0);
    ShownMessage shown{windowText(box), windowText(GetDlgItem(box, kMessageTextId))};
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    // Gone before the next step, which might otherwise find this box again.
    end = GetTickCount() + 10000;
    while (IsWindow(box) && static_cast<int>(end - GetTickCount()) > 0) Sleep(20);
    return shown;
}

}  // namespace outside
