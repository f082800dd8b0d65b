// The program from start to end: COM, the x87 mode, FreeImage and the common
// controls set up, the main window run until it is destroyed, then FreeImage
// and COM shut down. Returns the exit code, always 0.
#pragma once
int runPixmere();
