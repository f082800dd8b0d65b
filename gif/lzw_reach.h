// How far a frame's LZW data reaches: the pixels it draws, in the order it
// stores them. A frame whose data ends early (cut short, or an end code too
// soon) draws only those; browsers' decoders leave the rest of the frame as
// it was, where FreeImage fills it with colour 0.
#pragma once
#include <cstddef>

#include "gif/gif_check.h"

// How many of the frame's `pixels` its data draws before it ends, an end
// code or a code no decoder can read: all of them when it reaches them.
std::size_t lzwPixelsReached(const unsigned char* bytes, const GifFrame& frame, std::size_t pixels);
