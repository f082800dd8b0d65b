// Whether the main window takes a dropped folder now. Nothing pumps its
// messages during a run, so a drop made then waits in the queue and arrives
// after the run, or inside the count message's own loop; a message box and
// the folder picker dispatch it too. Such a drop changes nothing.
#pragma once
#include <windows.h>

// Closes the window to drops for its lifetime: a run, a message box, the
// folder picker. Drops posted before it ends are discarded when they arrive.
class DropsClosed {
public:
    DropsClosed();
    ~DropsClosed();
    DropsClosed(const DropsClosed&) = delete;
    DropsClosed& operator=(const DropsClosed&) = delete;
};

// True when a drop posted at messageTime (GetMessageTime) is taken: nothing
// is closing the window, and it was posted after the last closing ended.
bool dropsOpenFor(DWORD messageTime);
