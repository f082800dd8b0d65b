// picture/: what both image roads share: FreeImage handles, the source's look, the save.
#pragma once
// FreeImage's start and stop, callable from Win32 files.
void startImageLibrary();
void stopImageLibrary();
