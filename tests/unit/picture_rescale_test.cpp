// The bilinear rescale of our own against FreeImage_Rescale itself, byte
// for byte, over reductions, enlargements and one axis alone, for every
// depth the roads rescale, in both kinds of vector lanes.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cstdint>
#include <string>

#include "image_common/picture_rescale.h"

namespace {

// A picture of noise: every sum of the filter meets other bytes.
Bitmap noise(unsigned width, unsigned height, unsigned bpp) {
    Bitmap picture(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), static_cast<int>(bpp)));
    // The seed comes from the size and depth alone, so a failing case meets the same bytes again
    // on the next run; unsigned arithmetic wraps, which is well defined.
    std::uint32_t seed = width * 7919u + height * 104729u + bpp;
    for (unsigned y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(picture.get(), static_cast<int>(y));
        for (unsigned i = 0; i < width * bpp / 8; ++i) {
            // The lowest bits of such a generator repeat after a few steps (the very lowest just
            // alternates), so the byte is taken from bits 16 to 23.
            seed = seed * 1103515245u + 12345u;
            row[i] = static_cast<BYTE>(seed >> 16);
        }
    }
    return picture;
}

// The rows' pixel bytes of both pictures are the same, and their depth.
::testing::AssertionResult samePicture(FIBITMAP* ours, FIBITMAP* freeImage) {
    // A missing picture on either side fails here, so two failed rescales can't pass as equal.
    if (!ours || !freeImage) return ::testing::AssertionFailure() << "no picture";
    // Sizes and depths must agree before any row is read, because the loops below take their
    // bounds from the first picture and index both with them.
    if (FreeImage_GetBPP(ours) != FreeImage_GetBPP(freeImage) || FreeImage_GetWidth(ours) != FreeImage_GetWidth(freeImage) ||
        FreeImage_GetHeight(ours) != FreeImage_GetHeight(freeImage))
        return ::testing::AssertionFailure() << "another size or depth";
    // Pixel bytes only: FreeImage pads rows to four bytes, so 5 pixels of 24 bits fill 15 bytes of
    // a 16-byte row and the last byte is not compared.
    const unsigned bytes = FreeImage_GetWidth(ours) * FreeImage_GetBPP(ours) / 8;
    for (unsigned y = 0; y < FreeImage_GetHeight(ours); ++y) {
        const BYTE* a = FreeImage_GetScanLine(ours, static_cast<int>(y));
        const BYTE* b = FreeImage_GetScanLine(freeImage, static_cast<int>(y));
        for (unsigned i = 0; i < bytes; ++i)
            if (a[i] != b[i])
                return ::testing::AssertionFailure() << "row " << y << " byte " << i << ": " << int(a[i]) << " against "
                                                     << int(b[i]);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(PictureRescale, EveryByteIsFreeImagesBilinearRescale) {
    struct Size {
        unsigned sourceWidth, sourceHeight, width, height;
    };
    // Besides plain reductions and enlargements: one axis left as it is (640x100, 50x480), one
    // axis growing while the other shrinks (7x5 to 23x2), a whole picture gathered into one pixel
    // (101x67 to 1x1) and one pixel spread over many (1x1 to 9x4).
    const Size sizes[] = {
        {640, 480, 320, 240},  {640, 480, 213, 160}, {3000, 2000, 1024, 683}, {3000, 2000, 320, 213},
        {37, 23, 5, 3},        {101, 67, 1, 1},      {640, 480, 640, 100},    {640, 480, 50, 480},
        {32, 24, 64, 48},      {10, 10, 320, 320},   {7, 5, 23, 2},           {1, 1, 9, 4},
        {2000, 3, 17, 40},     {3, 2000, 40, 17},    {480, 640, 427, 320},
    };
    for (unsigned bpp : {8u, 24u, 32u})
        for (const Size& s : sizes) {
            SCOPED_TRACE(std::to_string(bpp) + "-bit " + std::to_string(s.sourceWidth) + "x" +
                         std::to_string(s.sourceHeight) + " to " + std::to_string(s.width) + "x" +
                         std::to_string(s.height));
            Bitmap source = noise(s.sourceWidth, s.sourceHeight, bpp);
            Bitmap freeImage(FreeImage_Rescale(source.get(), static_cast<int>(s.width), static_cast<int>(s.height),
                                               FILTER_BILINEAR));
            Bitmap ours = rescaledPicture(source.get(), s.width, s.height);
            EXPECT_TRUE(samePicture(ours.get(), freeImage.get())) << "in the widest lanes this processor has";
            // The lanes every x86-64 processor has, whatever this one has.
            Bitmap narrow(FreeImage_Allocate(static_cast<int>(s.width), static_cast<int>(s.height), static_cast<int>(bpp)));
            // This call writes into rows the caller has allocated at the target size. The pitch
            // goes along with the width because rows are padded: 37 pixels of 24 bits are 111
            // bytes, but the next row starts after 112. Both sides start at FreeImage's bottom
            // row, so neither is flipped.
            rescaleBilinear(PixelRows{FreeImage_GetBits(source.get()), FreeImage_GetPitch(source.get()), s.sourceWidth,
                                      s.sourceHeight, bpp / 8},
                            PixelRows{FreeImage_GetBits(narrow.get()), FreeImage_GetPitch(narrow.get()), s.width, s.height,
                                      bpp / 8},
                            Lanes::Sse2);
            EXPECT_TRUE(samePicture(narrow.get(), freeImage.get())) << "in SSE2's lanes";
        }
}
