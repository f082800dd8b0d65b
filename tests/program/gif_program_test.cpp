// An animated and a transparent GIF through the real program, to GIF and to
// JPEG: the animation keeps its frames, delays and loop, transparency stays
// transparent in a GIF and turns white in a JPEG.
#include <gtest/gtest.h>

#include "program/program_fixture.h"
#include "images/gif_maker.h"
#include "images/image_check.h"
#include "support/test_folder.h"

namespace {

class ProgramGifTest : public ProgramTestBase {};

bool isTransparent(const PlayedFrame& f, unsigned x, unsigned y) { return f.at(x, y)[3] < 128; }
bool isRed(const PlayedFrame& f, unsigned x, unsigned y) {
    const std::uint8_t* p = f.at(x, y);
    return p[3] >= 128 && p[0] > 200 && p[1] < 60 && p[2] < 60;
}
bool isWhite(const PlayedFrame& f, unsigned x, unsigned y) {
    const std::uint8_t* p = f.at(x, y);
    return p[0] > 245 && p[1] > 245 && p[2] > 245;
}

}  // namespace

TEST_F(ProgramGifTest, AnAnimationAndATransparentGifKeepWhatTheyShow) {
    TestFolder in("gif-program-in");
    // 128 x 64: a red square on transparent magenta; a blue square moving
    // over red, drawn as partial frames, looping three times.
    MadeFrame disc{0, 0, 128, 64, Magenta, {{48, 16, 32, 32, Red}}};
    disc.transparent = Magenta;
    writeBytes(in.unixPath("disc.gif"), makeGif(MadeGif{128, 64, std::nullopt, {disc}}));
    MadeGif moving{128, 64, 3u, {MadeFrame{0, 0, 128, 64, Red, {{0, 16, 32, 32, Blue}}, 50}}};
    for (unsigned step = 1; step < 4; ++step)
        moving.frames.push_back(MadeFrame{32 * (step - 1), 16, 64, 32, Red, {{32, 0, 32, 32, Blue}}, 20 * step});
    writeBytes(in.unixPath("moving.gif"), makeGif(moving));

    TestFolder gifs = convertFolder(in, "0", 2);
    std::vector<PlayedFrame> played = playedFrames(gifs.unixPath("moving.gif"));
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(storedDelays(gifs.unixPath("moving.gif")), (std::vector<unsigned>{50, 20, 40, 60}));
    EXPECT_EQ(storedLoop(gifs.unixPath("moving.gif")), 3u);
    for (unsigned step = 0; step < 4; ++step) {
        const std::uint8_t* square = played[step].at(16 * step + 8, 16);
        EXPECT_GT(square[2], 200) << "the square is at its place in frame " << step;
        EXPECT_TRUE(isRed(played[step], 16 * ((step + 1) % 4) + 8, 16)) << "frame " << step;
    }
    std::vector<PlayedFrame> disc64 = playedFrames(gifs.unixPath("disc.gif"));
    ASSERT_EQ(disc64.size(), 1u);
    EXPECT_TRUE(isTransparent(disc64[0], 4, 4));
    EXPECT_TRUE(isRed(disc64[0], 32, 16));
    EXPECT_FALSE(storedLoop(gifs.unixPath("disc.gif"))) << "a still source has no loop block, nor its output";

    TestFolder jpegs = convertFolder(in, "2", 2);
    std::vector<PlayedFrame> discJpeg = playedFrames(jpegs.unixPath("disc.jpg"));
    ASSERT_EQ(discJpeg.size(), 1u);
    EXPECT_TRUE(isWhite(discJpeg[0], 4, 4));
    EXPECT_TRUE(isRed(discJpeg[0], 32, 16));
    DecodedImage first = identifyImage(jpegs.unixPath("moving.jpg"));
    EXPECT_EQ(first.kind, "JPEG");
    EXPECT_EQ(first.width, 64u);
    EXPECT_EQ(first.height, 32u);
}
