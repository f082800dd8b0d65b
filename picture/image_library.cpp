// picture/: what both image roads share: FreeImage handles, the source's look, the save.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "picture/image_library.h"

#include <FreeImage.h>

#include "platform/memory_reuse.h"

void startImageLibrary() {
    keepFreedImageMemory();
    FreeImage_Initialise(FALSE);
}
void stopImageLibrary() { FreeImage_DeInitialise(); }
