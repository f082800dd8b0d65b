#pragma once
// What the display itself shows, read from the X screen by ImageMagick's
// import: the oracle for painting that must reach the screen, whatever the
// window's own state says.
#include <vector>

struct ScreenArea {
    int left, top, right, bottom;
};

// The area's pixels, three bytes each (red, green, blue), rows from the
// top; empty when the display could not be read.
std::vector<unsigned char> screenPixels(const ScreenArea& area);

// The inside of a button (its frame left out), as screenPixels reads it.
std::vector<unsigned char> buttonFaceOnScreen(const ScreenArea& button);

// Pixels other than the commonest colour (a button's face): its caption's.
int pixelsOffTheFace(const std::vector<unsigned char>& rgb);
