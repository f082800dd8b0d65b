// The table of saved values and where they live (the user's key, or the
// machine-wide one while the user has none). Filling the window from them is
// ui/settings_form's.
#include "settings/settings.h"

#include "settings/registry_store.h"
#include "resources/control_ids.h"

namespace {

// In load order.
const std::vector<SettingRow> kSettingRows = {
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

// The user's key hides the machine-wide one whenever it exists, even when
// it lacks a value: then that value takes its default, as through
// HKEY_CLASSES_ROOT on Windows.
const SettingsKey& keyToRead() {
    const SettingsLocation& location = settingsLocation();
    return settingsKeyExists(location.user.root, location.user.keyPath) ? location.user : location.machineWide;
}

}  // namespace

SettingsLocation& settingsLocation() {
    static SettingsLocation location{{HKEY_CURRENT_USER, "Software\\Classes\\pixmere"}, {HKEY_CLASSES_ROOT, "pixmere"}};
    return location;
}

const std::vector<SettingRow>& settingRows() { return kSettingRows; }

const SettingRow& settingRowNamed(const std::string& name) {
    for (const SettingRow& row : kSettingRows)
        if (name == row.name) return row;
    return kSettingRows[0];
}

std::string readSavedSetting(const SettingRow& row) {
    const SettingsKey& key = keyToRead();
    return readSetting(key.root, key.keyPath, row.name, row.defaultText);
}

bool writeSavedSettings(const std::function<std::string(const SettingRow&)>& textOf) {
    const SettingsKey& key = settingsLocation().user;
    bool allWritten = true;
    for (int index : kSaveOrder) {
        const SettingRow& row = kSettingRows[index];
        allWritten = writeSetting(key.root, key.keyPath, row.name, textOf(row)) && allWritten;
    }
    return allWritten;
}

SettingsRemoval removeSavedSettings() {
    const SettingsLocation& location = settingsLocation();
    // The user's key first: on Windows a delete through HKEY_CLASSES_ROOT
    // reaches the machine-wide key only once the user's is gone.
    if (deleteSettingsKey(location.user.root, location.user.keyPath) != ERROR_SUCCESS) return SettingsRemoval::Failed;
    // A standard user may not delete the machine-wide key.
    if (deleteSettingsKey(location.machineWide.root, location.machineWide.keyPath) != ERROR_SUCCESS)
        return SettingsRemoval::MachineWideRemains;
    return SettingsRemoval::Removed;
}
