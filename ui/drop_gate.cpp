// When drops are taken: not while a run, a message box or the folder picker
// holds the window, and a drop posted meanwhile is discarded when it
// arrives. What a drop names is dropped_folder's.
#include "ui/drop_gate.h"

namespace {

int closings = 0;
DWORD lastReopened = 0;
bool everClosed = false;

}  // namespace

DropsClosed::DropsClosed() { ++closings; }

DropsClosed::~DropsClosed() {
    if (--closings == 0) {
        lastReopened = GetTickCount();
        everClosed = true;
    }
}

bool dropsOpenFor(DWORD messageTime) {
    if (closings > 0) return false;
    // Tick counts wrap after 49 days: compare by difference. A drop posted in
    // the very tick the window reopened is taken for one posted before.
    return !everClosed || static_cast<LONG>(messageTime - lastReopened) > 0;
}
