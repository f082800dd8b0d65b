// FreeImage's arrays through the kept blocks: its GIF reader takes a string
// table of 4 MB with new[] for every image it opens, and the program opens
// every frame of an animation as an image of its own (gif/gif_reading.cpp).
// Freed, so big a block goes back to the system, and the next frame's came
// as fresh pages, each faulted in and then filled: about 10 ms a frame
// under wine64, 4 s for an animation of 400 small frames. The DLL is linked
// with --wrap for the array forms of new and delete that FreeImage calls,
// all of them, so that every array is freed where it was allocated.
#include <cstddef>
#include <new>

#include "kept_blocks.h"

extern "C" void kept_blocks_get_ready(void);

namespace {

// What operator new guarantees any object.
constexpr std::size_t kArrayAlignment = 16;

void* keptArray(std::size_t size) {
    kept_blocks_get_ready();
    return kept_blocks_allocate(size ? size : 1, kArrayAlignment);
}

}  // namespace

extern "C" void* __wrap__Znay(std::size_t size) {
    if (void* block = keptArray(size)) return block;
    throw std::bad_alloc();
}

extern "C" void* __wrap__ZnayRKSt9nothrow_t(std::size_t size, const std::nothrow_t&) noexcept { return keptArray(size); }

extern "C" void __wrap__ZdaPv(void* block) noexcept {
    if (!block) return;
    kept_blocks_get_ready();
    kept_blocks_free(block);
}
