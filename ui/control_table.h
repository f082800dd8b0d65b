// The main window's controls as data: one row per control, in creation
// (and Z and Tab) order. Positions are dialog units.
#pragma once
#include <cstddef>

struct ControlRow {
    int id;
    const char* className;
    const char* caption;
    int x, y, width, height;
    unsigned long style;
    unsigned long exStyle;
};

extern const ControlRow kMainControls[];
extern const std::size_t kMainControlCount;
