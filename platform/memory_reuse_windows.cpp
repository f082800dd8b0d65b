// Windows: our FreeImage.dll keeps its big freed blocks itself (see
// windows/freeimage/kept_blocks.h); the program only tells it when a run
// has ended.
#include "platform/memory_reuse.h"

extern "C" __declspec(dllimport) void PixmereReleaseKeptBlocks(void);

void keepFreedImageMemory() {}

void releaseKeptImageMemory() { PixmereReleaseKeptBlocks(); }
