// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#pragma once
// FreeImage's start and stop, callable from Win32 files.
void startImageLibrary();
void stopImageLibrary();
