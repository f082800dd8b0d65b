#pragma once
// The display scale as a window and a program's resources meet it: the
// prefix's DPI, the dialog font's base units at that DPI, captions measured
// in that font, the program's window read from outside, and the manifest and
// icon images inside a program file. Plain C++ in and out.
#include <string>
#include <vector>

#include "support/window_driver.h"

namespace scale {

using Box = driver::Rect;

// The screen's DPI as this process sees it (LOGPIXELSY).
int dpi();
// The dialog base units of "MS Sans Serif" 8 made for this DPI, as the
// dialog manager computes them: the average width of the 52 letters, and
// the font's height.
struct BaseUnits {
    int x = 0, y = 0;
};
BaseUnits dialogFontUnits();
// A rectangle in dialog units mapped with the base units, as MapDialogRect
// maps it.
Box mapped(BaseUnits units, int x, int y, int width, int height);
// A caption's width and height in pixels, drawn on one line in that font
// ("&" marks the underlined letter and takes no room).
struct Extent {
    int width = 0, height = 0;
};
Extent captionExtent(const std::string& caption);
// What a check box or option button's box and the gap after it take, as the
// button draws them at this DPI: a box of 13 pixels at 96 DPI, scaled, and
// half the width of a "0" of the font.
int checkBoxRoom();
// The icon sizes Windows uses at this DPI (SM_CXICON, SM_CXSMICON).
int bigIconSize();
int smallIconSize();

// The other process's main window, read from outside.
struct Control {
    int id = 0;
    std::string className;
    std::string caption;
    unsigned long style = 0;
    Box box;  // in the main window's client coordinates
};
std::vector<Control> programControls();
Box programWindow();  // the outer rectangle, on the screen

// A program file's resources, read without running it.
std::string manifestOf(const std::string& programPath);
struct IconImage {
    int width = 0, height = 0, bitCount = 0;
    bool png = false;
};
// The images icon group 102 lists.
std::vector<IconImage> iconGroupOf(const std::string& programPath);

}  // namespace scale
