// GIF sources converted as they play: made GIFs of every disposal, with
// transparency, partial frames and canvases larger than their frames, each
// output played back by ImageMagick and compared, frame by frame, with the
// source as ImageMagick plays it, resized.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "image/convert_image.h"
#include "rules/conversion_options.h"
#include "support/gif_maker.h"
#include "support/image_check.h"
#include "support/test_folder.h"

namespace {

class GifAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        conversionOptions = ConversionOptions{};
        conversionOptions.keepAspectRatio = 1;
        conversionOptions.qualityLevel = 5;
        conversionOptions.outputFormat = Unchanged;
    }
    // Writes the source, converts it at `width`, returns the output's Unix path.
    std::string converted(const std::vector<unsigned char>& source, const std::string& name, int format, int width) {
        writeBytes(folder.unixPath(name + ".gif"), source);
        conversionOptions.outputFormat = format;
        EXPECT_TRUE(convertImage(1, width, folder.windowsPath(name + ".gif"), out.windowsPath(name + ".gif")));
        return out.unixPath(name + (format == Jpeg ? ".jpg" : ".gif"));
    }
    TestFolder folder{"gif-in"};
    TestFolder out{"gif-out"};
};

struct FrameDifference {
    double alphaMismatch = 0;  // share of pixels opaque in one, transparent in the other
    double meanColour = 0;     // mean channel difference where both are opaque
};

FrameDifference compare(const PlayedFrame& a, const PlayedFrame& b) {
    FrameDifference d;
    long mismatched = 0, opaque = 0;
    double total = 0;
    for (unsigned y = 0; y < a.height; ++y)
        for (unsigned x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = b.at(x, y);
            if ((p[3] >= 128) != (q[3] >= 128)) ++mismatched;
            else if (p[3] >= 128) {
                ++opaque;
                for (int c = 0; c < 3; ++c) total += std::abs(int(p[c]) - int(q[c]));
            }
        }
    d.alphaMismatch = double(mismatched) / (double(a.width) * a.height);
    d.meanColour = opaque ? total / (3.0 * opaque) : 0;
    return d;
}

MadeFrame full(unsigned w, unsigned h, std::uint8_t fill, std::vector<MadeRect> rects = {}) {
    MadeFrame f{0, 0, w, h, fill, std::move(rects)};
    return f;
}
MadeFrame part(unsigned left, unsigned top, unsigned w, unsigned h, std::uint8_t fill, std::vector<MadeRect> rects,
               unsigned disposal, std::optional<std::uint8_t> transparent = std::nullopt, unsigned delay = 10) {
    MadeFrame f{left, top, w, h, fill, std::move(rects)};
    f.disposal = disposal;
    f.transparent = transparent;
    f.delay = delay;
    return f;
}

struct AnimationCase {
    const char* name;
    MadeGif gif;
    unsigned outputWidth, outputHeight;
};

// Canvases of 120 x 80 (or 200 x 100) to width 60: blocks on even
// coordinates, so both resizers agree but for the edges.
std::vector<AnimationCase> animationCases() {
    std::vector<AnimationCase> cases;
    MadeFrame still = full(120, 80, Magenta, {{40, 20, 40, 40, Red}});
    still.transparent = Magenta;
    cases.push_back({"still-transparent", MadeGif{120, 80, std::nullopt, {still}}, 60, 40});

    // Partial frames under "leave", one with transparency inside it.
    cases.push_back({"leave", MadeGif{120, 80, 0u, {
        part(0, 0, 120, 80, Red, {{10, 10, 20, 20, Blue}}, 1, std::nullopt, 50),
        part(10, 10, 40, 20, Red, {{20, 0, 20, 20, Blue}}, 1, std::nullopt, 50),
        part(30, 10, 60, 40, Magenta, {{20, 20, 20, 20, Blue}}, 1, Magenta, 50),
    }}, 60, 40});
    // Restore to background: pixels turn transparent between frames.
    cases.push_back({"background", MadeGif{120, 80, 3u, {
        part(0, 0, 120, 80, Magenta, {{0, 0, 60, 40, Green}}, 2, Magenta, 0),
        part(60, 40, 40, 40, Blue, {}, 2, std::nullopt, 1),
        part(20, 20, 60, 40, Magenta, {{20, 0, 20, 40, Red}}, 1, Magenta, 2),
    }}, 60, 40});
    // Restore to previous: the blue square is gone when the green one comes.
    cases.push_back({"previous", MadeGif{120, 80, std::nullopt, {
        part(0, 0, 120, 80, Red, {}, 1),
        part(20, 20, 40, 40, Blue, {}, 3),
        part(80, 20, 20, 40, Green, {}, 1),
    }}, 60, 40});
    // Disposal 0 and a reserved value act as "leave".
    cases.push_back({"unspecified-and-reserved", MadeGif{120, 80, 0u, {
        part(0, 0, 120, 80, Red, {}, 0),
        part(20, 20, 40, 40, Blue, {}, 5),
        part(60, 20, 40, 40, Magenta, {{0, 0, 20, 20, Green}}, 0, Magenta),
    }}, 60, 40});
    // A later frame reaching beyond the canvas is cut at its edges.
    cases.push_back({"beyond-the-canvas", MadeGif{120, 80, std::nullopt, {
        part(0, 0, 120, 80, Red, {}, 1),
        part(100, 60, 40, 40, Blue, {}, 1),
    }}, 60, 40});
    // A first frame smaller than the canvas: the canvas sets the size.
    cases.push_back({"small-first-frame", MadeGif{200, 100, std::nullopt, {
        part(10, 10, 50, 50, Green, {}, 1),
    }}, 60, 30});
    return cases;
}

}  // namespace

TEST_F(GifAnimationTest, EachFramePlaysAsTheSourceFramePlaysResized) {
    for (const AnimationCase& c : animationCases()) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> source = makeGif(c.gif);
        std::string output = converted(source, c.name, Gif, 60);
        std::vector<PlayedFrame> expected = playedFrames(folder.unixPath(std::string(c.name) + ".gif"), c.outputWidth,
                                                         c.outputHeight);
        std::vector<PlayedFrame> got = playedFrames(output);
        ASSERT_EQ(got.size(), c.gif.frames.size());
        ASSERT_EQ(expected.size(), got.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].width, c.outputWidth);
            ASSERT_EQ(got[i].height, c.outputHeight);
            FrameDifference d = compare(expected[i], got[i]);
            EXPECT_LT(d.alphaMismatch, 0.03) << "frame " << i;
            EXPECT_LT(d.meanColour, 6.0) << "frame " << i;
        }
        EXPECT_EQ(storedDelays(output), storedDelays(folder.unixPath(std::string(c.name) + ".gif")));
        EXPECT_EQ(storedLoop(output), c.gif.loop);
    }
}

TEST_F(GifAnimationTest, TheColourBehindTransparencyNeverBleedsIntoEdges) {
    MadeFrame disc = full(120, 80, Magenta, {{41, 21, 37, 37, Red}});  // odd edges: half-covered output pixels
    disc.transparent = Magenta;
    std::vector<unsigned char> source = makeGif(MadeGif{120, 80, std::nullopt, {disc}});
    for (int format : {Gif, Jpeg}) {
        SCOPED_TRACE(format == Gif ? "GIF" : "JPEG");
        std::vector<PlayedFrame> frames = playedFrames(converted(source, "disc", format, 60));
        ASSERT_EQ(frames.size(), 1u);
        const PlayedFrame& f = frames[0];
        int magentaish = 0, transparentOrWhite = 0;
        for (unsigned y = 0; y < f.height; ++y)
            for (unsigned x = 0; x < f.width; ++x) {
                const std::uint8_t* p = f.at(x, y);
                if (p[3] >= 128 && p[0] > 120 && p[2] > 60 && p[1] < 100 && p[2] > p[1] + 40) ++magentaish;
                if (p[3] < 128 || (p[0] > 245 && p[1] > 245 && p[2] > 245)) ++transparentOrWhite;
            }
        EXPECT_EQ(magentaish, 0) << "no edge pixel takes the hidden magenta";
        EXPECT_GT(transparentOrWhite, 60 * 40 / 2);
        const std::uint8_t* centre = f.at(30, 20);
        EXPECT_GT(centre[0], 200);
        EXPECT_LT(centre[1], 60);
        if (format == Jpeg) {
            const std::uint8_t* corner = f.at(2, 2);
            EXPECT_GT(corner[1], 245) << "a JPEG shows transparency as the white of a web page";
        }
    }
}

TEST_F(GifAnimationTest, AStillAreaStaysTheSameInEveryFrame) {
    // Many colours everywhere, so each frame's own reduction would pick other ones.
    MadeFrame background = full(120, 80, 0);
    background.noise = true;
    MadeGif gif{120, 80, 0u, {background}};
    for (unsigned i = 0; i < 4; ++i) gif.frames.push_back(part(8 + 8 * i, 20, 16, 16, Blue, {}, 1));
    std::vector<PlayedFrame> frames = playedFrames(converted(makeGif(gif), "still-area", Gif, 60));
    ASSERT_EQ(frames.size(), 5u);
    for (std::size_t i = 1; i < frames.size(); ++i)
        for (unsigned y = 0; y < 40; ++y)
            for (unsigned x = 36; x < 60; ++x)
                ASSERT_EQ(std::memcmp(frames[0].at(x, y), frames[i].at(x, y), 4), 0)
                    << "frame " << i << " at " << x << "," << y;
}

TEST_F(GifAnimationTest, AJpegOfAnAnimationIsItsFirstFrameAsItPlays) {
    MadeGif gif{200, 100, 0u, {part(10, 10, 50, 50, Green, {}, 1), part(100, 10, 50, 50, Blue, {}, 1)}};
    std::vector<PlayedFrame> frames = playedFrames(converted(makeGif(gif), "first", Jpeg, 60));
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].width, 60u);
    ASSERT_EQ(frames[0].height, 30u);
    const std::uint8_t* green = frames[0].at(10, 10);
    const std::uint8_t* right = frames[0].at(37, 10);
    EXPECT_GT(green[1], 120);
    EXPECT_LT(green[0], 60);
    EXPECT_GT(right[0], 240) << "the second frame's square is not in the first frame";
    EXPECT_GT(right[2], 240);
}

TEST_F(GifAnimationTest, CorpusAnimationsKeepTheirFramesDelaysAndLoop) {
    for (const char* name : {"welcome2.gif", "animated-red-blue.gif", "cogs.gif", "dispose_bgnd.gif", "fire.gif",
                             "aero.gif", "iss634.gif", "1_partyanimsm2.gif"}) {
        SCOPED_TRACE(name);
        std::string source = testdataPath(std::string("good/") + name);
        std::string output = converted(readBytes(source), std::string(name).substr(0, std::string(name).size() - 4),
                                       Gif, 64);
        EXPECT_EQ(storedDelays(output), storedDelays(source));
        EXPECT_EQ(storedLoop(output), storedLoop(source));
        EXPECT_EQ(identifyImage(output).kind, "GIF");
    }
}

TEST_F(GifAnimationTest, FramesOutsideTheScreenHaveASoundReading) {
    // Its first frame reaches beyond the 2 x 2 screen, which grows to 4 x 2
    // to hold it; the later frames outside it are cut away.
    std::string output = converted(readBytes(testdataPath("bad/frame-out-of-bounds.gif")), "out-of-bounds", Gif, 64);
    std::vector<PlayedFrame> frames = playedFrames(output);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].width, 64u);
    EXPECT_EQ(frames[0].height, 32u);
}
