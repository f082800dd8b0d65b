// The window's side of the saved settings: the controls filled from them,
// read into them, and the values removed. Where they are stored is
// settings/'s.
#include "ui/settings_form.h"

#include <commctrl.h>

#include <string>

#include "rules/conversion_options.h"
#include "rules/text_rules.h"
#include "settings/settings.h"
#include "ui/control_access.h"
#include "resources/control_ids.h"
#include "ui/message_box.h"
#include "ui/window_texts.h"

namespace {

// Moves the saved settings between their store and the main window. Loading takes three calls: one
// fills the text fields and check boxes row by row, the other two set the format buttons and the
// quality trackbar. Saving runs the other way, through a callback that turns a row into text. The
// output format travels through the shared conversionOptions, which loading sets and saving reads.
struct FormatButton {
    const char* text;
    int buttonId;
    OutputFormat format;
};

const FormatButton kFormatButtons[] = {
    {"0", IDC_FORMAT_UNCHANGED, Unchanged},
    {"1", IDC_FORMAT_GIF, Gif},
    {"2", IDC_FORMAT_JPEG, Jpeg},
};

// The format comes from conversionOptions, not from the radio buttons, so a change of button must
// reach that option before a save.
std::string shownText(HWND window, const SettingRow& row) {
    switch (row.kind) {
        case SettingKind::Text: return controlText(window, row.controlId);
        case SettingKind::Check: return decimalText(checkState(window, row.controlId));
        case SettingKind::Format: return decimalText(conversionOptions.outputFormat);
        case SettingKind::Quality:
            return decimalText(SendDlgItemMessageA(window, row.controlId, TBM_GETPOS, 0, 0));
    }
    return std::string();
}

}  // namespace

void loadSettings(HWND window) {
    // Format and Quality rows fall through both tests here; their own loaders handle them.
    for (const SettingRow& row : settingRows()) {
        if (row.kind == SettingKind::Text) {
            setControlText(window, row.controlId, readSavedSetting(row));
        } else if (row.kind == SettingKind::Check) {
            // A two-state box cannot show other numbers: any non-zero state
            // checks it, as a non-zero flag means "set" everywhere else.
            int state = roundHalfEven(readNumber(readSavedSetting(row)));
            SendDlgItemMessageA(window, row.controlId, BM_SETCHECK, state != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void loadFileFormatSetting(HWND window) {
    std::string text = readSavedSetting(settingRowNamed("FileFormat"));
    for (const FormatButton& button : kFormatButtons) {
        if (text == button.text) {
            // Unchecks every button with an id between the two bounds, so the GIF id must lie
            // between the others.
            CheckRadioButton(window, IDC_FORMAT_UNCHANGED, IDC_FORMAT_JPEG, button.buttonId);
            // Checking a button this way sends no click notification, so the option is set here.
            conversionOptions.outputFormat = button.format;
        }
    }
}

void loadImageQualitySetting(HWND window) {
    int position = roundHalfEven(readNumber(readSavedSetting(settingRowNamed("ImageQuality"))));
    // The trackbar clamps a position outside its range to the nearest end.
    SendDlgItemMessageA(window, IDC_QUALITY_SLIDER, TBM_SETPOS, TRUE, position);
}

void saveSettings(HWND window) {
    if (writeSavedSettings([window](const SettingRow& row) { return shownText(window, row); }))
        showInformation(windowText(WindowText::SettingsSaved));
    else
        showWarning(windowText(WindowText::SettingsNotSaved));
}

// Controls and conversionOptions keep their values, so a later save writes them back.
void removeSettings(HWND) {
    switch (removeSavedSettings()) {
        case SettingsRemoval::Removed: showInformation(windowText(WindowText::SettingsRemoved)); break;
        case SettingsRemoval::Failed: showWarning(windowText(WindowText::SettingsNotRemoved)); break;
        case SettingsRemoval::MachineWideRemains:
            showWarning(windowText(WindowText::MachineWideSettingsRemain));
            break;
    }
}
