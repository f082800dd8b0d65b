/*
 * Checks the output size worked out from a requested box and the source's size, and then whether a
 * size can be encoded. The two are separate steps: a height of 250000 passes the first and fails
 * the second. The x87 control word is state shared with the caller, so the tests also check that
 * it survives the call.
 */
#include <gtest/gtest.h>

#include "rules/target_size.h"
#include "rules/x87_mode.h"

namespace {

// Wine's own start-up mode: 53-bit precision. The heights must not change.
constexpr unsigned short kWineControlWord = 0x27F;

}  // namespace

// The requested height, 999, is ignored when the aspect is kept. Halves do not round one way: 401
// gives 200.5 and becomes 201, yet 443 gives 221.5 and becomes 221, so a plain rounding rule would
// break this table. 4000x5 gives 0.4, raised to 1.
TEST(TargetSize, AspectKeptHeightIsExactWhateverTheX87Mode) {
    struct Case { unsigned sourceWidth, sourceHeight; int expectedHeight; };
    const Case cases[] = {
        {640, 480, 240},  {1024, 768, 240}, {3000, 2000, 213}, {640, 401, 201},
        {640, 443, 221},  {640, 427, 214},  {480, 640, 427},   {4000, 5, 1},
        {320, 320, 320},  {1, 1, 320},
    };
    for (unsigned short controlWord : {kWineControlWord, kExtendedPrecisionControlWord}) {
        for (const Case& c : cases) {
            setX87ControlWord(controlWord);
            std::optional<TargetSize> size = targetSize(true, 320, 999, c.sourceWidth, c.sourceHeight);
            unsigned short after = readX87ControlWord();
            // Set back before any assertion, since a failing ASSERT returns at once and would
            // leave the mode changed for later tests.
            setX87ControlWord(kExtendedPrecisionControlWord);
            ASSERT_TRUE(size.has_value()) << c.sourceWidth << "x" << c.sourceHeight;
            EXPECT_EQ(size->width, 320);
            EXPECT_EQ(size->height, c.expectedHeight)
                << c.sourceWidth << "x" << c.sourceHeight << " with control word " << std::hex << controlWord;
            EXPECT_EQ(after, controlWord) << "the caller's x87 mode must be restored";
        }
    }
}

TEST(TargetSize, WithoutAspectTheBoxIsUsedAsIs) {
    std::optional<TargetSize> size = targetSize(false, 320, 240, 4000, 5);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 320);
    EXPECT_EQ(size->height, 240);
}

TEST(TargetSize, AspectHeightBeyondTheLimitIsRefused) {
    // 1 pixel wide, 2000 high, enlarged to 250000 wide: 500 million pixels high.
    EXPECT_FALSE(targetSize(true, 250000, 1, 1, 2000).has_value());
    // Just inside: 1x1000 at width 250 gives 250000.
    std::optional<TargetSize> size = targetSize(true, 250, 1, 1, 1000);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->height, 250000);
    // One pixel wider gives 251000, past the limit.
    EXPECT_FALSE(targetSize(true, 251, 1, 1, 1000).has_value());
}

TEST(TargetSize, OnlySizesJpegAndGifCanHoldAreEncodable) {
    struct Case { int width, height; bool encodable; };
    // Each side may reach 65535, but the area counts too: 20000x20000 is refused although both
    // sides fit.
    const Case cases[] = {{1, 1, true}, {65535, 1, true}, {1, 65535, true}, {16384, 16384, true},
                          {65536, 1, false}, {1, 250000, false}, {250000, 250000, false}, {20000, 20000, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isEncodableSize(TargetSize{c.width, c.height}), c.encodable) << c.width << "x" << c.height;
}
