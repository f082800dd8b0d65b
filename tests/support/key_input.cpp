/*
 * Turns key codes or UTF-8 text into down and up events and passes them to SendInput as one batch,
 * so that no other key input falls between them.
 */
#include "support/key_input.h"

#include <windows.h>

#include "support/utf16_text.h"

void sendKeyChord(const std::vector<int>& keys) {
    std::vector<INPUT> inputs;
    for (int key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(key);
        inputs.push_back(input);
    }
    // {0x11, 'S'} gives Ctrl down, S down, S up, Ctrl up: the modifier outlasts the key it
    // modifies.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(*it);
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void typeUnicodeText(const std::string& utf8Text) {
    std::vector<WCHAR> units = utf16(utf8Text);
    std::vector<INPUT> inputs;
    // Stops before the terminating zero that utf16() leaves at the end, so empty text produces no
    // events.
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
        for (DWORD flags : {DWORD(KEYEVENTF_UNICODE), DWORD(KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)}) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = units[i];
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
