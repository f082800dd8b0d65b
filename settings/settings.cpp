// settings/: the saved settings in the registry.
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

}  // namespace

SettingsLocation& settingsLocation() {
    static SettingsLocation location{HKEY_CLASSES_ROOT, "pixmere"};
    return location;
}

const std::vector<SettingRow>& settingRows() { return kSettingRows; }

const SettingRow& settingRowNamed(const std::string& name) {
    for (const SettingRow& row : kSettingRows)
        if (name == row.name) return row;
    return kSettingRows[0];
}

std::string readSavedSetting(const SettingRow& row) {
    const SettingsLocation& location = settingsLocation();
    return readSetting(location.root, location.keyPath, row.name, row.defaultText);
}

bool writeSavedSettings(const std::function<std::string(const SettingRow&)>& textOf) {
    const SettingsLocation& location = settingsLocation();
    bool allWritten = true;
    for (int index : kSaveOrder) {
        const SettingRow& row = kSettingRows[index];
        allWritten = writeSetting(location.root, location.keyPath, row.name, textOf(row)) && allWritten;
    }
    return allWritten;
}

bool removeSavedSettings() {
    const SettingsLocation& location = settingsLocation();
    return deleteSettingsKey(location.root, location.keyPath);
}
