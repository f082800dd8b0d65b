// The Win32 side of the UI tests: everything that needs <windows.h>.
#include "support/window_driver.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <aclapi.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include "batch/batch_run.h"
#include "convert/convert_image.h"
#include "files/folder_listing_seam.h"
#include "rules/wide_path.h"
#include "settings/registry_store.h"
#include "support/key_input.h"
#include "support/utf16_text.h"
#include "resources/control_ids.h"
#include "ui/event_handler.h"
#include "ui/main_window.h"

namespace driver {
namespace {

// State shared by the functions below. The recording handler, the dialog hook and the observing
// converter append to the lists while messages are dispatched, and the tests read copies of them.
// openMainWindow empties the lists but leaves pickerAnswer and cbtHook as they were. mainWindow is
// null while no window is open.
HWND mainWindow = nullptr;
bool forwardToHandler = true;
std::vector<HandlerCall> calls;
std::vector<ShownBox> boxes;
std::vector<ShownPicker> pickers;
std::vector<ConversionCall> conversions;
std::string pickerAnswer;
void (*beforeConversion)(std::size_t, const std::string&) = nullptr;
HHOOK cbtHook = nullptr;

struct StoreKey {
    HKEY root;
    const char* path;
    const char* parent;  // the key the settings key is made in
    const char* name;
};

// HKEY_CLASSES_ROOT is itself the parent of the machine-wide key, hence the empty parent path
// there. denyChangesToStoredSettings relies on that to know that it has no parent key to open or
// close.
const StoreKey& storeKey(Scope scope) {
    static const StoreKey user{HKEY_CURRENT_USER, "Software\\Classes\\pixmere", "Software\\Classes", "pixmere"};
    static const StoreKey machineWide{HKEY_CLASSES_ROOT, "pixmere", "", "pixmere"};
    return scope == Scope::User ? user : machineWide;
}

// The message is noted before it is forwarded, so the list keeps the order of arrival even when
// the real handler causes further messages before it returns. Without forwarding, the 0 tells the
// dialog manager that the message was not handled.
INT_PTR recordingHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    calls.push_back({message, wParam, lParam});
    return forwardToHandler ? handleMainWindowMessage(window, message, wParam, lParam) : 0;
}

std::string windowText(HWND window) {
    // The zeroed buffer gives an empty string for a null or vanished window. Text longer than 4095
    // bytes is cut.
    char buffer[4096] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

std::string className(HWND window) {
    char buffer[256] = {};
    GetClassNameA(window, buffer, sizeof buffer);
    return buffer;
}

BOOL CALLBACK findTreeView(HWND child, LPARAM found) {
    if (className(child) == "SysTreeView32") {
        *reinterpret_cast<bool*>(found) = true;
        // One tree view is enough to decide, so the enumeration stops here.
        return FALSE;
    }
    return TRUE;
}

// A folder picker and a message box share the dialog class "#32770"; the tree view is what tells
// them apart. EnumChildWindows also visits nested children, so the tree need not sit directly in
// the dialog.
bool isFolderPicker(HWND dialog) {
    bool found = false;
    EnumChildWindows(dialog, findTreeView, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool iconIs(HWND dialog, LPCSTR standardIcon) {
    // Standard icons are shared, so loading one again gives the same handle and comparing handles
    // is enough.
    HICON expected = LoadIconA(nullptr, standardIcon);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (className(child) != "Static") continue;
        // A static that holds text has no icon and answers null, which the next line passes over.
        HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        if (shown && shown == expected) return true;
    }
    return false;
}

// Looks at the dialog's direct children. With no tree found, the null result leads pickerShows to
// answer false rather than to read an item.
HWND treeViewOf(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (className(child) == "SysTreeView32") return child;
    return nullptr;
}

// Whether the picker's tree shows the folder's own name as its selection.
bool pickerShows(HWND dialog, const std::string& folder) {
    // "T:\photos\summer" gives "summer". Without a backslash, find_last_of gives npos, which plus
    // one wraps to 0, so the whole text is kept.
    std::string name = folder.substr(folder.find_last_of('\\') + 1);
    if (name.empty()) return true;  // a drive's root: nothing to compare
    HWND tree = treeViewOf(dialog);
    WCHAR text[MAX_PATH] = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    // The caret item is the tree's selected one. With nothing selected the handle is null, and the
    // last line answers false without asking for a text.
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    return item.hItem && SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) && utf8(text) == name;
}

// The picker last dealt with and how often it has been asked. They tell a repeated timer call for
// the same dialog from the first call for a new one.
HWND answeredPicker = nullptr;
int pickerAttempts = 0;

void CALLBACK answerDialog(HWND dialog, UINT, UINT_PTR timer, DWORD);

// Runs from answerDialog, perhaps several times for one picker. It is recorded on the first visit
// alone, so retries do not add entries to the list.
void answerPicker(HWND dialog) {
    if (dialog != answeredPicker) {
        answeredPicker = dialog;
        pickerAttempts = 0;
        pickers.push_back({windowText(dialog),
                           mainWindow && IsWindowEnabled(GetDlgItem(mainWindow, IDC_SOURCE_BROWSE)) != 0,
                           mainWindow && IsWindowEnabled(GetDlgItem(mainWindow, IDC_DEST_BROWSE)) != 0});
    }
    // An empty answer stands for a user who cancels.
    if (pickerAnswer.empty()) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The TRUE says that the last argument is a path in text form, not an item identifier list.
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(utf16(pickerAnswer).data()));
    // On a busy machine Wine's picker was seen to keep its first selection
    // when asked too early: ask again a moment later before pressing OK.
    if (!pickerShows(dialog, pickerAnswer) && ++pickerAttempts < 30) {
        // answerDialog has already stopped the timer, so it must be armed again. Attempts 1 to 29
        // each wait 100 ms; the 30th presses OK whatever the tree shows, which bounds the wait to
        // about three seconds plus delays.
        SetTimer(dialog, 0x5157, 100, answerDialog);
        return;
    }
    // Posted, so this timer callback returns before the picker handles the button and closes.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

void answerMessageBox(HWND dialog) {
    ShownBox box;
    box.caption = windowText(dialog);
    box.text = windowText(GetDlgItem(dialog, 0xFFFF));
    box.informationIcon = iconIs(dialog, IDI_INFORMATION);
    box.exclamationIcon = iconIs(dialog, IDI_EXCLAMATION);
    // Owner and enabled state together show whether the box was modal to the main window, since a
    // modal box disables its owner. They must be read while the box is still up, before OK is
    // posted.
    box.hasOwner = GetWindow(dialog, GW_OWNER) != nullptr;
    box.mainWindowEnabled = mainWindow && IsWindowEnabled(mainWindow);
    boxes.push_back(box);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// Under Wine the message box text is set after activation, so the dialog is
// read a moment later, from its own modal loop.
void CALLBACK answerDialog(HWND dialog, UINT, UINT_PTR timer, DWORD) {
    // A window timer repeats until it is killed. Left running, it would record and answer the same
    // dialog again every 100 ms.
    KillTimer(dialog, timer);
    if (isFolderPicker(dialog))
        answerPicker(dialog);
    else
        answerMessageBox(dialog);
}

// Sees each window of this thread just before it is activated. The main window is told apart by
// its Convert button, so that it is not answered like a message box. A second activation of the
// same dialog restarts the timer under the same id instead of adding another.
LRESULT CALLBACK watchDialogs(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        bool isMainWindow = GetDlgItem(window, IDC_CONVERT) != nullptr;
        if (className(window) == "#32770" && !isMainWindow) SetTimer(window, 0x5157, 100, answerDialog);
    }
    // A nonzero result from a CBT hook would prevent the activation, so the decision is left to
    // the next hook.
    return CallNextHookEx(cbtHook, code, wParam, lParam);
}

void ensureDialogWatch() {
    // The hook covers the calling thread, so no module handle is needed, and dialogs have to be
    // opened on this thread to be answered. One hook serves all later windows.
    if (!cbtHook) cbtHook = SetWindowsHookExA(WH_CBT, watchDialogs, nullptr, GetCurrentThreadId());
}

ConversionOutcome observingConverter(int height, int width, const std::string& sourcePath,
                                     const std::string& destinationPath) {
    // The hook gets the index of the conversion about to start, counted from 0, because the call
    // is recorded after it.
    if (beforeConversion) beforeConversion(conversions.size(), sourcePath);
    // The button states are taken before the conversion runs, so they show what a user would see
    // while it works.
    conversions.push_back({windowText(GetDlgItem(mainWindow, IDC_CONVERT)),
                           IsWindowEnabled(GetDlgItem(mainWindow, IDC_CONVERT)) != 0,
                           IsWindowEnabled(GetDlgItem(mainWindow, IDC_SOURCE_BROWSE)) != 0, height, width, sourcePath,
                           destinationPath});
    // The real conversion follows, so observing leaves the run's files and outcomes as they would
    // be.
    return convertImageTellingWhy(height, width, sourcePath, destinationPath);
}

HWND control(int id) { return GetDlgItem(mainWindow, id); }

Rect toRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// The order matters: the old window goes first, the dialog hook stands before creation so that
// early boxes are answered, and the lists are emptied before creation so that its messages are
// kept. mainWindow is still null until createMainWindow returns. Since closeIfOpen removes
// converter and conversion hooks, observeConversions and setBeforeConversion belong after this
// call.
void openMainWindow(bool realHandler) {
    closeIfOpen();
    ensureDialogWatch();
    calls.clear();
    boxes.clear();
    pickers.clear();
    conversions.clear();
    forwardToHandler = realHandler;
    mainWindow = createMainWindow(recordingHandler);
    pump(100);
}

// The handle can outlive the window when the program closes it by itself, so IsWindow is asked
// too.
bool windowExists() { return mainWindow && IsWindow(mainWindow); }

// Handles messages for about this long, with one round at the start and one at the end even for 0
// ms.
void pump(int milliseconds) {
    DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        if (mainWindow) processQueuedMessages(mainWindow);
        Sleep(5);
    } while (static_cast<int>(end - GetTickCount()) > 0);
    if (mainWindow) processQueuedMessages(mainWindow);
}

int runLoopUntilClosed() {
    int result = runMainWindowLoop(mainWindow);
    // The loop has ended, so the handle is dropped; closeIfOpen then has nothing left to destroy.
    mainWindow = nullptr;
    return result;
}

// Can be called with no window open. The converter and the hook are reset in either case, so one
// test's observers do not reach into the next.
void closeIfOpen() {
    if (windowExists()) DestroyWindow(mainWindow);
    mainWindow = nullptr;
    setBatchImageConverter(nullptr);
    beforeConversion = nullptr;
}

// Posted, so it returns at once; the close takes place when pump or runLoopUntilClosed handles the
// queue.
void postSystemClose() { PostMessageA(mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0); }

std::vector<HandlerCall> handlerCalls() { return calls; }

std::vector<ControlInfo> childControlsInZOrder() {
    std::vector<ControlInfo> result;
    // GW_CHILD gives the topmost child, and GW_HWNDNEXT goes down from there.
    for (HWND child = GetWindow(mainWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        // A RECT is laid out as two points, so both corners are converted from screen to client
        // coordinates in one call.
        MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT*>(&r), 2);
        result.push_back({GetDlgCtrlID(child), className(child), windowText(child),
                          static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE)),
                          static_cast<unsigned long>(GetWindowLongA(child, GWL_EXSTYLE)), toRect(r)});
    }
    return result;
}

Rect mapDialogUnits(int x, int y, int width, int height) {
    RECT r = {x, y, x + width, y + height};
    // Horizontal units are quarters of the dialog font's base width, vertical ones eighths of its
    // height. With a base width of 6, x 4 and width 40 become left 6 and right 66.
    MapDialogRect(mainWindow, &r);
    return toRect(r);
}

std::string controlFontFace(int id) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control(id), WM_GETFONT, 0, 0));
    LOGFONTA description = {};
    // A control that was given no font of its own answers null and yields an empty name.
    if (!font || !GetObjectA(font, sizeof description, &description)) return std::string();
    return description.lfFaceName;
}

CaptionFit captionFit(int id) {
    HWND item = control(id);
    CaptionFit fit;
    HDC dc = GetDC(item);
    // A fresh device context carries the system font, so the control's own font must be selected
    // or the measured width would be that of other letters.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item, WM_GETFONT, 0, 0)));
    std::string caption = windowText(item);
    RECT extent = {0, 0, 0, 0};
    // DT_CALCRECT draws nothing and enlarges the rectangle to fit the text. The ampersand that
    // marks an access key takes no width, so "&Convert" measures as "Convert".
    DrawTextA(dc, caption.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE);
    // The control's font must not stay selected when the context is released.
    SelectObject(dc, previous);
    ReleaseDC(item, dc);
    RECT client;
    GetClientRect(item, &client);
    fit.textWidth = extent.right - extent.left;
    fit.textHeight = extent.bottom - extent.top;
    fit.roomWidth = client.right - client.left;
    fit.roomHeight = client.bottom - client.top;
    // The button type shares the style word with other flags, so it is masked out first. For check
    // boxes and radio buttons a client width of 100 with a mark 13 wide leaves 100 - 17 = 83 for
    // text.
    LONG type = GetWindowLongA(item, GWL_STYLE) & BS_TYPEMASK;
    if (className(item) == "Button" && (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON))
        fit.roomWidth -= GetSystemMetrics(SM_CXMENUCHECK) + 4;  // the box and the gap before the text
    return fit;
}

std::string text(int id) { return windowText(control(id)); }

void setText(int id, const std::string& value) {
    SendMessageA(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
}

bool isEnabled(int id) { return IsWindowEnabled(control(id)) != 0; }
int checkState(int id) { return static_cast<int>(SendMessageA(control(id), BM_GETCHECK, 0, 0)); }
// Sent, so it returns after the program has handled the click, including any modal box it shows,
// which the dialog hook answers meanwhile.
void click(int id) { SendMessageA(control(id), BM_CLICK, 0, 0); }

// The id goes in the low word and the notification code in the high word, as a control tells its
// parent. A menu command, as sendMenuCommand builds it, has code 0 and no control handle.
void sendCommand(int id, int code) {
    SendMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control(id)));
}

void sendMenuCommand(int id) { SendMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

int trackbarPosition() { return static_cast<int>(SendMessageA(control(IDC_QUALITY_SLIDER), TBM_GETPOS, 0, 0)); }

std::pair<int, int> trackbarRange() {
    return {static_cast<int>(SendMessageA(control(IDC_QUALITY_SLIDER), TBM_GETRANGEMIN, 0, 0)),
            static_cast<int>(SendMessageA(control(IDC_QUALITY_SLIDER), TBM_GETRANGEMAX, 0, 0))};
}

int focusedControlId() {
    HWND focus = GetFocus();
    // Gives 0 when nothing has the focus, and also when it lies in another window or in a control
    // nested deeper than the main window's direct children.
    return focus && GetParent(focus) == mainWindow ? GetDlgCtrlID(focus) : 0;
}

std::pair<int, int> selection(int id) {
    // Equal numbers mean a caret with nothing selected. The positions come through these pointers
    // because the message's return value has room for just 16 bits each.
    DWORD start = 0, end = 0;
    SendMessageA(control(id), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

std::vector<int> tabOrderFrom(int id) {
    std::vector<int> order;
    HWND start = control(id);
    HWND current = start;
    do {
        order.push_back(GetDlgCtrlID(current));
        current = GetNextDlgTabItem(mainWindow, current, FALSE);
    } while (current && current != start && order.size() < 64);
    return order;
}

// The standard cursors are shared, so equal handles mean the same cursor.
bool cursorIsArrow() { return GetCursor() == LoadCursorA(nullptr, IDC_ARROW); }

Rect windowRect() {
    RECT r;
    GetWindowRect(mainWindow, &r);
    return toRect(r);
}

Rect controlScreenRect(int controlId) {
    RECT r;
    GetWindowRect(control(controlId), &r);
    return toRect(r);
}

Rect clientRect() {
    RECT r;
    GetClientRect(mainWindow, &r);
    return toRect(r);
}

Rect workArea() {
    RECT r;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return toRect(r);
}

int menuBarHeight() {
    MENUBARINFO info = {};
    // The call fails unless the structure states its own size.
    info.cbSize = sizeof info;
    if (!GetMenuBarInfo(mainWindow, OBJID_MENU, 0, &info)) return -1;
    return info.rcBar.bottom - info.rcBar.top;
}

Rect outerRectForClient(int width, int height) {
    RECT r = {0, 0, width, height};
    // The FALSE leaves the menu bar out of the height; menuBarHeight measures that separately.
    // Left and top come out negative by the frame's thickness, as the client's corner is the
    // origin.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(mainWindow, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(mainWindow, GWL_EXSTYLE)));
    return toRect(r);
}

namespace {

std::vector<MenuItem> readMenu(HMENU menu) {
    std::vector<MenuItem> items;
    // For a null menu the count is -1, so a window without a menu bar gives an empty list.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char buffer[256] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_TYPE;
        info.dwTypeData = buffer;
        // The call replaces this with the length of the text it found, so the room must be stated
        // afresh for each item.
        info.cch = sizeof buffer;
        GetMenuItemInfoA(menu, i, TRUE, &info);
        // A separator has no caption, so its text is left empty instead of being taken from the
        // buffer.
        MenuItem item{(info.fType & MFT_SEPARATOR) ? std::string() : std::string(buffer), info.wID, info.fType,
                      info.fState, {}};
        // A submenu is read in the same way, to whatever depth the menu goes.
        if (info.hSubMenu) item.children = readMenu(info.hSubMenu);
        items.push_back(item);
    }
    return items;
}

}  // namespace

std::vector<MenuItem> menuBar() { return readMenu(GetMenu(mainWindow)); }

void focusControl(int id) {
    SetForegroundWindow(mainWindow);
    SetFocus(control(id));
    // Lets the window handle the activation and focus messages before the test goes on.
    pump(50);
}

void pressKeys(const std::vector<int>& keys) {
    sendKeyChord(keys);
    // Input reaches the queue through the server: wait a moment, then go on
    // while anything is still queued (a busy machine delivers later).
    pump(300);
    // Up to about three more seconds while keys or posted messages are waiting. It ends early if
    // the keys closed the window.
    for (DWORD end = GetTickCount() + 3000;
         windowExists() && static_cast<int>(end - GetTickCount()) > 0 && GetQueueStatus(QS_KEY | QS_POSTMESSAGE);)
        pump(50);
}

std::vector<ShownBox> shownBoxes() { return boxes; }
void clearShownBoxes() { boxes.clear(); }
// Stays in force for later pickers and later windows until it is set again.
void setPickerAnswer(const std::string& folder) { pickerAnswer = folder; }
std::vector<ShownPicker> shownPickers() { return pickers; }

namespace {

// Every top-level window is looked at, not only the first of that title:
// this process's own window, or the one of a process just killed in the
// middle of a run (its Convert greyed) that the server has not yet
// removed, may stand before the new one.
BOOL CALLBACK findOtherReadyPixmere(HWND window, LPARAM found) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Longer titles are cut to 15 characters, which still cannot equal the seven of "Pixmere".
    // Reading another process's caption sends it no message, so a busy program cannot hold up the
    // search.
    char title[16] = {};
    GetWindowTextA(window, title, sizeof title);
    HWND button = GetDlgItem(window, IDC_CONVERT);
    if (owner == GetCurrentProcessId() || std::string(title) != "Pixmere" || !button || !IsWindowEnabled(button))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

}  // namespace

bool pressConvertInOtherPixmere(int timeoutMilliseconds) {
    // A timeout of 100 tries at 0, 20, 40, 60, 80 and 100 ms, and a timeout of 0 still tries once.
    // The time spent searching is not counted.
    for (int waited = 0; waited <= timeoutMilliseconds; waited += 20) {
        HWND other = nullptr;
        EnumWindows(findOtherReadyPixmere, reinterpret_cast<LPARAM>(&other));
        // Posted, so the test does not wait for the other program's run. The result says that the
        // message was queued, not that the conversion succeeded.
        if (other)
            return PostMessageA(other, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED),
                                reinterpret_cast<LPARAM>(GetDlgItem(other, IDC_CONVERT))) != FALSE;
        Sleep(20);
    }
    return false;
}

// Takes the first listed process that is neither this one nor the idle process, whose id is 0. The
// result is 0 when there is none or the list cannot be read.
unsigned long otherLiveProcessId() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry;
    // Process32First refuses an entry whose size is not set.
    entry.dwSize = sizeof entry;
    unsigned long found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
        if (entry.th32ProcessID != GetCurrentProcessId() && entry.th32ProcessID != 0) found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

unsigned long ownProcessId() { return GetCurrentProcessId(); }

void observeConversions() {
    conversions.clear();
    setBatchImageConverter(observingConverter);
}

std::vector<ConversionCall> conversionCalls() { return conversions; }

void setBeforeConversion(void (*hook)(std::size_t, const std::string&)) { beforeConversion = hook; }

// Builds the block that a file drop carries: a DROPFILES header, then the names, each ended by a
// zero, and one more zero after the last. Two files "T:\a" and "T:\b" are laid out as T:\a, 0,
// T:\b, 0, 0.
void postDrop(const std::vector<std::string>& windowsPaths, int controlId) {
    std::vector<WCHAR> names;
    for (const std::string& path : windowsPaths) {
        std::vector<WCHAR> name = utf16(path);
        names.insert(names.end(), name.begin(), name.end());
        // Adds the zero just where the name does not bring its own, since a doubled one would end
        // the list early.
        if (names.empty() || names.back() != 0) names.push_back(0);
    }
    names.push_back(0);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(WCHAR));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The names begin right behind the header, at this offset in bytes.
    drop->pFiles = sizeof(DROPFILES);
    RECT rect;
    GetWindowRect(control(controlId), &rect);
    MapWindowPoints(nullptr, mainWindow, reinterpret_cast<POINT*>(&rect), 2);
    // The drop point is the middle of the control in client coordinates, which is what the FALSE
    // in fNC on the next line declares.
    drop->pt = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(WCHAR));
    GlobalUnlock(memory);
    // The block now belongs to the receiver, which frees it with DragFinish, so it is not freed
    // here.
    PostMessageW(mainWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

bool makeShortcut(const std::string& shortcutPath, const std::string& targetPath) {
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    bool made = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        // The link object cannot save itself through IShellLinkW; its IPersistFile side does that.
        // The result is true when setting the target, getting that interface and saving have all
        // succeeded.
        if (SUCCEEDED(link->SetPath(utf16(targetPath).data())) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            made = SUCCEEDED(file->Save(utf16(shortcutPath).data(), TRUE));
            file->Release();
        }
        link->Release();
    }
    return made;
}

// DragAcceptFiles turns this style on and off, so it shows whether drops are being taken.
bool acceptsDrops() { return (GetWindowLongW(mainWindow, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; }

namespace {

int namesBeforeFailure = -1;
DWORD failureError = 0;
// Counted for each search handle, so listings that are open at the same time do not use up each
// other's names.
std::map<HANDLE, int> namesGiven;

// Matches "." and ".." exactly; a name such as ".pixmere-1" counts as a real one.
bool isDotName(const WCHAR* name) { return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)); }

BOOL WINAPI failingFindNext(HANDLE search, WIN32_FIND_DATAW* data) {
    // The first entry came from the search's opening call; on Wine that is
    // always ".", which counts for nothing here.
    if (namesGiven[search] >= namesBeforeFailure) {
        // The system can reuse a handle's value for a later search, which must start from zero.
        // The error is set after the erase, so that nothing comes between it and the caller's
        // GetLastError.
        namesGiven.erase(search);
        SetLastError(failureError);
        return FALSE;
    }
    // A folder with fewer names than the limit ends in the usual way, with the system's own error.
    if (!FindNextFileW(search, data)) return FALSE;
    if (!isDotName(data->cFileName)) ++namesGiven[search];
    return TRUE;
}

}  // namespace

// A negative count passes null in place of the failing call. The counts are cleared so that each
// setting starts afresh.
void failListingsAfterNames(int names, unsigned long error) {
    namesBeforeFailure = names;
    failureError = error;
    namesGiven.clear();
    setFindNextEntryCall(names < 0 ? nullptr : failingFindNext);
}

void removeStoredSettings() {
    for (Scope scope : {Scope::User, Scope::MachineWide}) {
        // A test may have left the key read-only through denyChangesToStoredSettings, so its
        // access list is opened before the deletion.
        allowChangesToStoredSettings(scope);
        // Takes the subkeys along, which RegDeleteKeyA alone would refuse to do.
        RegDeleteTreeA(storeKey(scope).root, storeKey(scope).path);
        RegDeleteKeyA(storeKey(scope).root, storeKey(scope).path);
    }
}

bool writeSettingAt(const std::string& keyPath, const std::string& name, const std::string& text) {
    return writeSetting(HKEY_CLASSES_ROOT, keyPath, name, text);
}

std::string readSettingAt(const std::string& keyPath, const std::string& name, const std::string& defaultText) {
    return readSetting(HKEY_CLASSES_ROOT, keyPath, name, defaultText);
}

// Creates the settings key too when it is missing, and leaves an existing subkey as it is.
void storeSubkey(const std::string& name, Scope scope) {
    HKEY key;
    std::string path = std::string(storeKey(scope).path) + "\\" + name;
    if (RegCreateKeyExA(storeKey(scope).root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == 0)
        RegCloseKey(key);
}

void storeSetting(const std::string& name, const std::string& value, Scope scope) {
    // The extra byte is the terminating zero, which belongs to the data of a REG_SZ value: "ab" is
    // stored as three bytes.
    storeRawSetting(name, REG_SZ, std::vector<unsigned char>(value.c_str(), value.c_str() + value.size() + 1), scope);
}

void storeSettingAsUnicode(const std::string& name, const std::string& utf8Text, Scope scope) {
    std::vector<WCHAR> text = utf16(utf8Text);
    HKEY key;
    if (RegCreateKeyExW(storeKey(scope).root, utf16(storeKey(scope).path).data(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr))
        return;
    // The size is in bytes and includes the zero: "é" is two WCHARs, so four bytes.
    RegSetValueExW(key, utf16(name).data(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                   static_cast<DWORD>(text.size() * sizeof(WCHAR)));
    RegCloseKey(key);
}

std::optional<std::string> storedSettingAsUnicode(const std::string& name, Scope scope) {
    WCHAR buffer[4096] = {};
    // The last WCHAR is held back and stays zero, so a value stored without its terminator still
    // ends inside the buffer.
    DWORD size = sizeof buffer - sizeof(WCHAR);
    DWORD type = 0;
    HKEY key;
    if (RegOpenKeyExW(storeKey(scope).root, utf16(storeKey(scope).path).data(), 0, KEY_READ, &key))
        return std::nullopt;
    LONG status = RegQueryValueExW(key, utf16(name).data(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // A missing value, one too long for the buffer and one of another type all count as none; an
    // empty string is returned as such.
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    return utf8(buffer);
}

// The bytes go in exactly as given, with no terminator added, so a test can store other types or
// unterminated text.
void storeRawSetting(const std::string& name, unsigned long type, const std::vector<unsigned char>& data,
                     Scope scope) {
    HKEY key;
    if (RegCreateKeyExA(storeKey(scope).root, storeKey(scope).path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr))
        return;
    RegSetValueExA(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

std::optional<std::string> storedSetting(const std::string& name, Scope scope) {
    HKEY key;
    if (RegOpenKeyExA(storeKey(scope).root, storeKey(scope).path, 0, KEY_READ, &key)) return std::nullopt;
    std::vector<char> buffer(8192, '\0');
    // One byte stays zero behind the data, for values stored without a terminator.
    DWORD size = static_cast<DWORD>(buffer.size() - 1), type = 0;
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    RegCloseKey(key);
    if (status || type != REG_SZ) return std::nullopt;
    return std::string(buffer.data());
}

bool settingsKeyExists(Scope scope) {
    HKEY key;
    if (RegOpenKeyExA(storeKey(scope).root, storeKey(scope).path, 0, KEY_READ, &key)) return false;
    RegCloseKey(key);
    return true;
}

std::vector<std::string> storedValueNames(Scope scope) {
    std::vector<std::string> names;
    HKEY key;
    if (RegOpenKeyExA(storeKey(scope).root, storeKey(scope).path, 0, KEY_READ, &key)) return names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        // The call overwrites this with the length of the name it found, so the full size is given
        // again each time.
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr)) break;
        names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}

namespace {

// The key's access list: everyone may do everything, or only read it (and
// change the list again, so a test can undo it). An entry that allows
// reading alone is how Windows guards HKEY_LOCAL_MACHINE for standard users.
bool setKeyDacl(Scope scope, bool readOnly) {
    HKEY key;
    // Asks for WRITE_DAC alone, the one changing right that the read-only list still grants, so a
    // closed key can be opened up again. A missing key is created.
    if (RegCreateKeyExA(storeKey(scope).root, storeKey(scope).path, 0, nullptr, 0, WRITE_DAC, nullptr, &key,
                        nullptr))
        return false;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    EXPLICIT_ACCESSA entry = {};
    entry.grfAccessPermissions = readOnly ? (KEY_READ | WRITE_DAC) : KEY_ALL_ACCESS;
    entry.grfAccessMode = SET_ACCESS;
    // The entry covers this key and is not passed down to its subkeys.
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    PACL acl = nullptr;
    // With no earlier list given, the new one holds this single entry and replaces whatever the
    // key had.
    SetEntriesInAclA(1, &entry, nullptr, &acl);
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    // The descriptor keeps a pointer to the list instead of a copy, so the list may be freed only
    // after the key's security has been set.
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    bool ok = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
    LocalFree(acl);
    FreeSid(everyone);
    RegCloseKey(key);
    return ok;
}

}  // namespace

bool denyChangesToStoredSettings(Scope scope) {
    // Wine enforces an access list against writes but lets every deletion
    // through. A key that holds a subkey is one the registry itself refuses
    // to delete, with the same error 5 Windows gives a standard user.
    storeSubkey("held-by-an-administrator", scope);
    if (!setKeyDacl(scope, true)) return false;
    // Only a real refusal counts: try a write the way the program does, and
    // a delete.
    const StoreKey& where = storeKey(scope);
    HKEY key;
    LONG status = RegCreateKeyExA(where.root, where.path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    // The refusal may come when the key is opened or when the value is set. If both succeed, the
    // key is not protected and the answer is false.
    if (status == ERROR_SUCCESS) {
        const char probe[] = "x";
        status = RegSetValueExA(key, "WriteProbe", 0, REG_SZ, reinterpret_cast<const BYTE*>(probe), 2);
        RegCloseKey(key);
        if (status == ERROR_SUCCESS) return false;
    }
    HKEY parent = where.root;
    // The delete goes through the parent key by name. Where the parent is the root itself, the
    // predefined handle serves, and it is not closed below.
    if (*where.parent && RegOpenKeyExA(where.root, where.parent, 0, KEY_READ, &parent)) return false;
    status = RegDeleteKeyA(parent, where.name);
    if (parent != where.root) RegCloseKey(parent);
    // Error 5 alone counts as a refusal; a deletion that went through or failed for another reason
    // gives false.
    return status == ERROR_ACCESS_DENIED;
}

void allowChangesToStoredSettings(Scope scope) {
    HKEY key;
    // setKeyDacl would create a missing key, so its existence is checked first and absent settings
    // stay absent.
    if (RegOpenKeyExA(storeKey(scope).root, storeKey(scope).path, 0, KEY_READ, &key)) return;
    RegCloseKey(key);
    setKeyDacl(scope, false);
}

namespace {

std::vector<char> versionBlock() {
    // The null module means the running executable, so the version read is the one linked into the
    // test program.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16) /* RT_VERSION */);
    if (!found) return {};
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    DWORD size = SizeofResource(nullptr, found);
    // VerQueryValue may write into the block, so it works on a copy.
    std::vector<char> block(data, data + size);
    // The added half leaves room behind the resource for text that VerQueryValueA converts to
    // narrow characters.
    block.resize(size * 2);
    return block;
}

std::string versionText(DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) +
           "." + std::to_string(LOWORD(low));
}

VS_FIXEDFILEINFO fixedInfo() {
    std::vector<char> block = versionBlock();
    void* value = nullptr;
    UINT length = 0;
    if (block.empty() || !VerQueryValueA(block.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return VS_FIXEDFILEINFO{};
    return *static_cast<VS_FIXEDFILEINFO*>(value);
}

}  // namespace

std::string versionString(const std::string& name) {
    std::vector<char> block = versionBlock();
    void* value = nullptr;
    UINT length = 0;
    // Looks in this one string table; a name absent from it gives an empty string.
    std::string path = "\\StringFileInfo\\040904B0\\" + name;
    if (block.empty() || !VerQueryValueA(block.data(), path.c_str(), &value, &length)) return std::string();
    return static_cast<const char*>(value);
}

std::string fixedFileVersion() {
    VS_FIXEDFILEINFO info = fixedInfo();
    return versionText(info.dwFileVersionMS, info.dwFileVersionLS);
}

std::string fixedProductVersion() {
    VS_FIXEDFILEINFO info = fixedInfo();
    return versionText(info.dwProductVersionMS, info.dwProductVersionLS);
}

std::string widePathForm(const std::string& path) {
    std::vector<WCHAR> wide = widePath(path);
    // An empty result has no terminating zero to stop at, so it is not handed to utf8.
    return wide.empty() ? std::string() : utf8(wide.data());
}

std::string manifestText() {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
    if (!found) return std::string();
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    // The resource is not zero-terminated, so its length comes from SizeofResource.
    return data ? std::string(data, SizeofResource(nullptr, found)) : std::string();
}

bool windowHasIcons() {
    return SendMessageA(mainWindow, WM_GETICON, ICON_BIG, 0) != 0 && SendMessageA(mainWindow, WM_GETICON, ICON_SMALL, 0) != 0;
}

int windowIconSize(bool big) {
    HICON icon = reinterpret_cast<HICON>(SendMessageA(mainWindow, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
    ICONINFO info;
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP colour = {};
    // A monochrome icon has no colour bitmap, so its mask is measured; the width is the same.
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof colour, &colour);
    // GetIconInfo makes new bitmaps for the caller, who must delete them or they leak with each
    // call.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return colour.bmWidth;
}

void setFileAttributes(const std::string& windowsPath, bool hidden, bool system) {
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is replaced, not combined. The call
    // sets the whole group of attributes, so a read-only mark is dropped as well.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (hidden || system) attributes = (hidden ? FILE_ATTRIBUTE_HIDDEN : 0) | (system ? FILE_ATTRIBUTE_SYSTEM : 0);
    SetFileAttributesA(windowsPath.c_str(), attributes);
}

}  // namespace driver
