// The menus and the accelerator table, built from tables of rows.
#include "ui/main_menu.h"

#include <cstddef>

#include "resources/control_ids.h"

namespace {

enum class MenuLevel { Bar, Popup };

struct MenuRow {
    MenuLevel level;  // a Bar row opens the popup that the following Popup rows fill
    const char* text;  // "-" makes a separator
    int id;
};

const MenuRow kMenu[] = {
    {MenuLevel::Bar, "&File", 0},
    {MenuLevel::Popup, "&Save Settings\tCtrl+S", IDM_SAVE_SETTINGS},
    {MenuLevel::Popup, "&Remove Settings", IDM_REMOVE_SETTINGS},
    {MenuLevel::Popup, "-", 0},
    {MenuLevel::Popup, "E&xit\tCtrl+X", IDM_EXIT},
    {MenuLevel::Bar, "&Help", 0},
    {MenuLevel::Popup, "&About ...\tF1", IDM_ABOUT},
};

const ACCEL kAccelerators[] = {
    {FVIRTKEY | FNOINVERT | FCONTROL, 'X', IDM_EXIT},
    {FVIRTKEY | FNOINVERT | FCONTROL, 'S', IDM_SAVE_SETTINGS},
    {FVIRTKEY | FNOINVERT, VK_F1, IDM_ABOUT},
};

void appendItem(HMENU menu, const char* text, int id, HMENU popup) {
    bool separator = text[0] == '-' && text[1] == '\0';
    MENUITEMINFOA item = {};
    // The size without hbmpItem: the classic item record that the MIIM_TYPE
    // mask belongs to (44 bytes in a 32-bit build).
    item.cbSize = offsetof(MENUITEMINFOA, hbmpItem);
    item.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE | MIIM_DATA;
    item.fType = separator ? MFT_SEPARATOR : MFT_STRING;
    item.fState = 0;
    item.wID = separator ? 0 : id;
    item.hSubMenu = popup;
    item.dwItemData = 0;
    item.dwTypeData = separator ? nullptr : const_cast<char*>(text);
    InsertMenuItemA(menu, GetMenuItemCount(menu), TRUE, &item);
}

}  // namespace

HMENU buildMainMenu(HWND window) {
    HMENU bar = CreateMenu();
    HMENU popup = nullptr;
    for (const MenuRow& row : kMenu) {
        if (row.level == MenuLevel::Bar) {
            popup = CreatePopupMenu();
            appendItem(bar, row.text, 0, popup);
        } else {
            appendItem(popup, row.text, row.id, nullptr);
        }
    }
    SetMenu(window, bar);
    return bar;
}

HACCEL buildAccelerators(HWND) {
    return CreateAcceleratorTableA(const_cast<ACCEL*>(kAccelerators), sizeof(kAccelerators) / sizeof(kAccelerators[0]));
}
