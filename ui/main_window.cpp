// The main window built from an in-memory dialog template and the control
// table, its modal loop, and its end. What it does on each message is
// event_handler's.
#include "ui/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "resources/resource_ids.h"
#include "rules/wide_path.h"
#include "ui/accessible_names.h"
#include "ui/control_table.h"
#include "ui/event_handler.h"
#include "ui/main_menu.h"

namespace {

constexpr DWORD kWindowStyle = 0x84CA08D4;  // popup caption sysmenu minimisebox, DS_CENTER|MODALFRAME|SETFONT|NOFAILCREATE|3DLOOK
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
constexpr short kWidthUnits = 155;
constexpr short kHeightUnits = 332;
constexpr WORD kFontPoints = 8;
constexpr const wchar_t* kFontName = L"MS Sans Serif";

struct MainWindowState {
    HWND window = nullptr;
    MainWindowHandler handler = nullptr;
    bool handlerRegistered = false;
    HACCEL accelerators = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    int result = 0;
};

MainWindowState state;

void appendText(std::vector<WORD>& words, const wchar_t* text) {
    do words.push_back(static_cast<WORD>(*text)); while (*text++);
}

void appendDword(std::vector<WORD>& words, DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}

// DLGTEMPLATEEX with no items: version 1, signature 0xFFFF, no menu, the
// default dialog class, an empty title and the font.
std::vector<WORD> buildDialogTemplate() {
    std::vector<WORD> words;
    words.push_back(1);
    words.push_back(0xFFFF);
    appendDword(words, 0);  // help id
    appendDword(words, kWindowExStyle);
    appendDword(words, kWindowStyle);
    words.push_back(0);  // no items
    words.push_back(0);  // x, y: DS_CENTER places the window
    words.push_back(0);
    words.push_back(kWidthUnits);
    words.push_back(kHeightUnits);
    words.push_back(0);  // menu
    words.push_back(0);  // class
    words.push_back(0);  // title
    words.push_back(kFontPoints);
    words.push_back(FW_NORMAL);
    words.push_back(MAKEWORD(FALSE, ANSI_CHARSET));  // italic, charset
    appendText(words, kFontName);
    return words;
}

// The icon's images at the sizes Windows draws them at this display scale
// (32 and 16 at 100 %, 48 and 24 at 150 %), so none is stretched.
HICON loadIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PIXMERE), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0));
}

void setWindowIcons(HWND window, HINSTANCE instance) {
    state.bigIcon = loadIcon(instance, SM_CXICON, SM_CYICON);
    if (state.bigIcon) SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(state.bigIcon));
    state.smallIcon = loadIcon(instance, SM_CXSMICON, SM_CYSMICON);
    if (state.smallIcon) SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(state.smallIcon));
}

void createControls(HWND window, HINSTANCE instance, HFONT font) {
    for (std::size_t i = 0; i < kMainControlCount; ++i) {
        const ControlRow& row = kMainControls[i];
        // Both corners are mapped, so rounding cannot make neighbours overlap.
        RECT rect = {row.x, row.y, row.x + row.width, row.y + row.height};
        MapDialogRect(window, &rect);
        // Unicode controls: typed text in any script reaches them whole,
        // where an ANSI edit box would turn what the code page lacks into "?".
        HWND control = CreateWindowExW(row.exStyle, wideText(row.className).data(), wideText(row.caption).data(),
                                       row.style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                       window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance,
                                       nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void releaseWindowState() {
    if (state.bigIcon) DestroyIcon(state.bigIcon);
    if (state.smallIcon) DestroyIcon(state.smallIcon);
    if (state.accelerators) DestroyAcceleratorTable(state.accelerators);
    int result = state.result;
    state = MainWindowState{};
    state.result = result;
}

// The loop is Unicode from end to end: a character typed through an input
// method (or any key outside the code page) stays UTF-16 on its way to the
// control, where an ANSI loop would have turned it into "?".
void handleLoopMessage(HWND window, MSG& message) {
    if (IsWindow(window) && state.accelerators && TranslateAcceleratorW(window, state.accelerators, &message)) return;
    if (IsWindow(window) && IsDialogMessageW(window, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

HWND createMainWindow(MainWindowHandler handler) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    state = MainWindowState{};
    state.handler = handler;
    std::vector<WORD> dialogTemplate = buildDialogTemplate();
    HWND window = CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()),
                                             nullptr, mainDialogProc, 0);
    if (!window) return nullptr;
    state.window = window;
    SetWindowTextA(window, "Pixmere");
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    setWindowIcons(window, instance);
    createControls(window, instance, font);
    // The window, not its controls, takes dropped folders: the controls keep
    // their styles, and the drop point says which box a folder goes to.
    DragAcceptFiles(window, TRUE);
    nameControlsForScreenReaders(window);
    buildMainMenu(window);
    setMainWindowAccelerators(buildAccelerators(window));

    RECT client;
    GetClientRect(window, &client);
    handler(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(window), 0);
    handler(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    state.handlerRegistered = true;
    ShowWindow(window, SW_SHOW);
    return window;
}

int runMainWindowLoop(HWND window) {
    while (IsWindow(window)) {
        MSG message;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Sleep until something arrives instead of polling.
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            continue;
        }
        handleLoopMessage(window, message);
    }
    return state.result;
}

bool processQueuedMessages(HWND window) {
    MSG message;
    while (IsWindow(window) && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) handleLoopMessage(window, message);
    return IsWindow(window) != FALSE;
}

int runMainWindow() {
    HWND window = createMainWindow(handleMainWindowMessage);
    if (!window) return 0;
    return runMainWindowLoop(window);
}

void endMainWindow(HWND window, int result) {
    SendMessageA(window, WM_CLOSE, 0, 0);
    state.result = result;
    if (state.accelerators) {
        DestroyAcceleratorTable(state.accelerators);
        state.accelerators = nullptr;
    }
    DestroyWindow(window);
}

INT_PTR CALLBACK mainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Activation is kept from the handler, and the default dialog processing
    // of it (focus save and restore) is skipped.
    if (message == WM_ACTIVATE) return TRUE;
    if (state.handlerRegistered && window == state.window) {
        INT_PTR handled = state.handler(window, message, wParam, lParam);
        if (handled) {
            if (GetWindowLongPtrA(window, DWLP_MSGRESULT) == 0) SetWindowLongPtrA(window, DWLP_MSGRESULT, handled);
            return handled;
        }
    }
    if (message == WM_SYSCOMMAND && LOWORD(wParam) == SC_CLOSE) {
        endMainWindow(window, 0);
        return TRUE;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return 0;
    if (message == WM_NCDESTROY && window == state.window) releaseWindowState();
    return FALSE;
}

HACCEL mainWindowAccelerators() { return state.accelerators; }

void setMainWindowAccelerators(HACCEL table) {
    if (state.accelerators && state.accelerators != table) DestroyAcceleratorTable(state.accelerators);
    state.accelerators = table;
}
