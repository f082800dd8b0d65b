// The scale a JPEG is decoded at for its output. libjpeg decodes at 1/2,
// 1/4 or 1/8 inside the inverse DCT, which is accurate where it keeps at
// least twice the output's pixels: the bilinear rescale after it then
// averages as it would over the whole picture. Below twice the output, the
// DCT's block averages alias, and fine detail turns into moiré.
#pragma once
#include <cstdint>

// 1 (the whole frame), 2, 4 or 8: the strongest reduction whose decoded
// picture is still at least twice the target on both sides; 1 where even
// half the frame is smaller than that (an enlargement, or an output more
// than a quarter of the frame on a side).
unsigned decodeReduction(std::uint32_t frameWidth, std::uint32_t frameHeight, int targetWidth, int targetHeight);

// The decoded length of a side of `side` pixels: libjpeg rounds up.
std::uint32_t reducedSide(std::uint32_t side, unsigned reduction);

// FreeImage's JPEG_ACCURATE (FreeImage.h is not included here): libjpeg's
// accurate integer IDCT and its fancy upsampling of colour. Without it
// FreeImage takes the fast IDCT, which truncates (white decodes to 254 and
// every photo darkens by a level or so), and box upsampling.
constexpr int kAccurateWholeDecode = 0x0002;

// FreeImage's JPEG load flags that have its loader decode at `reduction`:
// the upper 16 bits name a size, the longer side is divided by it, and the
// strongest of 8, 4 and 2 that the quotient reaches is taken; libjpeg's
// scaled IDCTs are accurate already. For a reduction of 1, the whole frame
// decoded accurately.
int jpegLoadFlags(std::uint32_t frameWidth, std::uint32_t frameHeight, unsigned reduction);
