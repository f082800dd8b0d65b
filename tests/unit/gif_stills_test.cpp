// Every GIF output on the GIF road's own colours and writer: stills (opaque
// or not) and photos' GIFs written with a table of the colours they use and
// no block their source did not have; animations whose pixels hold still
// beside a clearing; a first frame of no pixels. The files are made here,
// byte by byte, and the outputs read block by block and played back by
// ImageMagick.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gif/gif_encoder.h"
#include "gif/gif_writer.h"
#include "convert/convert_image.h"
#include "images/colour_fixtures.h"
#include "images/gif_maker.h"
#include "rules/conversion_options.h"
#include "support/test_folder.h"

namespace {

// What a GIF file holds, block by block.
struct GifBlocks {
    unsigned globalEntries = 0;
    bool loop = false;
    int controls = 0, comments = 0, frames = 0;
};

GifBlocks blocksOf(const std::vector<unsigned char>& b) {
    GifBlocks blocks;
    if (b.size() < 13) return blocks;
    std::size_t pos = 13;
    if (b[10] & 0x80) {
        blocks.globalEntries = 2u << (b[10] & 7);
        pos += 3 * blocks.globalEntries;
    }
    auto skipSubBlocks = [&](std::size_t at) {
        while (at < b.size() && b[at] != 0) at += 1 + b[at];
        return at + 1;
    };
    while (pos < b.size() && b[pos] != 0x3B) {
        if (b[pos] == 0x21 && pos + 1 < b.size()) {
            unsigned label = b[pos + 1];
            if (label == 0xF9) ++blocks.controls;
            if (label == 0xFE) ++blocks.comments;
            if (label == 0xFF && pos + 13 < b.size() && std::memcmp(&b[pos + 3], "NETSCAPE2.0", 11) == 0)
                blocks.loop = true;
            pos = skipSubBlocks(pos + 2);
        } else if (b[pos] == 0x2C && pos + 10 < b.size()) {
            ++blocks.frames;
            std::size_t data = pos + 10 + ((b[pos + 9] & 0x80) ? 3u * (2u << (b[pos + 9] & 7)) : 0u);
            pos = skipSubBlocks(data + 1);
        } else {
            break;
        }
    }
    return blocks;
}

// A GIF87a of one frame with a table of exactly its four colours and no
// extension at all: as small as a GIF of it gets.
std::vector<unsigned char> tinyStill(unsigned side) {
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '7', 'a', static_cast<unsigned char>(side), 0,
                                      static_cast<unsigned char>(side), 0, 0x81, 0, 0};
    gif.insert(gif.end(), {255, 0, 0, 0, 160, 0, 0, 0, 255, 255, 255, 255});
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, static_cast<unsigned char>(side), 0, static_cast<unsigned char>(side), 0, 0});
    std::vector<std::uint8_t> indices(std::size_t(side) * side);
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x) indices[std::size_t(y) * side + x] = static_cast<std::uint8_t>((x / 2 + y / 2) % 4);
    writeLzwData(indices.data(), indices.size(), 2, gif);
    gif.push_back(0x3B);
    return gif;
}

// A GIF87a of 16x16 pixels, each its own entry of a 256-entry table: entry
// i is blue first + i * sixteenths / 16, so (0, 16) is a gradient of every
// shade of blue and (100, 1) sixteen shades next to one another.
std::vector<unsigned char> shadesStill(unsigned first, unsigned sixteenths) {
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '7', 'a', 16, 0, 16, 0, 0x87, 0, 0};
    for (unsigned i = 0; i < 256; ++i)
        gif.insert(gif.end(), {0, 0, static_cast<unsigned char>(std::min(255u, first + i * sixteenths / 16))});
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 16, 0, 16, 0, 0});
    std::vector<std::uint8_t> indices(256);
    for (unsigned i = 0; i < 256; ++i) indices[i] = static_cast<std::uint8_t>(i);
    writeLzwData(indices.data(), indices.size(), 8, gif);
    gif.push_back(0x3B);
    return gif;
}

// A GIF89a of four colours in rings, side x side, as many frames as asked
// (each the rings moved a pixel to the right), with index 3 transparent if
// asked: its LZW data packs small, while halving blends the rings' edges
// into hundreds of colours.
std::vector<unsigned char> patternGif(unsigned side, bool transparent, unsigned frames) {
    std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', static_cast<unsigned char>(side), 0,
                                      static_cast<unsigned char>(side), 0, 0x81, 0, 0};
    gif.insert(gif.end(), {255, 0, 0, 0, 160, 0, 0, 0, 255, 255, 255, 255});
    if (frames > 1) gif.insert(gif.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    for (unsigned f = 0; f < frames; ++f) {
        if (transparent || frames > 1)
            gif.insert(gif.end(), {0x21, 0xF9, 4, static_cast<unsigned char>(transparent ? 0x09 : 0x04), 10, 0, 3, 0});
        gif.insert(gif.end(),
                   {0x2C, 0, 0, 0, 0, static_cast<unsigned char>(side), 0, static_cast<unsigned char>(side), 0, 0});
        std::vector<std::uint8_t> indices(std::size_t(side) * side);
        for (unsigned y = 0; y < side; ++y)
            for (unsigned x = 0; x < side; ++x)
            {
                int dx = int(x) - int(side / 2) - int(f), dy = int(y) - int(side / 2);
                indices[std::size_t(y) * side + x] = static_cast<std::uint8_t>((dx * dx + dy * dy) / 24 % 4);
            }
        writeLzwData(indices.data(), indices.size(), 2, gif);
    }
    gif.push_back(0x3B);
    return gif;
}

// How near one played frame is to another of the same size, over the
// colour of the pixels both show opaque: peak signal to noise, in dB.
double psnr(const PlayedFrame& a, const PlayedFrame& b) {
    double squared = 0;
    std::size_t count = 0;
    for (unsigned y = 0; y < a.height && y < b.height; ++y)
        for (unsigned x = 0; x < a.width && x < b.width; ++x) {
            if (a.at(x, y)[3] < 128 || b.at(x, y)[3] < 128) continue;
            for (int c = 0; c < 3; ++c) {
                double d = double(a.at(x, y)[c]) - double(b.at(x, y)[c]);
                squared += d * d;
            }
            count += 3;
        }
    if (count == 0) return 0;
    return squared == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * double(count) / squared);
}

// The GIF with a comment extension holding `text` right after its header
// and global table, before every frame.
std::vector<unsigned char> withComment(const std::vector<unsigned char>& gif, const std::string& text) {
    std::size_t at = 13 + ((gif[10] & 0x80) ? 3u * (2u << (gif[10] & 7)) : 0u);
    std::vector<unsigned char> comment = {0x21, 0xFE, static_cast<unsigned char>(text.size())};
    comment.insert(comment.end(), text.begin(), text.end());
    comment.push_back(0);
    std::vector<unsigned char> out(gif.begin(), gif.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), comment.begin(), comment.end());
    out.insert(out.end(), gif.begin() + static_cast<std::ptrdiff_t>(at), gif.end());
    return out;
}

bool holds(const std::vector<unsigned char>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class GifStillTest : public ::testing::Test {
protected:
    void SetUp() override {
        conversionOptions = ConversionOptions{};
        conversionOptions.keepAspectRatio = 1;
        conversionOptions.qualityLevel = 3;
        conversionOptions.outputFormat = Gif;
    }
    // Converts `name` of the input folder at `width`; the output's Unix path.
    std::string converted(const std::string& name, int width) {
        EXPECT_TRUE(convertImage(1, width, in.windowsPath(name), out.windowsPath(name)));
        return out.unixPath(name.substr(0, name.rfind('.')) + ".gif");
    }
    TestFolder in{"still-in"};
    TestFolder out{"still-out"};
};

}  // namespace

TEST_F(GifStillTest, AStillIsWrittenWithTheColoursItUsesAndNoBlockItsSourceDidNotHave) {
    MadeFrame transparentFrame{0, 0, 40, 40, Magenta, {{10, 10, 20, 20, Red}}};
    transparentFrame.transparent = Magenta;
    transparentFrame.delay = 0;
    MadeFrame looped{0, 0, 40, 40, White, {{10, 10, 20, 20, Blue}}};
    ASSERT_EQ(std::system(("convert -size 64x48 xc:'rgb(40,120,200)' -quality 95 '" + in.unixPath("flat.jpg") + "'")
                              .c_str()),
              0);
    writeBytes(in.unixPath("tiny.gif"), tinyStill(8));
    writeBytes(in.unixPath("transparent.gif"), makeGif(MadeGif{40, 40, std::nullopt, {transparentFrame}}));
    writeBytes(in.unixPath("looped.gif"), makeGif(MadeGif{40, 40, 0u, {looped}}));
    struct Case {
        const char* name;
        int width;
        unsigned globalEntries;
        bool loop;
        int controls;
    };
    const Case cases[] = {
        // At their own size (no colour blended at an edge). Four colours:
        // four entries, nothing but the frame.
        {"tiny.gif", 8, 4, false, 0},
        // One colour and transparency: the transparent entry, and the
        // control block that names it.
        {"transparent.gif", 40, 2, false, 1},
        // A photo of one colour: a table of two entries (GIF's least).
        {"flat.jpg", 32, 2, false, 0},
        // The source's loop block and delay stay.
        {"looped.gif", 40, 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> output = readBytes(converted(c.name, c.width));
        GifBlocks blocks = blocksOf(output);
        EXPECT_EQ(blocks.frames, 1);
        EXPECT_EQ(blocks.globalEntries, c.globalEntries);
        EXPECT_EQ(blocks.loop, c.loop);
        EXPECT_EQ(blocks.controls, c.controls);
        EXPECT_EQ(blocks.comments, 0);
    }
    // Halved, the tiny still is no larger than its source (FreeImage's
    // writer made 800 bytes of it), though halving blends its colours.
    std::vector<unsigned char> halved = readBytes(converted("tiny.gif", 4));
    EXPECT_LE(halved.size(), readBytes(in.unixPath("tiny.gif")).size());
    EXPECT_EQ(blocksOf(halved).frames, 1);
    // The photo's GIF shows its colour exactly as an accurate decode does.
    Rgb source = readPicture(in.unixPath("flat.jpg"), true).at(32, 24);
    Picture gif = readPicture(out.unixPath("flat.gif"));
    ASSERT_EQ(gif.width, 32u);
    for (unsigned y = 0; y < gif.height; ++y)
        for (unsigned x = 0; x < gif.width; ++x) {
            Rgb shown = gif.at(x, y);
            ASSERT_TRUE(shown.r == source.r && shown.g == source.g && shown.b == source.b) << x << "," << y;
        }
}

namespace {

// What FreeImage's own way made of a still halved: the bilinear rescale, Wu's
// 256 colours, FreeImage's GIF writer. Its size in bytes.
std::size_t freeImageWritersBytes(const std::string& unixPath, unsigned width) {
    FIBITMAP* loaded = FreeImage_Load(FIF_GIF, unixPath.c_str(), 0);
    FIBITMAP* full = loaded ? FreeImage_ConvertTo24Bits(loaded) : nullptr;
    unsigned height = full ? (FreeImage_GetHeight(full) * width + FreeImage_GetWidth(full) / 2) / FreeImage_GetWidth(full)
                           : 0;
    FIBITMAP* rescaled = full ? FreeImage_Rescale(full, width, height, FILTER_BILINEAR) : nullptr;
    FIBITMAP* reduced = rescaled ? FreeImage_ColorQuantize(rescaled, FIQ_WUQUANT) : nullptr;
    FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
    std::size_t bytes = 0;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (reduced && FreeImage_SaveToMemory(FIF_GIF, reduced, memory, 0) && FreeImage_AcquireMemory(memory, &data, &size))
        bytes = size;
    FreeImage_CloseMemory(memory);
    for (FIBITMAP* bitmap : {loaded, full, rescaled, reduced})
        if (bitmap) FreeImage_Unload(bitmap);
    return bytes;
}

}  // namespace

TEST_F(GifStillTest, AHalvedStillIsNoLargerThanFreeImagesWriterMadeItNorThanItsSource) {
    // cramps.gif: 16 greys, which halving blends into 250; a table of them
    // costs more than Wu's, whose boxes hold at most 32 greys. bug000498.gif:
    // 6 colours over 1200x755, which halving blends into thousands; on
    // Wu's 255 the copy outgrows the source, and on the source's own 6 it
    // loses every blended edge.
    struct Case {
        const char* name;
        unsigned width;
        bool underItsSource;
    };
    const Case cases[] = {{"cramps.gif", 79, false}, {"bug000498.gif", 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(in.unixPath(c.name), readBytes(testdataPath(std::string("good/") + c.name)));
        std::size_t freeImages = freeImageWritersBytes(in.unixPath(c.name), c.width);
        ASSERT_GT(freeImages, 0u);
        std::vector<unsigned char> output = readBytes(converted(c.name, static_cast<int>(c.width)));
        EXPECT_LE(output.size(), freeImages);
        if (c.underItsSource) {
            EXPECT_LE(output.size(), readBytes(in.unixPath(c.name)).size());
            // More entries than the source's own colours need: the edges
            // keep colours of their own.
            EXPECT_GT(blocksOf(output).globalEntries, 8u);
        }
    }
}

TEST(GifEncoderTest, PixelsThatHoldStillKeepTheirColourWhereAFrameClearsBesideThem) {
    // Frame 1 moves the grey by an amount no one sees, so the copy keeps
    // showing it as frame 0 drew it; frame 2 clears a corner, which takes
    // the whole rectangle of the frame before, and must draw the grey again
    // as it was shown, not as the table now finds it.
    const unsigned side = 16;
    auto canvas = [&](std::uint8_t grey, bool corner) {
        Canvas c(side, side);
        for (unsigned y = 0; y < side; ++y)
            for (unsigned x = 0; x < side; ++x) {
                std::uint8_t* p = c.at(x, y);
                bool inCorner = x >= 12 && y >= 12;
                if (inCorner && !corner) continue;  // transparent
                p[0] = inCorner ? 0 : grey;
                p[1] = inCorner ? 0 : 100;
                p[2] = inCorner ? 200 : 100;
                p[3] = 255;
            }
        return c;
    };
    GifEncoder encoder(side, side, 0u);
    ASSERT_TRUE(encoder.add(canvas(100, true), 50));
    ASSERT_TRUE(encoder.add(canvas(103, true), 50));
    ASSERT_TRUE(encoder.add(canvas(103, false), 50));
    std::vector<unsigned char> bytes = encoder.finish();
    ASSERT_FALSE(bytes.empty());
    TestFolder folder("held-still");
    writeBytes(folder.unixPath("held.gif"), bytes);
    std::vector<PlayedFrame> frames = playedFrames(folder.unixPath("held.gif"));
    ASSERT_GE(frames.size(), 2u);
    for (std::size_t f = 1; f < frames.size(); ++f)
        for (unsigned y = 0; y < side; ++y)
            for (unsigned x = 0; x < side; ++x) {
                if (x >= 12 && y >= 12) continue;
                ASSERT_EQ(std::memcmp(frames[f].at(x, y), frames[0].at(x, y), 4), 0)
                    << "frame " << f << " at " << x << "," << y;
            }
    EXPECT_LT(frames.back().at(13, 13)[3], 128) << "the corner is cleared";
}

TEST_F(GifStillTest, AFirstFrameOfNoPixelsPlaysAsNothingForItsTime) {
    MadeFrame empty{0, 0, 0, 0, Red, {}};
    empty.delay = 70;
    MadeFrame shown{0, 0, 20, 20, Blue, {}};
    shown.delay = 30;
    writeBytes(in.unixPath("late.gif"), makeGif(MadeGif{20, 20, 0u, {empty, shown}}));
    std::string output = converted("late.gif", 10);
    EXPECT_EQ(storedDelays(output), (std::vector<unsigned>{70, 30}));
    std::vector<PlayedFrame> frames = playedFrames(output);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_LT(frames[0].at(5, 5)[3], 128) << "nothing shown at first";
    EXPECT_EQ(frames[1].at(5, 5)[2], 255) << "then the blue frame";

    // A file of nothing but empty frames has nothing to show.
    writeBytes(in.unixPath("nothing.gif"), makeGif(MadeGif{20, 20, 0u, {empty, empty}}));
    EXPECT_FALSE(convertImage(1, 10, in.windowsPath("nothing.gif"), out.windowsPath("nothing.gif")));
}

TEST_F(GifStillTest, AGifsCommentsGoIntoItsGifAndJpegCopies) {
    // An author's credit, as Apache's icons carry one: in an opaque still,
    // a transparent one and an animation, shrunk.
    MadeFrame transparentFrame{0, 0, 40, 40, Magenta, {{10, 10, 20, 20, Red}}};
    transparentFrame.transparent = Magenta;
    MadeFrame first{0, 0, 40, 40, White, {{10, 10, 20, 20, Blue}}};
    MadeFrame second{0, 0, 40, 40, White, {{20, 20, 30, 30, Red}}};
    const std::string credit = "Public domain, drawn by a kind person.";
    struct Case {
        const char* name;
        std::vector<unsigned char> gif;
        int frames;
    };
    const Case cases[] = {
        {"still.gif", withComment(tinyStill(16), credit), 1},
        {"transparent.gif", withComment(makeGif(MadeGif{40, 40, std::nullopt, {transparentFrame}}), credit), 1},
        {"animation.gif", withComment(makeGif(MadeGif{40, 40, 0u, {first, second}}), credit), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(in.unixPath(c.name), c.gif);
        std::vector<unsigned char> copy = readBytes(converted(c.name, 20));
        GifBlocks blocks = blocksOf(copy);
        EXPECT_EQ(blocks.frames, c.frames);
        EXPECT_EQ(blocks.comments, 1);
        EXPECT_TRUE(holds(copy, credit));
        // And into a JPEG copy, as its comment (COM) segment.
        conversionOptions.outputFormat = Jpeg;
        std::string name = c.name;
        EXPECT_TRUE(convertImage(1, 20, in.windowsPath(name), out.windowsPath(name)));
        conversionOptions.outputFormat = Gif;
        std::vector<unsigned char> jpeg = readBytes(out.unixPath(name.substr(0, name.rfind('.')) + ".jpg"));
        const unsigned char comMarker[] = {0xFF, 0xFE};
        auto com = std::search(jpeg.begin(), jpeg.end(), comMarker, comMarker + 2);
        ASSERT_NE(com, jpeg.end()) << "no comment segment";
        EXPECT_TRUE(holds(jpeg, credit));
    }
}

TEST_F(GifStillTest, AGifMadeSmallerIsNoLargerThanItsSourceAndOneMadeLargerKeepsItsBlends) {
    // Halved, the pattern's edges blend into a table of hundreds of colours
    // that outgrows the whole source; on the source's own four it stays
    // under it. Enlarged 32 times, those four colours would stand in for
    // the blends and band the picture: it keeps them, as near the exact
    // resize (ImageMagick's triangle filter) as such a table can be.
    // The opaque animation's rings alternate red and blue pixel by pixel in
    // places, which halving blends into purple: on the source's own four
    // colours those turn red or blue (about 8 dB), so of the tables that
    // come in under the source the nearest is taken, one of Wu's.
    // Wu's method counts colours in cells of 8 levels a channel: it put an
    // enlarged gradient of 256 blues on 32 of them (45 dB), and sixteen
    // neighbouring shades, which enlarged still show no other, on two.
    struct Case {
        const char* name;
        std::vector<unsigned char> gif;
        int width;
        int frames;
        bool smaller;
        double leastPsnr;  // of the last frame against ImageMagick's triangle resize; 0: not checked
        unsigned fewestEntries;  // of an enlargement's table
    };
    const Case cases[] = {
        {"transparent-still.gif", patternGif(64, true, 1), 32, 1, true, 0, 0},
        {"opaque-animation.gif", patternGif(64, false, 2), 32, 2, true, 20.0, 0},
        {"transparent-animation.gif", patternGif(64, true, 3), 32, 3, true, 0, 0},
        {"enlarged-still.gif", tinyStill(10), 320, 1, false, 30.0, 17},
        {"enlarged-gradient.gif", shadesStill(0, 16), 320, 1, false, 50.0, 128},
        {"enlarged-shades.gif", shadesStill(100, 1), 320, 1, false, 50.0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(in.unixPath(c.name), c.gif);
        std::string copy = converted(c.name, c.width);
        EXPECT_EQ(blocksOf(readBytes(copy)).frames, c.frames);
        if (c.smaller) {
            EXPECT_LE(readBytes(copy).size(), c.gif.size());
            if (c.leastPsnr > 0) {
                std::vector<PlayedFrame> exact = playedFrames(in.unixPath(c.name), 32, 32);
                std::vector<PlayedFrame> shown = playedFrames(copy);
                ASSERT_FALSE(exact.empty());
                ASSERT_FALSE(shown.empty());
                EXPECT_GT(psnr(shown.back(), exact.back()), c.leastPsnr);
            }
            continue;
        }
        std::vector<PlayedFrame> exact = playedFrames(in.unixPath(c.name), 320, 320);
        std::optional<PlayedFrame> shown = playedFirstFrame(copy);
        ASSERT_FALSE(exact.empty());
        ASSERT_TRUE(shown.has_value());
        EXPECT_GE(storedGif(copy).globalEntries, c.fewestEntries) << "the copy's table merged the resize's colours";
        EXPECT_GT(psnr(*shown, exact[0]), c.leastPsnr);
    }
}

TEST_F(GifStillTest, AFrameWhoseDataEndsEarlyLeavesTheRestAsItWas) {
    // 8x8 frames on red, green, blue and white; a frame's LZW data that ends
    // after its first two rows draws those rows only, as browsers' decoders
    // draw it: the rest stays transparent on the first frame, and on a later
    // one shows the frame beneath. Rows are checked in the copy as ImageMagick
    // plays it.
    auto frameOf = [](std::uint8_t colour, std::size_t pixels) {
        std::vector<unsigned char> frame = {0x21, 0xF9, 4, 0x04, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 8, 0, 8, 0, 0};
        std::vector<std::uint8_t> indices(pixels, colour);
        writeLzwData(indices.data(), indices.size(), 2, frame);
        return frame;
    };
    auto gifOf = [](const std::vector<std::vector<unsigned char>>& frames) {
        std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 8, 0, 8, 0, 0x81, 0, 0,
                                          255, 0, 0, 0, 160, 0, 0, 0, 255, 255, 255, 255};
        if (frames.size() > 1)
            gif.insert(gif.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
        for (const std::vector<unsigned char>& frame : frames) gif.insert(gif.end(), frame.begin(), frame.end());
        gif.push_back(0x3B);
        return gif;
    };
    struct Case {
        const char* name;
        std::vector<unsigned char> gif;
        int alpha;                // of rows 2 to 7 in the last frame played
        std::uint8_t red, blue;   // their colour where opaque
    };
    const Case cases[] = {
        {"first-cut.gif", gifOf({frameOf(2, 16)}), 0, 0, 0},
        {"later-cut.gif", gifOf({frameOf(0, 64), frameOf(2, 16)}), 255, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(in.unixPath(c.name), c.gif);
        std::vector<PlayedFrame> played = playedFrames(converted(c.name, 8));
        ASSERT_FALSE(played.empty());
        const PlayedFrame& last = played.back();
        ASSERT_EQ(last.width, 8u);
        for (unsigned y = 0; y < 8; ++y) {
            const std::uint8_t* pixel = last.at(4, y);
            SCOPED_TRACE(y);
            if (y < 2) {
                EXPECT_EQ(pixel[3], 255);
                EXPECT_EQ(pixel[2], 255) << "the rows the data draws are blue";
                continue;
            }
            EXPECT_EQ(pixel[3], c.alpha);
            if (c.alpha) {
                EXPECT_EQ(pixel[0], c.red);
                EXPECT_EQ(pixel[2], c.blue);
            }
        }
    }
}
