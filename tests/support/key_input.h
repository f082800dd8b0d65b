#pragma once
// Real key input, as a keyboard gives it, for the test drivers.
#include <vector>

// Presses the keys in order and releases them in reverse (SendInput): the
// foreground window's focused control receives them. Virtual-key codes;
// modifiers first, e.g. {0x11, 'S'} for Ctrl+S.
void sendKeyChord(const std::vector<int>& keys);
