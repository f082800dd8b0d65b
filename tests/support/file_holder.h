#pragma once
// Files held open as another program holds them for a moment on a desktop
// (Explorer making a thumbnail, a virus scanner, a sync client): real
// handles, which the file system itself enforces. Plain C++ in and out.
#include <string>

namespace holder {

enum class HeldFile { Target, Temporary };

// At the next save only, right before its temporary is moved into place, the
// target or the temporary is opened for reading (sharing reading and
// writing, not deleting) and held for this long, or until release() when
// negative.
void holdAtNextMoveIntoPlace(HeldFile which, int milliseconds);
// Closes what is still held and disarms the next hold.
void release();
// Whether the last hold took: the file was really open when the move began.
bool lastHoldTook();

// Holds the file now, as above, for this long or until release() when
// negative; for a program started as its own process. False when it could
// not be opened.
bool holdFor(const std::string& windowsPath, int milliseconds);

// Makes a file read-only (or writable again) through its Windows attribute.
void setReadOnly(const std::string& windowsPath, bool readOnly);

// The program's busy-file waits so far (sleeps between retries), and how
// long it waits for one file at most, in milliseconds.
unsigned long busyFileWaits();
int busyFileWaitBound();

}  // namespace holder
