// Reads FreeImage asks for, answered from the bytes in memory.
// Compiled without the Win32 macros, like every file that includes FreeImage.h.
#include "image_common/bytes_loader.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A cursor over the caller's bytes, which it does not own; the read, seek and tell callbacks share
// it through the handle. `position` starts at 0 and never passes `size`, so the subtraction in
// readChecked cannot wrap.
struct CheckedBytes {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

unsigned DLL_CALLCONV readChecked(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    CheckedBytes& bytes = *static_cast<CheckedBytes*>(handle);
    // Keeps the division below from dividing by zero.
    if (size == 0) return 0;
    // Whole items only: with 10 bytes left and items of 4, 2 are copied and the last 2 bytes stay
    // unread.
    std::size_t items = std::min<std::size_t>(count, (bytes.size - bytes.position) / size);
    std::memcpy(buffer, bytes.data + bytes.position, items * size);
    bytes.position += items * size;
    return static_cast<unsigned>(items);
}
unsigned DLL_CALLCONV writeToNothing(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV seekChecked(fi_handle handle, long offset, int origin) {
    CheckedBytes& bytes = *static_cast<CheckedBytes*>(handle);
    long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? bytes.position : bytes.size;
    long long target = base + offset;
    // Landing exactly on the end is allowed, and the next read then gives 0 items; a refused seek
    // leaves `position` where it was.
    if (target < 0 || static_cast<unsigned long long>(target) > bytes.size) return -1;
    bytes.position = static_cast<std::size_t>(target);
    return 0;
}
long DLL_CALLCONV tellChecked(fi_handle handle) {
    return static_cast<long>(static_cast<CheckedBytes*>(handle)->position);
}

}  // namespace

Bitmap loadFromBytes(FREE_IMAGE_FORMAT format, const unsigned char* data, std::size_t size, int flags) {
    FreeImageIO io;
    io.read_proc = readChecked;
    io.write_proc = writeToNothing;
    io.seek_proc = seekChecked;
    io.tell_proc = tellChecked;
    // On the stack, as the handle is needed only until the load call returns.
    CheckedBytes bytes{data, size, 0};
    return Bitmap(FreeImage_LoadFromHandle(format, &io, static_cast<fi_handle>(&bytes), flags));
}
