/* FreeImage.dll's big blocks, kept for reuse: see kept_blocks.h. */
#include "kept_blocks.h"

#include <stdint.h>

/* Big blocks in use, with the size each really has (a kept block handed out
 * again may be larger than asked for). A block that finds the table full is
 * simply not kept when freed. */
#define LIVE_SLOTS 64

typedef struct {
    void* block;
    size_t capacity;
} Block;

static KeptBlockAllocate allocate_block;
static KeptBlockRelease release_block;
static Block live[LIVE_SLOTS];
static Block kept[KEPT_BLOCK_SLOTS];
static size_t live_bytes, kept_bytes, peak_live_bytes;
static int lock_word;

static void lock(void) {
    while (__atomic_exchange_n(&lock_word, 1, __ATOMIC_ACQUIRE)) {
    }
}

static void unlock(void) { __atomic_store_n(&lock_word, 0, __ATOMIC_RELEASE); }

void kept_blocks_use(KeptBlockAllocate allocate, KeptBlockRelease release) {
    allocate_block = allocate;
    release_block = release;
}

static void track(void* block, size_t capacity) {
    int i;
    for (i = 0; i < LIVE_SLOTS; ++i) {
        if (!live[i].block) {
            live[i].block = block;
            live[i].capacity = capacity;
            live_bytes += capacity;
            if (live_bytes > peak_live_bytes) peak_live_bytes = live_bytes;
            return;
        }
    }
}

/* The tracked size of a block in use, which is then no longer tracked; 0
 * for a block not tracked. */
static size_t untrack(void* block) {
    int i;
    for (i = 0; i < LIVE_SLOTS; ++i) {
        if (live[i].block == block) {
            size_t capacity = live[i].capacity;
            live[i].block = 0;
            live_bytes -= capacity;
            return capacity;
        }
    }
    return 0;
}

static void drop_kept(int slot) {
    release_block(kept[slot].block);
    kept_bytes -= kept[slot].capacity;
    kept[slot].block = 0;
}

void* kept_blocks_allocate(size_t size, size_t alignment) {
    void* block;
    int i, best = -1;
    if (size < KEPT_BLOCK_MINIMUM) return allocate_block(size, alignment);
    lock();
    for (i = 0; i < KEPT_BLOCK_SLOTS; ++i) {
        if (!kept[i].block || kept[i].capacity < size) continue;
        if (alignment && (uintptr_t)kept[i].block % alignment != 0) continue;
        if (best < 0 || kept[i].capacity < kept[best].capacity) best = i;
    }
    if (best >= 0) {
        block = kept[best].block;
        kept_bytes -= kept[best].capacity;
        track(block, kept[best].capacity);
        kept[best].block = 0;
        unlock();
        return block;
    }
    /* Blocks too small for this one would wait for smaller images. */
    for (i = 0; i < KEPT_BLOCK_SLOTS; ++i)
        if (kept[i].block && kept[i].capacity < size) drop_kept(i);
    block = allocate_block(size, alignment);
    if (block) track(block, size);
    unlock();
    return block;
}

void kept_blocks_free(void* block) {
    size_t capacity;
    int i, slot = -1;
    if (!block) return;
    lock();
    capacity = untrack(block);
    if (capacity > 0 && kept_bytes + capacity <= peak_live_bytes) {
        for (i = 0; i < KEPT_BLOCK_SLOTS && slot < 0; ++i)
            if (!kept[i].block) slot = i;
    }
    if (slot >= 0) {
        kept[slot].block = block;
        kept[slot].capacity = capacity;
        kept_bytes += capacity;
    } else {
        release_block(block);
    }
    unlock();
}

void kept_blocks_release_all(void) {
    int i;
    lock();
    for (i = 0; i < KEPT_BLOCK_SLOTS; ++i)
        if (kept[i].block) drop_kept(i);
    peak_live_bytes = live_bytes;
    unlock();
}

size_t kept_blocks_bytes(void) { return kept_bytes; }

int kept_blocks_count(void) {
    int i, count = 0;
    for (i = 0; i < KEPT_BLOCK_SLOTS; ++i) count += kept[i].block != 0;
    return count;
}
