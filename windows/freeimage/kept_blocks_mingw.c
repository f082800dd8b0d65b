/* FreeImage allocates its bitmaps with __mingw_aligned_malloc and frees them
 * with __mingw_aligned_free, and libjpeg takes its big buffers (a progressive
 * photo's coefficients, the rows it decodes into) from jpeg_get_large and
 * hands them back to jpeg_free_large; the DLL is linked with --wrap for all
 * four, so those calls come here and go through the kept blocks (and its
 * arrays too, kept_blocks_new.cpp). No FreeImage or libjpeg source is
 * changed. */
#include <malloc.h>

#include "kept_blocks.h"

void* __real___mingw_aligned_malloc(size_t size, size_t alignment);
void __real___mingw_aligned_free(void* block);

static int ready;

void kept_blocks_get_ready(void) {
    if (!ready) {
        kept_blocks_use(__real___mingw_aligned_malloc, __real___mingw_aligned_free);
        ready = 1;
    }
}

void* __wrap___mingw_aligned_malloc(size_t size, size_t alignment) {
    kept_blocks_get_ready();
    return kept_blocks_allocate(size, alignment);
}

void __wrap___mingw_aligned_free(void* block) {
    kept_blocks_get_ready();
    kept_blocks_free(block);
}

/* libjpeg's own allocator asks for no alignment beyond malloc's. */
#define LIBJPEG_ALIGNMENT 16

void* __wrap_jpeg_get_large(void* cinfo, size_t size) {
    (void)cinfo;
    kept_blocks_get_ready();
    return kept_blocks_allocate(size, LIBJPEG_ALIGNMENT);
}

void __wrap_jpeg_free_large(void* cinfo, void* block, size_t size) {
    (void)cinfo;
    (void)size;
    kept_blocks_get_ready();
    kept_blocks_free(block);
}

/* Exported beside FreeImage's own functions, for the program to call when a
 * run has ended, and for its tests. */
__declspec(dllexport) void PixmereReleaseKeptBlocks(void) {
    kept_blocks_get_ready();
    kept_blocks_release_all();
}

__declspec(dllexport) size_t PixmereKeptBlockBytes(void) { return kept_blocks_bytes(); }
