#include "settings/settings.h"

#include <commctrl.h>

#include "convert/conversion_options.h"
#include "convert/text_rules.h"
#include "settings/registry_store.h"
#include "ui/control_access.h"
#include "ui/control_ids.h"
#include "ui/message_box.h"

namespace {

enum class SettingKind { Text, Check, Format, Quality };

struct SettingRow {
    const char* name;
    const char* defaultText;
    int controlId;
    SettingKind kind;
};

// In load order.
const SettingRow kSettingRows[] = {
    {"Source", "", IDC_SOURCE_EDIT, SettingKind::Text},
    {"Destination", "", IDC_DEST_EDIT, SettingKind::Text},
    {"Height", "240", IDC_HEIGHT_EDIT, SettingKind::Text},
    {"Width", "320", IDC_WIDTH_EDIT, SettingKind::Text},
    {"AspectRatio", "1", IDC_KEEP_ASPECT, SettingKind::Check},
    {"LowerCase", "1", IDC_LOWER_CASE, SettingKind::Check},
    {"WhiteSpace", "1", IDC_UNDERSCORES, SettingKind::Check},
    {"NamingConvention", "0", IDC_NAMING, SettingKind::Check},
    {"Part1", "", IDC_PART1_EDIT, SettingKind::Text},
    {"Part2", "", IDC_PART2_EDIT, SettingKind::Text},
    {"Part3", "", IDC_PART3_EDIT, SettingKind::Text},
    {"FileFormat", "0", 0, SettingKind::Format},
    {"ImageQuality", "3", IDC_QUALITY_SLIDER, SettingKind::Quality},
};

// Width is written before height, unlike the load order.
const int kSaveOrder[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};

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

std::string readRow(const SettingRow& row) {
    const SettingsLocation& location = settingsLocation();
    return readSetting(location.root, location.keyPath, row.name, row.defaultText);
}

const SettingRow& rowNamed(const std::string& name) {
    for (const SettingRow& row : kSettingRows)
        if (name == row.name) return row;
    return kSettingRows[0];
}

std::string savedText(HWND window, const SettingRow& row) {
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

SettingsLocation& settingsLocation() {
    static SettingsLocation location{HKEY_CLASSES_ROOT, "pixmere"};
    return location;
}

void loadSettings(HWND window) {
    for (const SettingRow& row : kSettingRows) {
        if (row.kind == SettingKind::Text) {
            setControlText(window, row.controlId, readRow(row));
        } else if (row.kind == SettingKind::Check) {
            // A two-state box cannot show other numbers: any non-zero state
            // checks it, as a non-zero flag means "set" everywhere else.
            int state = roundHalfEven(readNumber(readRow(row)));
            SendDlgItemMessageA(window, row.controlId, BM_SETCHECK, state != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void loadFileFormatSetting(HWND window) {
    std::string text = readRow(rowNamed("FileFormat"));
    for (const FormatButton& button : kFormatButtons) {
        if (text == button.text) {
            CheckRadioButton(window, IDC_FORMAT_UNCHANGED, IDC_FORMAT_JPEG, button.buttonId);
            conversionOptions.outputFormat = button.format;
        }
    }
}

void loadImageQualitySetting(HWND window) {
    int position = roundHalfEven(readNumber(readRow(rowNamed("ImageQuality"))));
    SendDlgItemMessageA(window, IDC_QUALITY_SLIDER, TBM_SETPOS, TRUE, position);
}

void saveSettings(HWND window) {
    const SettingsLocation& location = settingsLocation();
    bool allWritten = true;
    for (int index : kSaveOrder) {
        const SettingRow& row = kSettingRows[index];
        allWritten = writeSetting(location.root, location.keyPath, row.name, savedText(window, row)) && allWritten;
    }
    if (allWritten)
        showInformation("Settings are saved!");
    else
        showWarning("Settings could not be saved!");
}

void removeSettings(HWND) {
    const SettingsLocation& location = settingsLocation();
    if (deleteSettingsKey(location.root, location.keyPath))
        showInformation("Settings are removed!");
    else
        showWarning("Settings could not be removed!");
}
