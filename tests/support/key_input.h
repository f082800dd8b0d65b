#pragma once
// Real key input, as a keyboard gives it, for the test drivers.
#include <string>
#include <vector>

// Presses the keys in order and releases them in reverse (SendInput): the
// foreground window's focused control receives them. Virtual-key codes;
// modifiers first, e.g. {0x11, 'S'} for Ctrl+S.
void sendKeyChord(const std::vector<int>& keys);

// Types the text (UTF-8) as an input method delivers it: one Unicode key
// event per UTF-16 unit (SendInput with KEYEVENTF_UNICODE), a character
// outside the basic plane as its two surrogates.
void typeUnicodeText(const std::string& utf8Text);
