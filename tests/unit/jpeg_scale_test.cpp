// The scale a JPEG is decoded at for its output: the reduction chosen, the
// size FreeImage's loader then hands back, and what it does to sharpness.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "jpeg/jpeg_scale.h"
#include "rules/target_size.h"

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, void (*)(FIBITMAP*)>;
Bitmap wrap(FIBITMAP* bitmap) { return Bitmap(bitmap, FreeImage_Unload); }

// A photo-like picture: colour gradients under stripes of 16 and 18 pixels,
// detail that a 1/8 decode averages into moiré at a tenth of the size.
Bitmap stripedPicture(unsigned width, unsigned height) {
    Bitmap picture = wrap(FreeImage_Allocate(width, height, 24));
    for (unsigned y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(picture.get(), y);
        for (unsigned x = 0; x < width; ++x) {
            double across = std::sin(2 * M_PI * x / 16), down = std::sin(2 * M_PI * y / 18);
            row[3 * x + FI_RGBA_RED] = static_cast<BYTE>(127.5 + 60 * across + 60.0 * x / width);
            row[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(127.5 + 60 * down - 60.0 * y / height);
            row[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(127.5 + 50 * across * down);
        }
    }
    return picture;
}

std::vector<BYTE> encoded(FIBITMAP* picture) {
    std::unique_ptr<FIMEMORY, void (*)(FIMEMORY*)> memory(FreeImage_OpenMemory(nullptr, 0), FreeImage_CloseMemory);
    FreeImage_SaveToMemory(FIF_JPEG, picture, memory.get(), JPEG_QUALITYNORMAL);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return std::vector<BYTE>(data, data + size);
}

Bitmap decoded(std::vector<BYTE>& jpeg, int flags) {
    std::unique_ptr<FIMEMORY, void (*)(FIMEMORY*)> memory(FreeImage_OpenMemory(jpeg.data(), static_cast<DWORD>(jpeg.size())),
                                                          FreeImage_CloseMemory);
    return wrap(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), flags));
}

double meanSquaredError(FIBITMAP* a, FIBITMAP* b) {
    double sum = 0;
    unsigned width = FreeImage_GetWidth(a), height = FreeImage_GetHeight(a);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* p = FreeImage_GetScanLine(a, y);
        const BYTE* q = FreeImage_GetScanLine(b, y);
        for (unsigned i = 0; i < 3 * width; ++i) sum += (double(p[i]) - q[i]) * (double(p[i]) - q[i]);
    }
    return sum / (3.0 * width * height);
}

}  // namespace

TEST(JpegScale, TheStrongestReductionThatKeepsTwiceTheOutputIsWhatFreeImageDecodes) {
    struct Case {
        const char* what;
        unsigned frameWidth, frameHeight;
        bool keepAspectRatio;
        int width, height;
        unsigned reduction;
    };
    const Case cases[] = {
        {"exactly twice at 1/8", 1600, 1200, true, 100, 0, 8},
        {"a pixel more than that: 1/4", 1600, 1200, true, 101, 0, 4},
        {"portrait", 1200, 1600, true, 100, 0, 4},
        {"aspect not kept, the taller side decides", 1600, 1200, false, 100, 300, 2},
        {"a quarter: 1/2", 1600, 1200, true, 400, 0, 2},
        {"just over a quarter: whole", 1600, 1200, true, 401, 0, 1},
        {"just under half: whole", 1600, 1200, true, 799, 0, 1},
        {"enlarged: whole", 160, 120, true, 320, 0, 1},
        {"odd sides round up", 1601, 1201, true, 100, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<TargetSize> target =
            targetSize(c.keepAspectRatio, c.width, c.height, c.frameWidth, c.frameHeight);
        ASSERT_TRUE(target);
        unsigned reduction = decodeReduction(c.frameWidth, c.frameHeight, target->width, target->height);
        EXPECT_EQ(reduction, c.reduction);
        Bitmap picture = wrap(FreeImage_Allocate(c.frameWidth, c.frameHeight, 24));
        std::vector<BYTE> jpeg = encoded(picture.get());
        Bitmap loaded = decoded(jpeg, jpegLoadFlags(c.frameWidth, c.frameHeight, reduction));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(FreeImage_GetWidth(loaded.get()), (c.frameWidth + c.reduction - 1) / c.reduction);
        EXPECT_EQ(FreeImage_GetHeight(loaded.get()), (c.frameHeight + c.reduction - 1) / c.reduction);
        if (reduction > 1) {
            EXPECT_GE(FreeImage_GetWidth(loaded.get()), 2u * target->width);
            EXPECT_GE(FreeImage_GetHeight(loaded.get()), 2u * target->height);
        }
    }
}

TEST(JpegScale, AReducedDecodeIsNearerTheExactResizeThanTodaysWholeOne) {
    // The exact resize: the whole frame decoded accurately (slow integer
    // DCT, fancy upsampling), then FreeImage's bilinear filter. Today's
    // whole decode takes FreeImage's fast path; the reduced one must come
    // out no further from the exact resize, and a reduction that kept only
    // the output's own size (1/8 here) aliases the stripes.
    Bitmap picture = stripedPicture(1600, 1200);
    std::vector<BYTE> jpeg = encoded(picture.get());
    const int width = 150, height = 113;
    auto resized = [&](int flags) {
        Bitmap loaded = decoded(jpeg, flags);
        return wrap(FreeImage_Rescale(loaded.get(), width, height, FILTER_BILINEAR));
    };
    Bitmap exact = resized(JPEG_ACCURATE);
    double today = meanSquaredError(resized(0).get(), exact.get());
    unsigned reduction = decodeReduction(1600, 1200, width, height);
    double reduced = meanSquaredError(resized(jpegLoadFlags(1600, 1200, reduction)).get(), exact.get());
    double outputsOwnSize = meanSquaredError(resized(std::max(width, height) << 16).get(), exact.get());
    EXPECT_LE(reduced, today);
    EXPECT_GT(outputsOwnSize, today);
}
