// The thirteen saved options of the main window: which value goes with which
// control, where they are kept, and reading, writing and removing them. The
// window's side (filling and reading the controls, the messages) is in
// ui/settings_form.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct SettingsKey {
    HKEY root;
    std::string keyPath;
};

// Where the options live. Windows keeps a key created through
// HKEY_CLASSES_ROOT under HKEY_LOCAL_MACHINE, which only an elevated
// administrator may write; the user's own HKEY_CURRENT_USER\Software\Classes
// is writable by every user, and Windows shows it inside HKEY_CLASSES_ROOT,
// hiding the machine-wide key of the same name. So the options are written
// to the user's key, and read from the machine-wide key only while the user
// has none (settings an earlier version or an administrator stored there).
// Tests may point either elsewhere; the program never does.
struct SettingsLocation {
    SettingsKey user;
    SettingsKey machineWide;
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

// The saved text of the row, or its default when it cannot be read: from the
// user's key when that exists, otherwise from the machine-wide key, as
// Windows' merged view of HKEY_CLASSES_ROOT would show it (Wine does not
// merge the two, so the choice is made here).
std::string readSavedSetting(const SettingRow& row);

// Writes every row's text (textOf) in save order, Width before Height, into
// the user's key. False when any write failed.
bool writeSavedSettings(const std::function<std::string(const SettingRow&)>& textOf);

enum class SettingsRemoval {
    Removed,             // nothing saved is left for the next start to load
    Failed,              // the user's key is still there
    MachineWideRemains,  // the user's key is gone, the machine-wide key
                         // could not be deleted: on Windows only an
                         // administrator may
};

// Deletes the user's key and, where the user may, the machine-wide one.
SettingsRemoval removeSavedSettings();
