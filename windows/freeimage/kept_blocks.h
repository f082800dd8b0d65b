/* FreeImage.dll's bitmaps and libjpeg's big buffers, kept for the next
 * image instead of handed back to the system. Windows' heap returns every
 * block above about a megabyte to the system when it is freed (VirtualFree)
 * and takes fresh pages for the next one, each first touched through a page
 * fault and zeroed: for a 12-megapixel photo that cost more than decoding
 * it. Wine's heap also decommits the free space above 64 KB at its top, so
 * the smaller buffers of a photo decoded at a reduction (a progressive
 * photo's coefficient rows, the copy at its scale, the resized picture)
 * came as fresh pages too: under wine64, 350 page faults a photo on the
 * corpus's camera photos with blocks from a megabyte kept, 90 with blocks
 * from 64 KB. So freed blocks of KEPT_BLOCK_MINIMUM bytes or more are kept,
 * a few at a time, and handed out again for the next request they fit.
 *
 * Bounded: at most KEPT_BLOCK_SLOTS blocks, and never more bytes kept than
 * were in use at once since the last release (what one image needed). A
 * request that no kept block fits first releases the kept blocks too small
 * for it, so a run over growing photos does not pile up smaller blocks.
 * Plain C with no Windows header, so the same code builds natively for its
 * test. */
#ifndef PIXMERE_KEPT_BLOCKS_H
#define PIXMERE_KEPT_BLOCKS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KEPT_BLOCK_MINIMUM ((size_t)1 << 16)
#define KEPT_BLOCK_SLOTS 8

/* Where blocks come from and go back to. */
typedef void* (*KeptBlockAllocate)(size_t size, size_t alignment);
typedef void (*KeptBlockRelease)(void* block);
void kept_blocks_use(KeptBlockAllocate allocate, KeptBlockRelease release);

/* In place of the allocator: a block of at least size bytes aligned to
 * alignment, or null; and its release. */
void* kept_blocks_allocate(size_t size, size_t alignment);
void kept_blocks_free(void* block);

/* Hands every kept block back to the system (the end of a run). */
void kept_blocks_release_all(void);

/* Bytes and blocks kept now. */
size_t kept_blocks_bytes(void);
int kept_blocks_count(void);

#ifdef __cplusplus
}
#endif

#endif
