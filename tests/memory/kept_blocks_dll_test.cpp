// The kept blocks through the real allocator path of the Windows program's
// FreeImage.dll: bitmaps made and unloaded by FreeImage itself.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <vector>

extern "C" __declspec(dllimport) void PixmereReleaseKeptBlocks(void);
extern "C" __declspec(dllimport) size_t PixmereKeptBlockBytes(void);

namespace {

struct Size {
    int width, height;
};

// Rows of 24-bit bitmaps are padded to 4 bytes, but the widths used here need no padding: 4000 x 3
// = 12000. Widening before multiplying keeps the product out of int.
std::size_t pixelBytes(Size size) { return static_cast<std::size_t>(size.width) * size.height * 3; }

}  // namespace

TEST(KeptBlocksInFreeImage, AnUnloadedBitmapsBlockServesTheNextAndARunsEndGivesItBack) {
    struct Case {
        const char* order;
        std::vector<Size> bitmaps;
    };
    const Case cases[] = {
        {"same size", {{4000, 3000}, {4000, 3000}, {4000, 3000}}},
        {"largest first", {{4000, 3000}, {3000, 2000}, {1024, 768}}},
        {"smallest first", {{1024, 768}, {3000, 2000}, {4000, 3000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // The kept blocks outlive a single case, so each one starts from an empty store.
        PixmereReleaseKeptBlocks();
        ASSERT_EQ(PixmereKeptBlockBytes(), 0u);
        std::size_t largest = 0;
        BYTE* previousBits = nullptr;
        std::size_t previousBytes = 0;
        for (Size size : c.bitmaps) {
            FIBITMAP* bitmap = FreeImage_Allocate(size.width, size.height, 24);
            ASSERT_NE(bitmap, nullptr);
            // The pixel address stands in for the block's own. After the unload it is only
            // compared, never read through.
            BYTE* bits = FreeImage_GetBits(bitmap);
            // A block kept from a bitmap at least as large is handed out again.
            if (previousBits && previousBytes >= pixelBytes(size)) EXPECT_EQ(bits, previousBits);
            FreeImage_Unload(bitmap);
            largest = std::max(largest, pixelBytes(size));
            EXPECT_GE(PixmereKeptBlockBytes(), pixelBytes(size)) << "the bitmap's block is kept";
            // The extra 1 MiB leaves room for what a bitmap's block holds besides its pixels.
            EXPECT_LE(PixmereKeptBlockBytes(), largest + (std::size_t(1) << 20)) << "no more than one bitmap needed";
            // Remembers the largest bitmap so far. With "largest first" all later sizes must reuse
            // the first address; with "smallest first" each outgrows the last, so only the byte
            // bounds are checked.
            if (!previousBits || pixelBytes(size) > previousBytes) {
                previousBits = bits;
                previousBytes = pixelBytes(size);
            }
        }
        PixmereReleaseKeptBlocks();
        EXPECT_EQ(PixmereKeptBlockBytes(), 0u);
    }
}
