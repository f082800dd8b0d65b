// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#include "image/gif_check.h"

#include <cstring>

namespace {

unsigned littleEndian16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// Position after the sub-blocks starting at pos, or size + 1 when they run
// past the end.
std::size_t skipSubBlocks(const unsigned char* bytes, std::size_t size, std::size_t pos) {
    while (pos < size) {
        std::size_t length = bytes[pos];
        if (length == 0) return pos + 1;
        pos += 1 + length;
    }
    return size + 1;
}

}  // namespace

bool isDecodableGif(const unsigned char* bytes, std::size_t size) {
    if (size < 13 || (std::memcmp(bytes, "GIF87a", 6) != 0 && std::memcmp(bytes, "GIF89a", 6) != 0)) return false;
    std::size_t pos = 13;
    unsigned flags = bytes[10];
    if (flags & 0x80) pos += 3u << ((flags & 7) + 1);
    while (pos < size) {
        unsigned char block = bytes[pos];
        if (block == 0x21) {
            if (pos + 2 > size) return false;
            pos = skipSubBlocks(bytes, size, pos + 2);
        } else if (block == 0x2C) {
            if (pos + 10 > size) return false;
            unsigned long long width = littleEndian16(bytes + pos + 5);
            unsigned long long height = littleEndian16(bytes + pos + 7);
            return width > 0 && height > 0 && width * height <= kMaxGifFramePixels;
        } else {
            return false;  // the trailer, or no block at all, before any image
        }
    }
    return false;
}
