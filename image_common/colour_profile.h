// Embedded ICC profiles read with Little CMS: which ones an output may carry,
// and pixels turned into sRGB through them. Plain bytes in and out; nothing
// here knows FreeImage, so the fuzz target feeds it the same way.
#pragma once
#include <cstddef>

// How a decoded image's pixels are laid out: FreeImage's 24-bit rows (blue,
// green, red) or its 8-bit greyscale rows.
enum class PixelLayout { Bgr8, Grey8 };

// True when Little CMS opens the profile, its colour space is the one the
// pixels are in (RGB for Bgr8, grey for Grey8), and a transform into sRGB
// can be built from it. A profile that fails this is treated as absent:
// damaged, hostile, or describing what the decoder already undid (a CMYK
// source decodes to RGB). The verdicts of the last few distinct profiles
// are remembered, so a batch of one camera's photos checks its profile once.
bool profileFits(const void* profile, std::size_t size, PixelLayout layout);

// Converts `height` rows of `width` pixels from the profile's space into
// sRGB, written as Bgr8 rows. Rows are `sourcePitch` and `targetPitch` bytes
// apart; source and target may be the same rows when both are Bgr8.
// Returns false, having written nothing, when the profile does not fit.
bool convertToSrgb(const void* profile, std::size_t size, PixelLayout layout,
                   const unsigned char* source, std::size_t sourcePitch,
                   unsigned char* target, std::size_t targetPitch,
                   unsigned width, unsigned height);
