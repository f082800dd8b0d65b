// image/: the FreeImage boundary, one image checked, loaded, rescaled and encoded.
#pragma once
// A look at a GIF's structure before FreeImage decodes it: FreeImage sizes
// the first frame's bitmap from the frame's own header, so a small file can
// ask for gigabytes.
#include <cstddef>

// Frames larger than this many pixels are refused.
constexpr unsigned long long kMaxGifFramePixels = 1ull << 28;

// True when the file has a GIF signature and a first image whose size is
// neither zero nor beyond kMaxGifFramePixels, with every block before it
// inside the file.
bool isDecodableGif(const unsigned char* bytes, std::size_t size);
