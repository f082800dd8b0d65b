#pragma once
// Drives the real main window in this process, for tests that cannot include
// <windows.h>: plain C++ in, plain C++ out. One window at a time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace driver {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
};

struct HandlerCall {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// Message numbers the tests look for.
enum Message : unsigned {
    kInitDialog = 0x0110, kSize = 0x0005, kActivate = 0x0006, kCommand = 0x0111,
    kClose = 0x0010, kDestroy = 0x0002, kNcDestroy = 0x0082,
};

// Creates the main window. With realHandler the program's event handler gets
// every message after the recorder has seen it; without, the window keeps the
// unfilled state it has before the handler fills it.
void openMainWindow(bool realHandler = true);
bool windowExists();
// Handles queued messages (as the program's loop does) for about `milliseconds`.
void pump(int milliseconds = 50);
// The program's own modal loop until the window is gone; its result.
int runLoopUntilClosed();
void closeIfOpen();
// Posts WM_SYSCOMMAND SC_CLOSE, as the close box does.
void postSystemClose();
std::vector<HandlerCall> handlerCalls();

// Controls, by identifier.
struct ControlInfo {
    int id;
    std::string className;
    std::string caption;
    unsigned long style;
    unsigned long exStyle;
    Rect rect;  // client coordinates of the main window
};
std::vector<ControlInfo> childControlsInZOrder();
Rect mapDialogUnits(int x, int y, int width, int height);
// The face name of the font the window's controls draw with.
std::string controlFontFace(int id);
// A control's caption as its own font draws it on one line, and the room its
// client area leaves for the text (for a check box or option button, what the
// box and its gap leave), both in pixels.
struct CaptionFit {
    int textWidth = 0;
    int textHeight = 0;
    int roomWidth = 0;
    int roomHeight = 0;
};
CaptionFit captionFit(int id);
std::string text(int id);
void setText(int id, const std::string& text);  // WM_SETTEXT: the box notifies as after typing
bool isEnabled(int id);
int checkState(int id);
void click(int id);                 // BM_CLICK, as a mouse click
void sendCommand(int id, int code); // WM_COMMAND from the control
void sendMenuCommand(int id);       // WM_COMMAND as from the menu
int trackbarPosition();
std::pair<int, int> trackbarRange();
int focusedControlId();  // 0 when the focus is elsewhere
std::pair<int, int> selection(int id);
std::vector<int> tabOrderFrom(int id);
bool cursorIsArrow();

// Geometry of the window.
Rect windowRect();
// A control's rectangle in screen coordinates, as the display shows it.
Rect controlScreenRect(int controlId);
Rect clientRect();
Rect workArea();
int menuBarHeight();
Rect outerRectForClient(int width, int height);  // AdjustWindowRectEx without menu

// The menu bar read back.
struct MenuItem {
    std::string text;
    unsigned id;
    unsigned type;
    unsigned state;
    std::vector<MenuItem> children;
};
std::vector<MenuItem> menuBar();

// Real key input (SendInput) to the focused control of the foreground window.
// Virtual-key codes; modifiers first, e.g. {0x11, 'X'} for Ctrl+X.
void pressKeys(const std::vector<int>& keys);
void focusControl(int id);

// Message boxes and the folder picker are answered automatically while the
// driver runs; what they showed is recorded.
struct ShownBox {
    std::string caption;
    std::string text;
    bool informationIcon = false;
    bool exclamationIcon = false;
    bool hasOwner = false;
    bool mainWindowEnabled = true;  // false when the box was task-modal
};
std::vector<ShownBox> shownBoxes();
void clearShownBoxes();

struct ShownPicker {
    std::string title;
    bool sourceBrowseEnabled;
    bool destBrowseEnabled;
};
// The picker answers with this folder, or cancels when it is empty.
void setPickerAnswer(const std::string& folder);
std::vector<ShownPicker> shownPickers();

// convertImage as the batch run calls it, observed.
struct ConversionCall {
    std::string convertCaption;
    bool convertEnabled;
    bool sourceBrowseEnabled;
    int height, width;
    std::string sourcePath, destinationPath;
};
void observeConversions();
// Runs before each observed conversion, with its index from 0 and its source.
void setBeforeConversion(void (*hook)(std::size_t index, const std::string& sourcePath));
std::vector<ConversionCall> conversionCalls();

// Another Pixmere process (the real program started by a test): waits up to
// the time for its window, then presses its Convert button. False when no
// such window appeared.
bool pressConvertInOtherPixmere(int timeoutMilliseconds);
// The Wine id of a running process other than this one (0 when none).
unsigned long otherLiveProcessId();
// This process's Wine id.
unsigned long ownProcessId();

// From now on, every folder listing fails with this system error once it
// has given that many names (not counting "." and ".."); a negative count
// restores the system's own listing.
void failListingsAfterNames(int names, unsigned long error);

// The saved settings: the user's key (HKEY_CURRENT_USER\Software\Classes\pixmere,
// where the program saves) or the machine-wide one
// (HKEY_CLASSES_ROOT\pixmere, where an earlier version or an administrator
// kept them). Wine does not merge the two as Windows does, so each is
// reached by its own path.
enum class Scope { User, MachineWide };
// Both keys, with any access rule a test put on them.
void removeStoredSettings();
void storeSetting(const std::string& name, const std::string& text, Scope scope = Scope::User);
void storeRawSetting(const std::string& name, unsigned long type, const std::vector<unsigned char>& data,
                     Scope scope = Scope::User);
std::optional<std::string> storedSetting(const std::string& name, Scope scope = Scope::User);  // REG_SZ text, or none
bool settingsKeyExists(Scope scope);
std::vector<std::string> storedValueNames(Scope scope = Scope::User);
// A value's text as the registry holds it (UTF-16), given and returned as
// UTF-8 whatever the code page: what any program, old or new, wrote or reads.
void storeSettingAsUnicode(const std::string& name, const std::string& utf8Text, Scope scope = Scope::User);
std::optional<std::string> storedSettingAsUnicode(const std::string& name, Scope scope = Scope::User);
void storeSubkey(const std::string& name, Scope scope = Scope::User);
// The program's own store operations under HKEY_CLASSES_ROOT, with any key path.
bool writeSettingAt(const std::string& keyPath, const std::string& name, const std::string& text);
std::string readSettingAt(const std::string& keyPath, const std::string& name, const std::string& defaultText);
// Makes the key refuse new values (an access list that lets everyone only
// read it) and its own deletion (a subkey, since Wine ignores the access
// list for deletions), as a standard user's desktop refuses the
// machine-wide key. The refusals are the registry's own: false unless both
// are enforced, checked by trying.
bool denyChangesToStoredSettings(Scope scope = Scope::User);
void allowChangesToStoredSettings(Scope scope = Scope::User);

// This program's version resource: a "StringFileInfo" value of language
// 0409 / code page 04B0, and the fixed file and product versions "a.b.c.d".
std::string versionString(const std::string& name);
std::string fixedFileVersion();
std::string fixedProductVersion();
// The form the program hands a path to the wide file calls, as UTF-8.
std::string widePathForm(const std::string& path);

// This program's manifest (resource 1 of type 24) as text.
std::string manifestText();
// The main window's big and small icons are set.
bool windowHasIcons();
// The width in pixels of the window's big or small icon; 0 when it has none.
int windowIconSize(bool big);

// Posts a real drop (WM_DROPFILES with a DROPFILES block of wide paths in
// global memory, as Explorer's and Wine's drag and drop make it) at the
// centre of the control, in the main window's client coordinates; the
// window handles it at the next pump.
void postDrop(const std::vector<std::string>& windowsPaths, int controlId);
// Makes a shell shortcut (.lnk) at shortcutPath pointing to targetPath.
bool makeShortcut(const std::string& shortcutPath, const std::string& targetPath);
// Whether the main window accepts dropped files (WS_EX_ACCEPTFILES).
bool acceptsDrops();

// Sets a file's Windows attributes (hidden, system).
void setFileAttributes(const std::string& windowsPath, bool hidden, bool system);

}  // namespace driver
