// The saved options shown in, and taken from, the main window's controls.
#pragma once
#include <windows.h>

// Rows 1 to 11 into the controls: the folder, size and prefix texts and the
// four check boxes.
void loadSettings(HWND window);

// "FileFormat": "0", "1" or "2" checks its format button and sets
// outputFormat; any other text changes nothing.
void loadFileFormatSetting(HWND window);

// "ImageQuality": the rounded number becomes the trackbar position.
void loadImageQualitySetting(HWND window);

// Writes all thirteen values, then confirms or warns.
void saveSettings(HWND window);

// Deletes the key, then confirms or warns.
void removeSettings(HWND window);
