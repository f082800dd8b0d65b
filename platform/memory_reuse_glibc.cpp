// Winelib: the Linux FreeImage allocates with glibc's malloc. Above the mmap
// threshold (32 MiB at most by glibc's own adjustment, and a 12-megapixel
// bitmap is 34 MiB) every block is mapped fresh and unmapped at free, and
// freed memory at the top of the heap is trimmed. Both limits raised, a
// freed bitmap stays in the heap for the next photo. Compiled without the
// Win32 macros: glibc's own header.
#include "platform/memory_reuse.h"

#include <malloc.h>

void keepFreedImageMemory() {
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void releaseKeptImageMemory() { malloc_trim(0); }
