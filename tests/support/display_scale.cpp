// The Win32 side of the display-scale checks.
#include "support/display_scale.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "resources/control_ids.h"
#include "resources/resource_ids.h"
#include "support/utf16_text.h"

namespace scale {
namespace {

// Measures the running program's window from outside and works out what the dialog font and the
// system metrics call for at the current DPI, so that the two can be compared. The font
// measurements share one pattern: take the screen DC, select the dialog font, measure, and select
// the previous font back before the owners let go. The manifest and icon readers go through
// resourcesOf, whose result keeps the file mapped while the bytes are copied out.
struct DcReleaser {
    void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcReleaser>;
// GDI does not delete a font that is still selected into a DC, so the previous object must be
// selected back before a Font goes out of scope.
struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;
struct ModuleFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// The font a DS_SETFONT dialog of "MS Sans Serif" 8 gets at this DPI.
Font dialogFont() {
    ScreenDc dc(GetDC(nullptr));
    // A negative height asks for the character height without internal leading. MulDiv rounds to
    // nearest: 8 points give -11 at 96 DPI and -16 at 144.
    int height = -MulDiv(8, GetDeviceCaps(dc.get(), LOGPIXELSY), 72);
    return Font(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));
}

std::string windowText(HWND window) {
    // The text is asked for by message because GetWindowText does not fetch a control's text from
    // another process. The buffer has one extra zeroed element for the terminator.
    LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::vector<WCHAR> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, 0);
    SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return utf8(text.data());
}

BOOL CALLBACK findProgramWindow(HWND window, LPARAM found) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Passes over this process's own windows, hidden ones and those without a Convert control;
    // TRUE goes on to the next window, FALSE ends the search at the first match.
    if (owner == GetCurrentProcessId() || !IsWindowVisible(window) || !GetDlgItem(window, IDC_CONVERT)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND programWindowHandle() {
    HWND found = nullptr;
    // The return value is no use here, since EnumWindows also returns FALSE when the callback
    // stops it; a null handle means no match.
    EnumWindows(findProgramWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The program file's resources: a PE file mapped as data. Wine cannot map
// a Winelib program (an ELF .exe.so) that way; every test program links the
// very resources the Winelib program is linked with (pixmere.res), so for
// that program they are read from this module.
struct Resources {
    Module file;
    bool ownModule = false;
    HMODULE handle() const { return file ? file.get() : nullptr; }
    // Test this and not handle(): a null handle is valid with ownModule, as FindResource then
    // searches the running test program.
    explicit operator bool() const { return file || ownModule; }
};

Resources resourcesOf(const std::string& programPath) {
    Resources resources;
    // The size check keeps the subtraction from wrapping round on short paths.
    bool winelib = programPath.size() > 7 && programPath.compare(programPath.size() - 7, 7, ".exe.so") == 0;
    if (winelib)
        resources.ownModule = true;
    else
        resources.file.reset(LoadLibraryExA(programPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    return resources;
}

// A resource's bytes; empty when it is not there.
std::string resourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC found = FindResourceA(module, name, type);
    if (!found) return std::string();
    HGLOBAL loaded = LoadResource(module, found);
    const char* data = static_cast<const char*>(LockResource(loaded));
    // Copies by length, so zero bytes are kept and the result outlives the mapped file.
    return data ? std::string(data, SizeofResource(module, found)) : std::string();
}

}  // namespace

int dpi() {
    ScreenDc dc(GetDC(nullptr));
    return GetDeviceCaps(dc.get(), LOGPIXELSY);
}

BaseUnits dialogFontUnits() {
    ScreenDc dc(GetDC(nullptr));
    Font font = dialogFont();
    HGDIOBJ previous = SelectObject(dc.get(), font.get());
    TEXTMETRICA metrics;
    GetTextMetricsA(dc.get(), &metrics);
    SIZE letters;
    const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(dc.get(), kLetters, 52, &letters);
    SelectObject(dc.get(), previous);
    // Averages 52 letters with rounding: an extent of 310 gives 310 / 26 = 11, then (11 + 1) / 2 =
    // 6.
    return BaseUnits{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Dialog units are quarters of the base width and eighths of the base height. The far edges are
// mapped from the sum, not from a mapped width: with units.x 6, x 1 and width 1 give edges 2 and
// 3, where adding a mapped width would give 4.
Box mapped(BaseUnits units, int x, int y, int width, int height) {
    return Box{MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(x + width, units.x, 4),
               MulDiv(y + height, units.y, 8)};
}

Extent captionExtent(const std::string& caption) {
    ScreenDc dc(GetDC(nullptr));
    Font font = dialogFont();
    HGDIOBJ previous = SelectObject(dc.get(), font.get());
    RECT extent = {0, 0, 0, 0};
    std::vector<WCHAR> text = utf16(caption);
    // DT_CALCRECT only fills in the rectangle and draws nothing. Length -1 relies on a terminating
    // zero, and a single ampersand counts as a prefix, not as a character.
    DrawTextW(dc.get(), text.data(), -1, &extent, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc.get(), previous);
    return Extent{extent.right - extent.left, extent.bottom - extent.top};
}

int checkBoxRoom() {
    ScreenDc dc(GetDC(nullptr));
    Font font = dialogFont();
    HGDIOBJ previous = SelectObject(dc.get(), font.get());
    INT zero = 0;
    GetCharWidth32A(dc.get(), '0', '0', &zero);
    SelectObject(dc.get(), previous);
    // The 12 pixels scale with the DPI, the 1 does not: at 96 DPI with a zero 6 wide this is 12 +
    // 1 + 3 = 16.
    return 12 * GetDeviceCaps(dc.get(), LOGPIXELSY) / 96 + 1 + zero / 2;
}
int bigIconSize() { return GetSystemMetrics(SM_CXICON); }
int smallIconSize() { return GetSystemMetrics(SM_CXSMICON); }

std::vector<Control> programControls() {
    std::vector<Control> controls;
    HWND window = programWindowHandle();
    if (!window) return controls;
    // Visits direct children only, in the window's child order; without a program window the list
    // is empty.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Control control;
        control.id = GetDlgCtrlID(child);
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        control.className = className;
        control.caption = windowText(child);
        control.style = static_cast<unsigned long>(GetWindowLongA(child, GWL_STYLE));
        RECT rect;
        GetWindowRect(child, &rect);
        // Turns both corners from screen to client coordinates, so the box does not depend on
        // where the window stands.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        control.box = Box{rect.left, rect.top, rect.right, rect.bottom};
        controls.push_back(control);
    }
    return controls;
}

// In screen coordinates with the frame included; all zeros when the window is not found.
Box programWindow() {
    RECT rect = {0, 0, 0, 0};
    if (HWND window = programWindowHandle()) GetWindowRect(window, &rect);
    return Box{rect.left, rect.top, rect.right, rect.bottom};
}

std::string manifestOf(const std::string& programPath) {
    Resources module = resourcesOf(programPath);
    return module ? resourceBytes(module.handle(), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24) /* RT_MANIFEST */)
                  : std::string();
}

std::vector<IconImage> iconGroupOf(const std::string& programPath) {
    std::vector<IconImage> images;
    Resources module = resourcesOf(programPath);
    if (!module) return images;
    std::string group = resourceBytes(module.handle(), MAKEINTRESOURCEA(IDI_PIXMERE), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
    // GRPICONDIR: reserved, type, count; then 14-byte entries whose last
    // word is the RT_ICON resource's identifier.
    if (group.size() < 6) return images;
    WORD count;
    std::memcpy(&count, group.data() + 4, 2);
    // Bounded by the real size as well as the stored count: 34 bytes hold two entries even if the
    // count says three.
    for (WORD i = 0; i < count && 6 + 14 * (i + 1u) <= group.size(); ++i) {
        const unsigned char* entry = reinterpret_cast<const unsigned char*>(group.data()) + 6 + 14 * i;
        IconImage image;
        // The size is stored in one byte, where 0 stands for 256.
        image.width = entry[0] ? entry[0] : 256;
        image.height = entry[1] ? entry[1] : 256;
        image.bitCount = entry[6] | entry[7] << 8;
        WORD id = static_cast<WORD>(entry[12] | entry[13] << 8);
        std::string bytes = resourceBytes(module.handle(), MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3) /* RT_ICON */);
        // Looks for the eight-byte PNG signature; an icon resource that is not found gives empty
        // bytes and so false.
        image.png = bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
        images.push_back(image);
    }
    return images;
}

}  // namespace scale
