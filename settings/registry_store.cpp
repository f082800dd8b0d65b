// One registry key's text values read, written and removed, each call
// opening and closing the key. Which values there are is settings.cpp's.
#include "settings/registry_store.h"

#include <vector>

#include "rules/ansi_case.h"

namespace {

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { if (key_) RegCloseKey(key_); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::string stripBackslashes(const std::string& path) {
    std::size_t first = path.find_first_not_of('\\');
    if (first == std::string::npos) return std::string();
    return path.substr(first, path.find_last_not_of('\\') - first + 1);
}

// A UTF-8 text is cut before the character that would cross the limit, so a
// saved value never ends in half a letter.
std::string cut(const std::string& text) { return cutAnsiText(text, kMaxSettingLength); }

}  // namespace

std::string readSetting(HKEY root, const std::string& keyPath, const std::string& valueName,
                        const std::string& defaultText) {
    RegistryKey key;
    if (RegOpenKeyExA(root, stripBackslashes(keyPath).c_str(), 0, KEY_READ, key.out()) != ERROR_SUCCESS)
        return cut(defaultText);
    std::vector<char> buffer(kMaxSettingLength + 1, '\0');
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(buffer.size());
    LONG status = RegQueryValueExA(key.get(), cut(valueName).c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(buffer.data()), &size);
    // A value of another type, or too long for the buffer, would give bytes
    // that are no text of ours: such a value reads as its default.
    if (status != ERROR_SUCCESS || type != REG_SZ) return cut(defaultText);
    std::size_t length = 0;
    while (length < size && length < buffer.size() && buffer[length] != '\0') ++length;
    return std::string(buffer.data(), length);
}

bool writeSetting(HKEY root, const std::string& keyPath, const std::string& valueName, const std::string& text) {
    RegistryKey key;
    if (RegCreateKeyExA(root, stripBackslashes(keyPath).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, key.out(), nullptr) != ERROR_SUCCESS)
        return false;
    std::string data = cut(text);
    return RegSetValueExA(key.get(), cut(valueName).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
}

LONG deleteSettingsKey(HKEY root, const std::string& keyPath) {
    LONG status = RegDeleteKeyA(root, keyPath.c_str());
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

bool settingsKeyExists(HKEY root, const std::string& keyPath) {
    RegistryKey key;
    LONG status = RegOpenKeyExA(root, stripBackslashes(keyPath).c_str(), 0, KEY_READ, key.out());
    return status == ERROR_SUCCESS || status == ERROR_ACCESS_DENIED;
}
