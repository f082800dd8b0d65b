#pragma once
// FreeImage's start and stop, callable from Win32 files.
void startImageLibrary();
void stopImageLibrary();
