// FreeImage's start and stop, callable from Win32 files.
#pragma once
void startImageLibrary();
void stopImageLibrary();
