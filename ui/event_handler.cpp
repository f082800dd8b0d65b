// The command table: one small function per menu item, button and box.
// The work each does lives below ui/.
#include "ui/event_handler.h"

#include <commctrl.h>

#include <string>

#include "rules/conversion_options.h"
#include "rules/text_rules.h"
#include "ui/control_access.h"
#include "resources/control_ids.h"
#include "ui/convert_command.h"
#include "ui/drop_gate.h"
#include "ui/dropped_folder.h"
#include "ui/folder_picker.h"
#include "ui/message_box.h"
#include "ui/settings_form.h"
#include "ui/window_texts.h"

namespace {

const int kPrefixBoxes[] = {IDC_PART1_EDIT, IDC_PART2_EDIT, IDC_PART3_EDIT};

// The prefix boxes follow the naming check box. Their text stays when they are disabled, and
// runBatch reads it only while useNamingConvention is set.
void enablePrefixBoxes(HWND window, bool enabled) {
    for (int id : kPrefixBoxes) enableControl(window, id, enabled);
}

// A folder picked or dropped goes into its box as if typed there; nothing
// is saved until the user saves the settings.
void takeFolder(HWND window, int ownBox, int otherBox, const std::string& picked) {
    std::string other = controlText(window, otherBox);
    // An empty pick, which is what a cancelled picker returns, is let past this test: with the
    // other box empty too, the two would compare equal and bring up the same-folder warning.
    if (!picked.empty() && picked == other) {
        showWarning(windowText(WindowText::SameFolders));
    } else {
        setControlText(window, ownBox, picked);
        // Both boxes must hold text. An empty pick therefore clears its own box and turns Convert
        // off.
        enableControl(window, IDC_CONVERT, !picked.empty() && !other.empty());
    }
}

void browse(HWND window, int browseButton, int ownBox, int otherBox, const char* title) {
    // The picker is given no owner, so the main window stays enabled behind it; this keeps the
    // same button from being clicked again until the picker returns.
    enableControl(window, browseButton, false);
    std::string picked = pickFolder(nullptr, title);
    takeFolder(window, ownBox, otherBox, picked);
    enableControl(window, browseButton, true);
    focusControl(window, IDC_CONVERT);
}

// A folder dragged onto the window (from Explorer, or a Linux file manager
// through Wine): the destination row takes it as the destination, the rest
// of the window as the source. A drop made during a run, or while a modal
// window was up, changes nothing.
void takeDrop(HWND window, HDROP drop) {
    POINT point = {};
    DragQueryPoint(drop, &point);
    // The test uses the time the drop was posted, not the time it is handled, so a drop that
    // waited in the queue during a run is still turned away.
    std::string folder = dropsOpenFor(GetMessageTime()) ? droppedFolder(drop) : std::string();
    // Frees the drop's memory whether or not the drop is taken. The point and the path have to be
    // read before this, as the handle is dead afterwards.
    DragFinish(drop);
    if (folder.empty()) return;
    int box = dropTargetBox(window, point);
    takeFolder(window, box, box == IDC_DEST_EDIT ? IDC_SOURCE_EDIT : IDC_DEST_EDIT, folder);
}

void browseSource(HWND window, int) {
    browse(window, IDC_SOURCE_BROWSE, IDC_SOURCE_EDIT, IDC_DEST_EDIT, "Select Source Folder");
}

void browseDestination(HWND window, int) {
    browse(window, IDC_DEST_BROWSE, IDC_DEST_EDIT, IDC_SOURCE_EDIT, "Select Destination Folder");
}

// Out-of-range sizes are only marked here; Convert refuses them.
void checkSizeBox(HWND window, int id) {
    double value = readNumber(controlText(window, id));
    if (value >= 1 && value <= kMaxTargetDimension) return;
    // Selecting the text lets the next key typed replace it: a box holding 0 is selected, one
    // holding 1 is left alone.
    SendDlgItemMessageA(window, id, EM_SETSEL, 0, 99);
}

void toggleKeepAspect(HWND window, int) {
    // With the aspect ratio kept the height box is locked, but runBatch still reads it and
    // requires its number to be in range.
    bool checked = checkState(window, IDC_KEEP_ASPECT) == BST_CHECKED;
    enableControl(window, IDC_HEIGHT_EDIT, !checked);
    conversionOptions.keepAspectRatio = checked ? 1 : 0;
}

void toggleUnderscores(HWND window, int) {
    conversionOptions.underscoreWhitespace = checkState(window, IDC_UNDERSCORES) == BST_CHECKED ? 1 : 0;
}

void toggleNaming(HWND window, int) {
    bool unchecked = checkState(window, IDC_NAMING) == BST_UNCHECKED;
    enablePrefixBoxes(window, !unchecked);
    conversionOptions.useNamingConvention = unchecked ? 0 : 1;
}

void selectFormat(HWND, int id) {
    // One action serves all three radio buttons; an identifier that is neither GIF nor JPEG means
    // Unchanged.
    conversionOptions.outputFormat = id == IDC_FORMAT_GIF ? Gif : id == IDC_FORMAT_JPEG ? Jpeg : Unchanged;
}

void save(HWND window, int) { saveSettings(window); }
void remove(HWND window, int) { removeSettings(window); }
void about(HWND, int) { showInformation(windowText(WindowText::About)); }
void convert(HWND window, int) { runBatch(window); }

// Nothing is saved on the way out: the window closes as by its close box.
void exitProgram(HWND window, int) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Any runs the action on every notification the control sends; ClickOrAccelerator holds back those
// that open a picker or start a run.
enum class Codes { Any, ClickOrAccelerator };

struct CommandRow {
    int id;
    Codes codes;
    void (*action)(HWND window, int id);
};

// The lower-case box, the prefix boxes and the quality slider need no row, because runBatch reads
// them when a run starts.
const CommandRow kCommands[] = {
    {IDM_SAVE_SETTINGS, Codes::Any, save},
    {IDM_REMOVE_SETTINGS, Codes::Any, remove},
    {IDM_EXIT, Codes::Any, exitProgram},
    {IDM_ABOUT, Codes::Any, about},
    {IDC_SOURCE_BROWSE, Codes::ClickOrAccelerator, browseSource},
    {IDC_DEST_BROWSE, Codes::ClickOrAccelerator, browseDestination},
    {IDC_HEIGHT_EDIT, Codes::Any, checkSizeBox},
    {IDC_WIDTH_EDIT, Codes::Any, checkSizeBox},
    {IDC_KEEP_ASPECT, Codes::Any, toggleKeepAspect},
    {IDC_UNDERSCORES, Codes::Any, toggleUnderscores},
    {IDC_NAMING, Codes::Any, toggleNaming},
    {IDC_FORMAT_UNCHANGED, Codes::Any, selectFormat},
    {IDC_FORMAT_GIF, Codes::Any, selectFormat},
    {IDC_FORMAT_JPEG, Codes::Any, selectFormat},
    {IDC_CONVERT, Codes::ClickOrAccelerator, convert},
};

void handleCommand(HWND window, int id, int code) {
    for (const CommandRow& row : kCommands) {
        if (row.id != id) continue;
        // Code 0 is a button click or a menu choice, 1 an accelerator key.
        if (row.codes == Codes::Any || code == 0 || code == 1) row.action(window, id);
        return;
    }
}

}  // namespace

// createMainWindow calls the handler directly, before mainDialogProc forwards messages to it.
// Notifications sent while the controls are being filled do not reach the command table, so the
// option fields are set here by hand.
void initMainWindow(HWND window) {
    loadSettings(window);
    SendDlgItemMessageA(window, IDC_FORMAT_UNCHANGED, BM_SETCHECK, BST_CHECKED, 0);
    // Only a checked box writes its field here; an unchecked one leaves the field as it was.
    if (checkState(window, IDC_KEEP_ASPECT) == BST_CHECKED) {
        enableControl(window, IDC_HEIGHT_EDIT, false);
        conversionOptions.keepAspectRatio = 1;
    }
    if (checkState(window, IDC_UNDERSCORES) == BST_CHECKED) conversionOptions.underscoreWhitespace = 1;
    if (checkState(window, IDC_NAMING) == BST_CHECKED)
        conversionOptions.useNamingConvention = 1;
    else
        enablePrefixBoxes(window, false);
    loadFileFormatSetting(window);
    // The range goes in before the saved position, since a trackbar holds its position within its
    // range, here 1 to 5.
    SendDlgItemMessageA(window, IDC_QUALITY_SLIDER, TBM_SETRANGE, TRUE, MAKELPARAM(1, 5));
    loadImageQualitySetting(window);
    if (controlText(window, IDC_SOURCE_EDIT).empty() && controlText(window, IDC_DEST_EDIT).empty())
        enableControl(window, IDC_CONVERT, false);
    focusControl(window, IDC_CONVERT);
}

INT_PTR handleMainWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        initMainWindow(window);
    else if (message == WM_COMMAND)
        handleCommand(window, LOWORD(wParam), HIWORD(wParam));
    else if (message == WM_DROPFILES)
        takeDrop(window, reinterpret_cast<HDROP>(wParam));
    // A nonzero result would make mainDialogProc return early and skip its own work, such as
    // closing the window on SC_CLOSE.
    return 0;
}
