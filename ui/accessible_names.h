// Names screen readers announce for the controls whose own text or place in
// the child order names them wrongly: a text box takes its name from the
// label just before it, and the two size labels come before both size boxes;
// a trackbar takes none; the browse buttons say "..".
#pragma once
#include <windows.h>

// Gives each named control its accessible name, read through oleacc from
// any process as Narrator and NVDA read it. The controls keep their order,
// styles and captions.
void nameControlsForScreenReaders(HWND window);
