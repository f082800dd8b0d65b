// The Convert button: the window's part of a batch run.
#pragma once
#include <windows.h>

#include <string>

#include "batch/batch_run.h"

// Checks the size boxes and folders, locks the buttons, runs the batch with a
// progress mark on the Convert button, restores the window and shows how many
// images were written (and how many were not).
void runBatch(HWND window);

// The count message of a run: "N image(s) processed."; when some failed, a
// line "M file(s) could not be converted: " with how many for each cause;
// when the listing was cut short, a last line that says so.
std::string countMessage(const BatchOutcome& outcome);
