#pragma once
// The work of the Convert button: every JPEG and GIF of the source folder
// resized into the destination folder.
#include <windows.h>

#include <string>

// Checks the size boxes and folders, locks the buttons, converts every
// accepted entry with a progress mark on the Convert button, restores the
// window and shows how many images were written (and how many were not).
void runBatch(HWND window);

// The conversion the batch run calls per image; convertImage unless a test
// puts an observer in front of it.
using ImageConverter = bool (*)(int height, int width, const std::string& sourcePath,
                                const std::string& destinationPath);
void setBatchImageConverter(ImageConverter converter);

// "N image(s) processed." and, when some failed, a second line
// "M file(s) could not be converted.".
std::string countMessage(int processed, int notConverted);
