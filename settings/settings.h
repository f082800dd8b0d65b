// settings/: the saved settings in the registry.
#pragma once
// The thirteen saved options of the main window, under HKEY_CLASSES_ROOT:
// which value goes with which control, and reading, writing and removing
// them. The window's side (filling and reading the controls, the messages)
// is in ui/settings_form.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Where the options live. Tests may point it elsewhere; the program never does.
struct SettingsLocation {
    HKEY root;
    std::string keyPath;
};
SettingsLocation& settingsLocation();

enum class SettingKind { Text, Check, Format, Quality };

struct SettingRow {
    const char* name;
    const char* defaultText;
    int controlId;  // 0 for FileFormat, which three buttons show
    SettingKind kind;
};

// The thirteen rows, in load order.
const std::vector<SettingRow>& settingRows();

// The row of that value name.
const SettingRow& settingRowNamed(const std::string& name);

// The saved text of the row, or its default when it cannot be read.
std::string readSavedSetting(const SettingRow& row);

// Writes every row's text (textOf) in save order, Width before Height.
// False when any write failed.
bool writeSavedSettings(const std::function<std::string(const SettingRow&)>& textOf);

// Deletes the key; false when it exists and could not be deleted.
bool removeSavedSettings();
