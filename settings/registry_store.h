// Text values in one registry key. Each call opens and closes the key itself.
#pragma once
#include <windows.h>

#include <string>

// Values longer than this are cut before they are written; reads use a
// buffer of kMaxSettingLength + 1 bytes.
constexpr std::size_t kMaxSettingLength = 1023;

// The stored text, or defaultText when the key or value is missing, or when
// the value is not REG_SZ or does not fit the buffer whole.
std::string readSetting(HKEY root, const std::string& keyPath, const std::string& valueName,
                        const std::string& defaultText);

// Creates the key if needed and stores the text as REG_SZ; true when stored.
bool writeSetting(HKEY root, const std::string& keyPath, const std::string& valueName, const std::string& text);

// Deletes the key: ERROR_SUCCESS when it is gone afterwards (a missing key
// counts), otherwise the registry's error (ERROR_ACCESS_DENIED when the
// user may not delete it).
LONG deleteSettingsKey(HKEY root, const std::string& keyPath);

// Whether the key exists, readable or not.
bool settingsKeyExists(HKEY root, const std::string& keyPath);
