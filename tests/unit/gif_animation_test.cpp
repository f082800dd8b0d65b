// GIF sources converted as they play: made GIFs of every disposal, with
// transparency, partial frames and canvases larger than their frames, each
// output played back by ImageMagick and compared, frame by frame, with the
// source as ImageMagick plays it, resized.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "convert/convert_image.h"
#include "gif/bilinear_resize.h"
#include "gif/canvas_resize.h"
#include "gif/gif_encoder.h"
#include "gif/gif_palette.h"
#include "gif/gif_writer.h"
#include "rules/conversion_options.h"
#include "images/gif_maker.h"
#include "images/image_check.h"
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
    // The delays stored when frames that change nothing are merged; empty:
    // the source's own.
    std::vector<unsigned> mergedDelays = {};
    // Every frame shows the table the frames share, none a table of its own.
    bool sharedTableOnly = false;
    // The shared table's entries at most, and the frames' LZW code size.
    unsigned mostGlobalEntries = 256, mostCodeSize = 8;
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
    // Squares of a few colours moving: every frame on one shared table.
    cases.push_back({"few-colours-shared", MadeGif{120, 80, 0u, {
        full(120, 80, White, {{10, 10, 20, 20, Red}}),
        part(30, 10, 40, 40, White, {{10, 10, 20, 20, Blue}}, 1),
        part(60, 30, 40, 40, White, {{0, 0, 20, 20, Green}}, 1),
        part(20, 40, 40, 30, White, {{10, 0, 20, 20, Black}}, 1),
    }}, 60, 40, {}, true});
    // Three colours at the source's own size: a table of 4 entries, 2-bit codes.
    cases.push_back({"three-colours-small-table", MadeGif{60, 40, 0u, {
        full(60, 40, White, {{10, 10, 20, 20, Red}}),
        part(30, 10, 20, 20, Blue, {}, 1),
    }}, 60, 40, {}, true, 4, 2});
    // Frames that draw what is already shown are merged into the frame
    // before; the merged frame plays as long as they did in a browser.
    cases.push_back({"unchanged-frames-merged", MadeGif{120, 80, 0u, {
        part(0, 0, 120, 80, Red, {{10, 10, 20, 20, Blue}}, 1, std::nullopt, 50),
        part(10, 10, 20, 20, Blue, {}, 1, std::nullopt, 1),
        part(60, 40, 40, 40, Magenta, {}, 1, Magenta, 7),
        part(60, 40, 20, 20, Green, {}, 1, std::nullopt, 20),
    }}, 60, 40, {67, 20}});
    cases.push_back({"fast-unchanged-frames-merged", MadeGif{120, 80, std::nullopt, {
        part(0, 0, 120, 80, Red, {}, 1, std::nullopt, 1),
        part(0, 0, 40, 40, Red, {}, 1, std::nullopt, 1),
        part(40, 40, 40, 40, Blue, {}, 1, std::nullopt, 0),
    }}, 60, 40, {20, 0}});
    return cases;
}

}  // namespace

TEST_F(GifAnimationTest, EachFramePlaysAsTheSourceFramePlaysResized) {
    for (const AnimationCase& c : animationCases()) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> source = makeGif(c.gif);
        std::string sourcePath = folder.unixPath(std::string(c.name) + ".gif");
        std::string output = converted(source, c.name, Gif, static_cast<int>(c.outputWidth));
        std::vector<PlayedFrame> expected = playedFrames(sourcePath, c.outputWidth, c.outputHeight);
        std::vector<PlayedFrame> got = playedFrames(output);
        std::vector<unsigned> sourceDelays = storedDelays(sourcePath), outputDelays = storedDelays(output);
        EXPECT_EQ(outputDelays, c.mergedDelays.empty() ? sourceDelays : c.mergedDelays);
        EXPECT_EQ(playedTime(outputDelays), playedTime(sourceDelays));
        ASSERT_EQ(got.size(), outputDelays.size());
        ASSERT_EQ(expected.size(), c.gif.frames.size());
        // Each source frame against the output frame a browser shows when it starts.
        std::vector<unsigned> outputStarts;
        for (std::size_t k = 0; k < outputDelays.size(); ++k)
            outputStarts.push_back(playedTime({outputDelays.begin(), outputDelays.begin() + k}));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            unsigned start = playedTime({sourceDelays.begin(), sourceDelays.begin() + i});
            std::size_t shown =
                std::upper_bound(outputStarts.begin(), outputStarts.end(), start) - outputStarts.begin() - 1;
            ASSERT_EQ(got[shown].width, c.outputWidth);
            ASSERT_EQ(got[shown].height, c.outputHeight);
            // The reference is ImageMagick's triangle filter, the program's
            // FreeImage's bilinear one: they differ on the blocks' edges
            // only, in opacity on under 3 % of the pixels, and in colour by
            // a few levels a channel on average. Everywhere else the output
            // shows each pixel's colour, or one it kept for being nearer
            // than anyone sees (kKeptDistance: about 4 levels a channel).
            FrameDifference d = compare(expected[i], got[shown]);
            EXPECT_LT(d.alphaMismatch, 0.03) << "frame " << i;
            EXPECT_LT(d.meanColour, 6.0) << "frame " << i;
        }
        EXPECT_EQ(storedLoop(output), c.gif.loop);
        StoredGif stored = storedGif(output);
        EXPECT_LE(stored.globalEntries, c.mostGlobalEntries);
        for (const StoredFrame& frame : stored.frames) {
            EXPECT_LE(frame.codeSize, c.mostCodeSize);
            if (c.sharedTableOnly) {
                EXPECT_EQ(frame.localEntries, 0u);
            }
        }
        if (c.sharedTableOnly) {
            EXPECT_GT(stored.globalEntries, 0u);
        }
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
        // Frames that change nothing at this size are merged, and play as long.
        std::vector<unsigned> sourceDelays = storedDelays(source), outputDelays = storedDelays(output);
        EXPECT_EQ(playedTime(outputDelays), playedTime(sourceDelays));
        if (outputDelays.size() == sourceDelays.size()) {
            EXPECT_EQ(outputDelays, sourceDelays);
        }
        EXPECT_LE(outputDelays.size(), sourceDelays.size());
        EXPECT_EQ(storedLoop(output), storedLoop(source));
        EXPECT_EQ(identifyImage(output).kind, "GIF");
    }
}

TEST_F(GifAnimationTest, FramesOutsideTheScreenHaveASoundReading) {
    // Its first frame reaches beyond the 2 x 2 screen, which grows to 4 x 2
    // to hold it; the later frames outside it are cut away, and the one left
    // with nothing to draw is merged into the frame before.
    std::string source = testdataPath("bad/frame-out-of-bounds.gif");
    std::string output = converted(readBytes(source), "out-of-bounds", Gif, 64);
    std::vector<PlayedFrame> frames = playedFrames(output);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].width, 64u);
    EXPECT_EQ(frames[0].height, 32u);
    EXPECT_EQ(playedTime(storedDelays(output)), playedTime(storedDelays(source)));
}

TEST(GifEncoderTest, MergedFramesPlayAsLongAsTheFramesTheyReplace) {
    struct Case {
        unsigned first, second, merged;
    } cases[] = {
        {50, 20, 70}, {2, 2, 4},         {1, 1, 20},      // 1 plays as 10 in a browser
        {0, 0, 20},   {0, 5, 15},        {50, 1, 60},     //
        {65535, 10, 65535}, {40000, 40000, 65535},      // as much as GIF stores
    };
    for (const Case& c : cases) EXPECT_EQ(mergedDelay(c.first, c.second), c.merged) << c.first << " + " << c.second;
}

namespace {

// The encoder's input pixels (blue, green, red, alpha) as ImageMagick's
// (red, green, blue, alpha), to compare with a played output frame.
PlayedFrame asPlayed(const Canvas& canvas) {
    PlayedFrame frame{canvas.width, canvas.height, canvas.pixels};
    for (std::size_t i = 0; i < frame.rgba.size(); i += 4) std::swap(frame.rgba[i], frame.rgba[i + 2]);
    return frame;
}

// An opaque pixel of the given red, green and blue.
void paint(Canvas& canvas, unsigned x, unsigned y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = canvas.at(x, y);
    p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
}

}  // namespace

TEST_F(GifAnimationTest, AFrameWhoseColoursTheSharedTableLacksCarriesItsOwn) {
    const unsigned size = 64;
    // 200 colours: the table made from this frame alone shows them exactly.
    Canvas first(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) {
            unsigned v = (x + size * y) % 200;
            paint(first, x, y, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                  static_cast<std::uint8_t>(v * 3));
        }
    // 256 saturated reds and yellows the first frame never showed.
    Canvas second = first;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x)
            paint(second, 8 + x, 8 + y, 255, static_cast<std::uint8_t>(16 * x), static_cast<std::uint8_t>(y));
    // The first frame's own colours moved elsewhere.
    Canvas third = second;
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x) std::memcpy(third.at(41 + x, 40 + y), first.at(x, y), 4);

    // The table from the first frame alone, every pixel of it.
    GifEncoder encoder(size, size, 0u, std::size_t(size) * size * 4 + kHeldFrameOverhead);
    for (const Canvas* frame : {&first, &second, &third}) ASSERT_TRUE(encoder.add(*frame, 10));
    std::vector<unsigned char> bytes = encoder.finish();
    ASSERT_FALSE(bytes.empty());
    std::string output = out.unixPath("own-colours.gif");
    writeBytes(output, bytes);

    StoredGif stored = storedGif(output);
    ASSERT_EQ(stored.frames.size(), 3u);
    EXPECT_EQ(stored.globalEntries, 256u);
    EXPECT_EQ(stored.frames[0].localEntries, 0u);
    EXPECT_EQ(stored.frames[1].localEntries, 256u) << "the reds need a table of their own";
    EXPECT_EQ(stored.frames[2].localEntries, 0u) << "the first frame's colours are in the shared table";
    std::vector<PlayedFrame> played = playedFrames(output);
    ASSERT_EQ(played.size(), 3u);
    const Canvas* inputs[] = {&first, &second, &third};
    for (std::size_t i = 0; i < 3; ++i) {
        FrameDifference d = compare(asPlayed(*inputs[i]), played[i]);
        EXPECT_EQ(d.alphaMismatch, 0.0) << "frame " << i;
        EXPECT_LT(d.meanColour, 0.5) << "frame " << i;
    }
}

TEST_F(GifAnimationTest, AFrameThatOnlyClearsUsesTheTableItIsWrittenWith) {
    // The shared table comes from the first frame alone: grey and blue, a
    // table of 4 entries. The third frame turns a pixel transparent and
    // paints 343 greys near the one shown on the left, all of them nearer
    // than anyone sees, so nothing is drawn and the frame only clears. Its
    // one undrawn pixel must be an index of the table it is written with
    // (the shared one, 4 entries), not of a table it did not need (where
    // the transparent index is 255).
    const unsigned size = 32;
    Canvas first(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) x < size / 2 ? paint(first, x, y, 68, 68, 68) : paint(first, x, y, 0, 0, 255);
    Canvas second = first;
    paint(second, 20, 20, 68, 68, 68);
    Canvas third = second;
    std::memset(third.at(20, 20), 0, 4);
    // Each of the 343 once, the rest of the half as it was: Wu's method
    // gives their mean, 68, 68, 68, exactly what is shown.
    for (unsigned y = 0, n = 0; y < size; ++y)
        for (unsigned x = 0; x < size / 2 && n < 343; ++x, ++n)
            paint(third, x, y, static_cast<std::uint8_t>(65 + n % 7), static_cast<std::uint8_t>(65 + n / 7 % 7),
                  static_cast<std::uint8_t>(65 + n / 49));
    GifEncoder encoder(size, size, 0u, std::size_t(size) * size * 4 + kHeldFrameOverhead);
    for (const Canvas* frame : {&first, &second, &third}) ASSERT_TRUE(encoder.add(*frame, 10));
    std::string output = out.unixPath("only-clears.gif");
    writeBytes(output, encoder.finish());
    StoredGif stored = storedGif(output);
    EXPECT_EQ(stored.globalEntries, 4u);
    ASSERT_EQ(stored.frames.size(), 3u);
    EXPECT_EQ(stored.frames[2].localEntries, 0u);
    EXPECT_EQ(identifyImage(output).kind, "GIF") << "ImageMagick reads every frame without a warning";
    std::vector<PlayedFrame> played = playedFrames(output);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[2].at(20, 20)[3], 0) << "the cleared pixel is transparent";
    EXPECT_EQ(played[2].at(5, 5)[0], 68) << "the left half still shows grey";
}

TEST_F(GifAnimationTest, ChangesNoOneSeesAreNotDrawnAndNearColoursStayOnTheSharedTable) {
    // The shared table comes from the first frame alone: a grey left half
    // and a reddish right half, shown exactly. The second frame repaints a
    // block of the left half by `step` (red, green, blue) from the grey, or
    // turns it to the red half's colour less `fromRed`. Just past the
    // tolerance, the grey is the shared table's nearest entry too, so the
    // block needs a table of its own (its one colour and the transparent
    // index: 2 entries).
    struct Case {
        const char* name;
        int step[3];          // added to the grey, or
        int fromRed;          // when non-zero: the block is the red half's colour less this much red
        bool drawn;           // the second frame is stored, not merged
        unsigned ownEntries;  // the second frame's own table, 0: the shared one
    } cases[] = {
        {"within the tolerance: merged", {2, 3, -1}, 0, false, 0},
        {"on the tolerance: merged", {4, -4, 4}, 0, false, 0},
        {"just past it: drawn, exactly", {4, 4, 5}, 0, true, 2},
        // The shared table's nearest entry is 4 red levels off (16) or 6
        // (36): between the old bar of 12 and 48, the frame stays on
        // the shared table; 7 (49) is past the bar, and the block's one
        // colour takes a table of its own.
        {"4 off the table: shared", {0, 0, 0}, 4, true, 0},
        {"6 off the table: shared", {0, 0, 0}, 6, true, 0},
        {"7 off the table: own table", {0, 0, 0}, 7, true, 2},
    };
    static_assert(kKeptDistance == 48 && kLeastSharedError == 48.0, "the cases sit on both sides of 48");
    const unsigned size = 32;
    const std::uint8_t grey = 100, red = 200;
    Canvas first(size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x) x < size / 2 ? paint(first, x, y, grey, grey, grey) : paint(first, x, y, red, 60, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas second = first;
        std::uint8_t block[3];
        for (int k = 0; k < 3; ++k) block[k] = static_cast<std::uint8_t>(grey + c.step[k]);
        if (c.fromRed) block[0] = static_cast<std::uint8_t>(red - c.fromRed), block[1] = 60, block[2] = 60;
        for (unsigned y = 4; y < 12; ++y)
            for (unsigned x = 4; x < 12; ++x) paint(second, x, y, block[0], block[1], block[2]);
        GifEncoder encoder(size, size, 0u, std::size_t(size) * size * 4 + kHeldFrameOverhead);
        for (const Canvas* frame : {&first, &second}) ASSERT_TRUE(encoder.add(*frame, 30));
        std::string output = out.unixPath("tolerance.gif");
        writeBytes(output, encoder.finish());

        StoredGif stored = storedGif(output);
        EXPECT_EQ(stored.globalEntries, 4u);
        EXPECT_EQ(stored.frames.size(), c.drawn ? 2u : 1u);
        if (stored.frames.size() != (c.drawn ? 2u : 1u)) continue;
        std::vector<unsigned> delays = c.drawn ? std::vector<unsigned>{30, 30} : std::vector<unsigned>{60};
        EXPECT_EQ(storedDelays(output), delays);
        std::vector<PlayedFrame> played = playedFrames(output);
        if (played.size() != stored.frames.size()) {
            ADD_FAILURE() << played.size() << " frames played";
            continue;
        }
        if (!c.drawn) {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(played[0].at(8, 8)[k], grey) << "still the grey, channel " << k;
            continue;
        }
        EXPECT_EQ(stored.frames[1].localEntries, c.ownEntries);
        // Drawn on the shared table: its nearest entry; on its own: exactly.
        const std::uint8_t* shown = played[1].at(8, 8);
        const std::uint8_t redHalf[3] = {red, 60, 60};
        const std::uint8_t* want = c.ownEntries ? block : redHalf;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(shown[k], want[k]) << "channel " << k;
    }
}

TEST(GifEncoderTest, HeldFramesAreBoundedByWhatTheyCostNotByTheirPixels) {
    // Frames of one pixel cost their record and the allocator's share far
    // more than their 4 bytes: a bound of 64 KiB must make the shared table
    // long before 16,384 of them (64 KiB of pixels) are held.
    const std::size_t bound = 64 * 1024;
    GifEncoder encoder(1, 1, 0u, bound);
    std::size_t held = 0;
    Canvas frame(1, 1);
    for (std::size_t i = 0; i < 20000; ++i) {
        frame.pixels = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7, 255};
        ASSERT_TRUE(encoder.add(frame, 2));
        if (encoder.heldBytes() == 0) break;
        EXPECT_LE(encoder.heldBytes(), bound);
        held = i + 1;
    }
    EXPECT_GT(held, 0u);
    EXPECT_LT(held, bound / (4 + sizeof(Canvas)));
    EXPECT_FALSE(encoder.finish().empty());
}

TEST(NearestColourTest, FindsWhatAScanOfTheWholeTableFinds) {
    // Tables of every size and spread, and colours all over RGB, near the
    // entries and between them: the same entry (the lowest index among
    // equals) and the same distance as a scan of the whole table.
    std::uint32_t state = 2463534242u;
    auto next = [&] {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return state;
    };
    for (unsigned entries : {1u, 2u, 7u, 64u, 255u}) {
        for (int spread : {255, 40, 3}) {
            GifPalette palette;
            for (unsigned c = 0; c < entries; ++c) {
                std::uint32_t r = next();
                palette.colours.push_back({static_cast<std::uint8_t>(100 + int(r % 256) * spread / 255 - spread / 2),
                                           static_cast<std::uint8_t>(100 + int(r >> 8 & 255) * spread / 255 - spread / 2),
                                           static_cast<std::uint8_t>(100 + int(r >> 16 & 255) * spread / 255 - spread / 2)});
            }
            if (entries > 4) palette.colours[3] = palette.colours[1];  // equals: the lower index wins
            NearestColour nearest(palette);
            std::size_t wrong = 0;
            for (int i = 0; i < 20000; ++i) {
                std::uint32_t r = next();
                std::uint8_t pixel[4] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(r >> 8),
                                         static_cast<std::uint8_t>(r >> 16), 255};
                if (i % 2) std::memcpy(pixel, palette.colours[r % entries].data(), 3), pixel[r >> 28 & 1] ^= 1;
                unsigned best = ~0u, index = 0;
                for (unsigned c = 0; c < entries; ++c) {
                    unsigned d = colourDistance(pixel, palette.colours[c].data());
                    if (d < best) best = d, index = c;
                }
                NearestColour::Match match = nearest(pixel);
                wrong += match.index != index || match.distance != best;
            }
            EXPECT_EQ(wrong, 0u) << entries << " entries spread " << spread;
        }
    }
}

TEST_F(GifAnimationTest, TheWriterStoresEveryIndexAtEveryTableSize) {
    // Noise fills the LZW string table many times over (a clear code each
    // time), a long run builds long strings; ImageMagick decodes them.
    for (unsigned entries : {2u, 4u, 16u, 32u, 256u}) {
        SCOPED_TRACE(entries);
        GifPalette palette;
        for (unsigned c = 0; c + 1 < entries; ++c)
            palette.colours.push_back({static_cast<std::uint8_t>(c * 7), static_cast<std::uint8_t>(255 - c),
                                       static_cast<std::uint8_t>(c * 3 + 1)});
        ASSERT_EQ(palette.tableSize(), entries);
        const unsigned width = 160, height = 120;
        std::vector<std::uint8_t> indices(width * height);
        std::uint32_t state = 2463534242u;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            indices[i] = i < indices.size() / 2 ? static_cast<std::uint8_t>(state % entries) : 1;
        }
        GifWriter writer(width, height, palette, std::nullopt);
        GifFrameToWrite frame;
        frame.width = width, frame.height = height, frame.indices = indices.data();
        frame.transparentIndex = palette.transparentIndex();
        writer.add(frame);
        std::string output = out.unixPath("writer-" + std::to_string(entries) + ".gif");
        writeBytes(output, writer.finish());
        EXPECT_EQ(storedGif(output).globalEntries, entries);
        std::vector<PlayedFrame> played = playedFrames(output);
        ASSERT_EQ(played.size(), 1u);
        std::size_t wrong = 0;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                unsigned index = indices[y * width + x];
                const std::uint8_t* got = played[0].at(x, y);
                if (index == palette.transparentIndex()) {
                    wrong += got[3] != 0;
                } else {
                    const auto& bgr = palette.colours[index];
                    wrong += got[3] != 255 || got[0] != bgr[2] || got[1] != bgr[1] || got[2] != bgr[0];
                }
            }
        EXPECT_EQ(wrong, 0u);
    }
}

namespace {

// A canvas of noise with some transparency, the same for every run.
Canvas noiseCanvas(unsigned width, unsigned height, std::uint32_t state) {
    Canvas canvas(width, height);
    for (std::size_t i = 0; i < canvas.pixels.size(); i += 4) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        std::memcpy(&canvas.pixels[i], &state, 3);
        canvas.pixels[i + 3] = (state >> 24) < 40 ? 0 : 255;
    }
    return canvas;
}

}  // namespace

TEST(CanvasResizeTest, TheCanvasResizeIsFreeImagesBilinearRescaleBitForBit) {
    // Shrunk, enlarged, each axis its own way, one axis kept, odd ratios:
    // the GIF road's resize must give the pixels FreeImage_Rescale gives a
    // 32-bit bitmap whose transparent pixels are cleared.
    const unsigned sizes[][4] = {{472, 298, 236, 149}, {84, 40, 111, 40}, {101, 77, 37, 29}, {40, 30, 100, 75},
                                 {200, 100, 50, 90}, {64, 64, 64, 33}, {33, 17, 200, 17}, {7, 5, 2000, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " to " + std::to_string(size[2]) + "x" +
                     std::to_string(size[3]));
        Canvas source = noiseCanvas(size[0], size[1], 2463534242u);
        Canvas weighted = source;
        for (std::size_t i = 0; i < weighted.pixels.size(); i += 4)
            if (weighted.pixels[i + 3] == 0) std::memset(&weighted.pixels[i], 0, 4);
        FIBITMAP* bitmap = FreeImage_ConvertFromRawBits(weighted.pixels.data(), size[0], size[1], size[0] * 4, 32,
                                                        FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
        FIBITMAP* rescaled = FreeImage_Rescale(bitmap, size[2], size[3], FILTER_BILINEAR);
        ASSERT_NE(rescaled, nullptr);
        Canvas ours(size[2], size[3]);
        resizeByOpacity(source, ours, CanvasArea{0, 0, size[2], size[3]});
        std::size_t differing = 0;
        for (unsigned y = 0; y < size[3]; ++y)
            differing += std::memcmp(ours.at(0, y), FreeImage_GetScanLine(rescaled, static_cast<int>(size[3] - 1 - y)),
                                     std::size_t(size[2]) * 4) != 0;
        EXPECT_EQ(differing, 0u) << "rows differ";
        FreeImage_Unload(rescaled);
        FreeImage_Unload(bitmap);
    }
}

TEST(CanvasResizeTest, AChangedPartResizedAloneGivesTheWholeResizeExactly) {
    struct Case {
        unsigned width, height, toWidth, toHeight;
        CanvasArea change;
    } cases[] = {
        {472, 298, 236, 149, {100, 60, 140, 90}},  // halved
        {472, 298, 236, 149, {0, 0, 12, 9}},       // at the corner
        {300, 200, 120, 80, {290, 190, 300, 200}},  // 5 to 2, at the far edge
        {101, 77, 37, 29, {40, 30, 50, 40}},        // no common step
        {40, 30, 100, 75, {10, 10, 15, 12}},        // enlarged
        {200, 100, 50, 90, {60, 20, 70, 30}},       // stretched, each axis its own
        {200, 100, 100, 50, {20, 20, 20, 40}},      // nothing changed
        // Exact halves: an output sample on the boundary of two source
        // pixels (source to output p/q in lowest terms, p even, q odd).
        {84, 60, 111, 60, {36, 10, 39, 50}},
        {84, 60, 111, 79, {20, 0, 23, 60}},
        {28, 90, 37, 45, {5, 30, 9, 40}},
        {10, 10, 3, 7, {2, 2, 4, 4}},
        {96, 64, 55, 64, {40, 8, 44, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " + std::to_string(c.toWidth) +
                     "x" + std::to_string(c.toHeight));
        Canvas before = noiseCanvas(c.width, c.height, 88172645u);
        Canvas after = before;
        for (unsigned y = c.change.y0; y < c.change.y1; ++y)
            for (unsigned x = c.change.x0; x < c.change.x1; ++x) {
                std::uint8_t* p = after.at(x, y);
                p[0] = 255 - p[0], p[1] = static_cast<std::uint8_t>(x * 3), p[3] = 255;
            }
        Canvas partly = resizedForGif(before, c.toWidth, c.toHeight);
        resizeChangedPart(after, c.change, partly);
        Canvas whole = resizedForGif(after, c.toWidth, c.toHeight);
        ASSERT_EQ(partly.pixels.size(), whole.pixels.size());
        EXPECT_TRUE(partly.pixels == whole.pixels);
    }
}

TEST(CanvasResizeTest, AStillEdgeAtAnExactHalfDoesNotFlicker) {
    // 84 to 111 wide: output column 55 samples the source exactly between
    // columns 41 and 42, where an opaque half meets a transparent one, so
    // its alpha is 127.5 before rounding. A change a few columns away must
    // leave it as the whole resize has it, wherever the change falls.
    Canvas before(84, 8);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 42; ++x) std::memcpy(before.at(x, y), "\x40\x80\xC0\xFF", 4);
    for (unsigned start = 30; start < 40; ++start) {
        Canvas after = before;
        for (unsigned y = 2; y < 6; ++y)
            for (unsigned x = start; x < start + 3; ++x) std::memcpy(after.at(x, y), "\x10\x20\x30\xFF", 4);
        Canvas partly = resizedForGif(before, 111, 8);
        resizeChangedPart(after, CanvasArea{start, 2, start + 3, 6}, partly);
        Canvas whole = resizedForGif(after, 111, 8);
        for (unsigned y = 0; y < 8; ++y) EXPECT_EQ(partly.at(55, y)[3], whole.at(55, y)[3]) << start << "," << y;
        EXPECT_TRUE(partly.pixels == whole.pixels) << "change at " << start;
    }
}
