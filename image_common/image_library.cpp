// FreeImage started with the platform's memory reuse, and stopped.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "image_common/image_library.h"

#include <FreeImage.h>

#include "platform/memory_reuse.h"

void startImageLibrary() {
    keepFreedImageMemory();
    FreeImage_Initialise(FALSE);
}
void stopImageLibrary() { FreeImage_DeInitialise(); }
